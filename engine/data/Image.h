// Decoded images as plain RGBA pixels in memory (no GPU objects), for downloads and cached image files.
#pragma once

#include "engine/data/Result.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

// Rows top to bottom, 4 bytes per pixel in the order R, G, B, A, no padding between rows.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    // True when the image holds no pixels.
    bool Empty() const { return width == 0 || height == 0; }
    // Pointer to the pixel at column x, row y (0, 0 is the top left).
    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// Decodes PNG or JPEG bytes (the format is detected from the data); damaged or unknown data is an error.
Result<DecodedImage> DecodeImage(std::string_view encoded);

} // namespace Engine
