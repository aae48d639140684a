// RGBA8 pictures on the CPU: texture sources, screenshots, and the comparison that screenshot tests use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // rows top to bottom, 4 bytes (r, g, b, a) per pixel

    Image() = default;
    Image(int w, int h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255);

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void FlipVertically();

    // Reads a PNG (or any format SDL_image knows); false and a message naming the file when it cannot.
    static bool Load(const std::string& path, Image& out, std::string* error = nullptr);
    // Writes a PNG; false and a logged error naming the file when it cannot.
    bool SavePng(const std::string& path) const;
};

struct ImageDiff {
    bool sameSize = false;
    int maxChannelDelta = 0;     // largest difference of any channel of any pixel
    int64_t differingPixels = 0; // pixels with a channel further apart than the tolerance
    double differingFraction = 1.0;
};

// Compares two images channel by channel; a pixel differs when any channel is more than `tolerance` apart.
ImageDiff CompareImages(const Image& a, const Image& b, int tolerance);

// Picture of the differences (bright where they differ), for looking at a failed test.
Image DifferenceImage(const Image& a, const Image& b);

} // namespace Engine
