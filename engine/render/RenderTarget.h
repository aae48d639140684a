// Where a frame is drawn: the window's own framebuffer or an offscreen one (tests, screenshots, headless).
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

// A framebuffer by GL name and size; 0 is the window's.
struct FrameTarget {
    uint32_t framebuffer = 0;
    int width = 0, height = 0;
};

// Offscreen colour (RGBA8) and depth framebuffer. Needs a current context to make and to destroy.
class RenderTarget {
public:
    // Null (and logs why) when the framebuffer cannot be completed.
    static std::unique_ptr<RenderTarget> Create(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    FrameTarget Frame() const { return {framebuffer, width, height}; }
    // The colour texture, for drawing this target into another.
    uint32_t ColorTexture() const { return colorTexture; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    RenderTarget() = default;
    uint32_t framebuffer = 0, colorTexture = 0, depthBuffer = 0;
    uint32_t context = 0;
    int width = 0, height = 0;
};

} // namespace Engine
