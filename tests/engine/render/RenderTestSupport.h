// Shared by the screenshot tests: one hidden window per test program, an offscreen target, and comparison of
// a rendered frame against its committed reference PNG.
#pragma once

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace RenderTest {

// Width and height of every screenshot scene: portrait like the game, small to keep the files small.
inline constexpr int WIDTH = 180;
inline constexpr int HEIGHT = 320;

// A pixel differs when a channel is more than this apart (rasterisers differ in rounding, not in content).
inline constexpr int CHANNEL_TOLERANCE = 6;
// At most this fraction of pixels may differ (edges may land on neighbouring pixels).
inline constexpr double DIFFERING_FRACTION = 0.005;

class GlFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static Engine::FrameTarget Target() { return target->Frame(); }
    static Engine::Renderer& Gfx() { return *renderer; }

    // Compares `image` with reference/<name>.png. With TALL_UPDATE_REFERENCES=1 in the environment the
    // reference is written instead. On a mismatch the frame and a difference picture go to the test temp
    // folder.
    static void ExpectMatchesReference(const Engine::Image& image, const std::string& name);

    // Made once and never destroyed: destroying the context at exit would unload the GL driver, after which
    // leak reports from inside it can no longer be told apart from ours. Still reachable, so not leaks.
    static Engine::Window* window;
    static Engine::Renderer* renderer;
    static Engine::RenderTarget* target;
    static std::string skipReason;
};

// Channel values of the pixel at (x, y), y counted from the top.
struct Rgba {
    int r, g, b, a;
};
Rgba PixelAt(const Engine::Image& image, int x, int y);
// True when every channel of `p` is within `tolerance` of (r, g, b).
bool Near(Rgba p, int r, int g, int b, int tolerance = 8);

} // namespace RenderTest
