/*
 * Decodes an image held in memory with SDL_image, converts it to one fixed pixel format and copies
 * it into tightly packed rows. SDL surfaces stay inside this code, owned by smart pointers that
 * free them on each return path, and the caller gets an ordinary byte vector.
 */
#include "engine/data/Image.h"

#include <SDL_image.h>
#include <cstring>
#include <memory>
#include <string>

namespace Engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Images beyond this size are refused before any pixels are converted, so a hostile header cannot
// make us allocate gigabytes.
constexpr int64_t MAX_IMAGE_PIXELS = int64_t{8192} * 8192;

} // namespace

Result<DecodedImage> DecodeImage(std::string_view encoded) {
    if (encoded.empty()) return Failure{"cannot decode image: no data"};
    // SDL takes the length as an int, so larger input must be refused before the cast below.
    if (encoded.size() > static_cast<size_t>(INT32_MAX))
        return Failure{"cannot decode image: data too large"};
    // The stream reads straight from the caller's bytes without copying them, so they must stay
    // valid until loading ends.
    SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (!stream) return Failure{std::string("cannot decode image: ") + SDL_GetError()};
    // IMG_Load_RW closes the stream (freesrc = 1) whether or not decoding succeeds.
    SurfacePtr decoded(IMG_Load_RW(stream, 1));
    if (!decoded) return Failure{std::string("cannot decode image: ") + IMG_GetError()};
    // Widening before the multiplication keeps the product from overflowing int.
    if (int64_t{decoded->w} * decoded->h > MAX_IMAGE_PIXELS)
        return Failure{"cannot decode image: " + std::to_string(decoded->w) + "x" +
                       std::to_string(decoded->h) + " is larger than allowed"};
    // RGBA32 names the byte order in memory, so R comes first on little-endian and big-endian
    // hosts alike.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return Failure{std::string("cannot convert image: ") + SDL_GetError()};

    DecodedImage image;
    image.width = converted->w;
    image.height = converted->h;
    size_t rowBytes = size_t(image.width) * 4;
    image.rgba.resize(rowBytes * size_t(image.height));
    // Some surfaces, such as RLE-encoded ones, allow access to their pixels only while locked.
    if (SDL_MUSTLOCK(converted.get())) SDL_LockSurface(converted.get());
    const auto* source = static_cast<const uint8_t*>(converted->pixels);
    // Copied row by row because SDL may pad rows: pitch can exceed width * 4, and one big copy
    // would carry the padding along and skew the image.
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + rowBytes * size_t(y), source + size_t(converted->pitch) * size_t(y),
                    rowBytes);
    if (SDL_MUSTLOCK(converted.get())) SDL_UnlockSurface(converted.get());
    return image;
}

} // namespace Engine
