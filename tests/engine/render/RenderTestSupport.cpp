// Screenshot test support.
#include "RenderTestSupport.h"

#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace RenderTest {

// Runs the screenshot tests on one window, renderer and offscreen target, held in statics that
// every suite built on the fixture shares. Suite setup creates them or records in `skipReason` why
// it could not, and the setup before each test reads that to skip or fail. Tests then render, read
// back an image and hand it to the comparison or the pixel helpers.
Window* GlFixture::window = nullptr;
Renderer* GlFixture::renderer = nullptr;
RenderTarget* GlFixture::target = nullptr;
std::string GlFixture::skipReason;

void GlFixture::SetUpTestSuite() {
    // Runs once per suite, so a later suite reuses the first one's context, and a failed start is
    // not retried.
    if (window || !skipReason.empty()) return;
    WindowSettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.hidden = true;
    settings.vsync = false;
    window = Window::Create(settings).release();
    if (!window) {
        skipReason = "no OpenGL 3.3 context can be created on this machine";
        return;
    }
    renderer = Renderer::Create().release();
    target = RenderTarget::Create(WIDTH, HEIGHT).release();
    if (!renderer || !target) skipReason = "the renderer could not start on this context";
}

void GlFixture::TearDownTestSuite() {
    // Kept for the whole program: every suite shares the context.
}

void GlFixture::SetUp() {
    // A run that was started to compare pictures on a given display must not pass by skipping.
    if (!skipReason.empty() && std::getenv("TALL_REQUIRE_GL")) FAIL() << skipReason;
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    // Tests change fog and light on the shared renderer; without this reset the settings would
    // leak into the next test.
    renderer->environment = RenderEnvironment();
}

void GlFixture::ExpectMatchesReference(const Image& image, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path reference = fs::path(TALL_TEST_SOURCE_DIR) / "engine/render/reference" / (name + ".png");
    const char* update = std::getenv("TALL_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(image.SavePng(reference.string()));
        return;
    }
    Image expected;
    std::string error;
    // A fatal failure here leaves only this helper, so the calling test's own pixel checks still
    // run.
    ASSERT_TRUE(Image::Load(reference.string(), expected, &error)) << error;
    ImageDiff diff = CompareImages(image, expected, CHANNEL_TOLERANCE);
    // At 180 by 320 that allows about 288 of 57,600 pixels.
    bool ok = diff.sameSize && diff.differingFraction <= DIFFERING_FRACTION;
    if (!ok) {
        fs::path out = fs::path(::testing::TempDir()) / name;
        image.SavePng(out.string() + "-actual.png");
        DifferenceImage(image, expected).SavePng(out.string() + "-diff.png");
        ADD_FAILURE() << name << ": " << diff.differingPixels << " pixels differ ("
                      << diff.differingFraction * 100 << "%), largest channel delta " << diff.maxChannelDelta
                      << "; frame written to " << out.string() << "-actual.png";
    }
}

Rgba PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is ignored and the bound is inclusive: 51 with tolerance 8 accepts 43 to 59.
bool Near(Rgba p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

} // namespace RenderTest
