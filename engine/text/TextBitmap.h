// The pixels of a rendered label, ready for the renderer to upload as a texture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// RGBA8, premultiplied alpha (colour channels already multiplied by alpha, so the renderer blends
// with ONE, ONE_MINUS_SRC_ALPHA and filtering does not fringe), rows from top to bottom.
struct TextBitmap {
    int32_t width = 0;
    int32_t height = 0;
    // Where the layout's top-left corner lies in the bitmap; the outline needs room around the box.
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<uint8_t> pixels; // width * height * 4

    bool Empty() const { return width == 0 || height == 0; }
    // The premultiplied RGBA of one pixel; zero outside the bitmap.
    std::array<uint8_t, 4> Pixel(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

} // namespace Engine
