// PNG reading and writing through SDL_image; image comparison.
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Engine {

// Creates, loads, saves and compares pictures held as tightly packed RGBA bytes. Loading turns
// whatever SDL_image decoded into that one layout, and saving lends the same bytes to SDL without
// a copy, so the rest of the code can step through pixels four bytes at a time. The comparison
// functions walk two such buffers in parallel and therefore check the dimensions first. A negative
// width or height given to the constructor counts as zero when the buffer is sized, which leaves
// it without pixels.
Image::Image(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) : width(w), height(h) {
    pixels.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

// Swaps row y with row height - 1 - y in place, using one spare row. Stopping at half the height
// is essential, since going on would swap the rows back. With 5 rows, 0 and 4 then 1 and 3 change
// places, and row 2 stays.
void Image::FlipVertically() {
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = &pixels[size_t(y) * row];
        uint8_t* bottom = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, tmp.data(), row);
    }
}

// Both failure returns come before the first write to out, so a failed load leaves the caller's
// image as it was. The message is passed on only when the caller gave a place for it.
bool Image::Load(const std::string& path, Image& out, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        std::string message = "Image '" + path + "' could not be read: " + IMG_GetError();
        if (error) *error = message;
        return false;
    }
    // ABGR8888 is r, g, b, a in memory order on little- and big-endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    // The conversion made a new surface, so the decoded one is released here, before the check,
    // and neither outcome leaks it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "Image '" + path + "' could not be converted: " + SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may include padding after the pixels, while
    // out.pixels has none: its rows are exactly width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.pixels[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("Image '", path, "' not written: the image is empty");
        return false;
    }
    // The surface borrows the pixel buffer instead of copying it, so the buffer must stay in place
    // until the surface is freed, and freeing the surface leaves the buffer alone. The const_cast
    // only satisfies the SDL signature; saving reads the bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error("Image '", path, "' not written: ", SDL_GetError());
        return false;
    }
    // IMG_SavePNG returns 0 on success. The result is kept so that the surface can be freed once,
    // ahead of both returns.
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Error("Image '", path, "' not written: ", IMG_GetError());
        return false;
    }
    return true;
}

// Images of different size return at once with sameSize false and the fraction at its default of
// 1.0, meaning wholly different. Alpha counts like the other channels.
ImageDiff CompareImages(const Image& a, const Image& b, int tolerance) {
    ImageDiff diff;
    diff.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    if (!diff.sameSize) return diff;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        diff.maxChannelDelta = std::max(diff.maxChannelDelta, worst);
        // A pixel counts once however many channels are off, and a difference equal to the
        // tolerance still passes. With tolerance 2, channel differences of 0, 3, 1, 0 count as one
        // pixel, while 2, 2, 0, 0 count as none.
        if (worst > tolerance) ++diff.differingPixels;
    }
    // Widened to 64 bits before multiplying so that large dimensions cannot overflow an int. Two
    // empty images give a total of 0, and the next line then reports a fraction of 0 instead of
    // dividing by zero.
    int64_t total = int64_t(a.width) * a.height;
    diff.differingFraction = total > 0 ? double(diff.differingPixels) / double(total) : 0.0;
    return diff;
}

// Differences are multiplied by 4 so that small ones become visible, and capped at 255: a
// difference of 10 shows as 40, and 64 or more as full brightness. Sizes that do not match give an
// empty image.
Image DifferenceImage(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return Image();
    Image out(a.width, a.height);
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            out.pixels[i + c] =
                uint8_t(std::min(255, 4 * std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]))));
        // Alpha differences are not shown. The result is opaque throughout, since a zero alpha
        // would hide the colours in a viewer.
        out.pixels[i + 3] = 255;
    }
    return out;
}

} // namespace Engine
