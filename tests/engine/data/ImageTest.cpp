/*
 * Checks DecodeImage on PNGs made in memory. MakePng computes the colour of a pixel from its x and
 * y, and the decoding test computes it again, so swapped channels or flipped rows would show. PNG
 * is lossless, so the values have to match exactly.
 */
#include "engine/data/Image.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Encodes a small RGBA picture as PNG bytes with SDL_image; every pixel has a distinct colour.
std::string MakePng(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows lie pitch bytes apart, which may be more than width * 4.
            auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            // x * 40 fits a byte up to x = 6 and y * 60 up to y = 4; a larger picture would wrap.
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 60);
            p[2] = 7;
            p[3] = static_cast<uint8_t>(255 - x);
        }
    std::string bytes(4096, '\0');
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument, 0, keeps the stream open: its position is read next as the length of the
    // PNG.
    IMG_SavePNG_RW(surface, out, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

} // namespace

TEST(Image, DecodesPngToTopDownRgba) {
    Result<DecodedImage> decoded = DecodeImage(MakePng(5, 3));
    ASSERT_TRUE(decoded.Ok()) << decoded.Error();
    const DecodedImage& image = decoded.Value();
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.rgba.size(), 5u * 3u * 4u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            EXPECT_EQ(p[0], x * 40);
            EXPECT_EQ(p[1], y * 60);
            EXPECT_EQ(p[2], 7);
            EXPECT_EQ(p[3], 255 - x);
        }
}

TEST(Image, DamagedDataIsAnError) {
    std::string png = MakePng(4, 4);
    // A PNG signature takes 8 bytes and the header chunk 25 more, so the cut at 30 falls inside
    // that chunk and the cut at 8 leaves the bare signature.
    std::string cases[] = {"", "not an image at all", png.substr(0, 30), png.substr(0, 8)};
    for (const std::string& bytes : cases) {
        Result<DecodedImage> decoded = DecodeImage(bytes);
        EXPECT_FALSE(decoded.Ok());
        EXPECT_TRUE(decoded.Error().starts_with("cannot decode image")) << decoded.Error();
    }
}
