// A 2D RGBA8 texture: pixels on the CPU, uploaded on first use. Made from memory (text bitmaps) or a file.
#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

namespace RenderDetail {
struct TextureGpu;
}

enum class TextureFilter : int32_t { LINEAR = 0, NEAREST = 1 };
enum class TextureWrap : int32_t { REPEAT = 0, CLAMP = 1 };

class Texture {
public:
    explicit Texture(Image image, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // From RGBA8 pixels in memory, rows top to bottom.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba,
                                               std::string name = {});
    // From a PNG file; a missing or broken file logs an error naming it and gives the magenta fallback.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // 2x2 magenta: what a missing texture looks like on screen.
    static std::shared_ptr<Texture> Fallback();
    // 1x1 white: the main texture of materials that have none.
    static std::shared_ptr<Texture> White();

    // Replaces the pixels (any size); the next draw re-uploads them. Text rendering uses this.
    void SetPixels(Image image);

    const std::string& Name() const { return name; }
    int Width() const { return image.width; }
    int Height() const { return image.height; }
    const Image& Pixels() const { return image; }
    bool IsFallback() const { return fallback; }

    // Sampling; set before the first draw (or call SetPixels again) for a change to reach the GPU.
    TextureFilter filter = TextureFilter::LINEAR;
    TextureWrap wrap = TextureWrap::REPEAT;
    bool mipmaps = true;
    // Colour channels already multiplied by alpha (the UI batch then skips doing it).
    bool premultiplied = false;

    uint64_t Version() const { return version; }
    // Renderer side: uploads when needed; returns the GL texture name.
    uint32_t GpuId() const;

private:
    std::string name;
    Image image;
    bool fallback = false;
    uint64_t version = 1;
    mutable std::unique_ptr<RenderDetail::TextureGpu> gpu;
};

} // namespace Engine
