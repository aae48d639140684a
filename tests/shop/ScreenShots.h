// Pictures of screens for the screenshot tests: one hidden window per test program, an offscreen target
// at a portrait phone size, the screen's UI drawn over a plain backdrop and compared with a committed
// reference (TALL_UPDATE_REFERENCES=1 writes the references instead).
#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ShopShots {

inline constexpr int WIDTH = 405;
inline constexpr int HEIGHT = 720;
inline constexpr int CHANNEL_TOLERANCE = 8;
inline constexpr double DIFFERING_FRACTION = 0.01;

struct Gl {
    Engine::Window* window = nullptr;
    Engine::Renderer* renderer = nullptr;
    Engine::RenderTarget* target = nullptr;
    std::string skipReason;

    // Made once per program and kept (as the engine's own screenshot tests do).
    static Gl& Get() {
        static Gl gl = [] {
            Gl g;
            Engine::WindowSettings settings;
            settings.width = WIDTH;
            settings.height = HEIGHT;
            settings.hidden = true;
            settings.vsync = false;
            g.window = Engine::Window::Create(settings).release();
            if (!g.window) {
                g.skipReason = "no OpenGL 3.3 context can be created on this machine";
                return g;
            }
            g.renderer = Engine::Renderer::Create().release();
            g.target = Engine::RenderTarget::Create(WIDTH, HEIGHT).release();
            if (!g.renderer || !g.target) g.skipReason = "the renderer could not start on this context";
            return g;
        }();
        return gl;
    }
};

// The runtime's UI over a backdrop colour.
inline Engine::Image Draw(Engine::Runtime& rt, Engine::Color backdrop) {
    Gl& gl = Gl::Get();
    Engine::UiBatch batch;
    Engine::UiSystem::Ensure(rt).BuildBatch(batch);
    Engine::Camera camera;
    camera.clearColor = backdrop;
    Engine::DrawList empty;
    gl.renderer->Render(camera, empty, gl.target->Frame());
    gl.renderer->RenderUi(batch, gl.target->Frame());
    return gl.renderer->ReadPixels(gl.target->Frame());
}

inline void ExpectMatchesReference(const Engine::Image& image, const std::string& name) {
    namespace fs = std::filesystem;
    // Beside this file in the source tree (the content folder's sibling), wherever the test runs from.
    fs::path reference =
        fs::path(TALL_TEST_CONTENT_DIR).parent_path() / "tests/shop/reference" / (name + ".png");
    const char* update = std::getenv("TALL_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        fs::create_directories(reference.parent_path());
        ASSERT_TRUE(image.SavePng(reference.string()));
        return;
    }
    Engine::Image expected;
    std::string error;
    ASSERT_TRUE(Engine::Image::Load(reference.string(), expected, &error)) << error;
    Engine::ImageDiff diff = Engine::CompareImages(image, expected, CHANNEL_TOLERANCE);
    if (!diff.sameSize || diff.differingFraction > DIFFERING_FRACTION) {
        fs::path out = fs::path(::testing::TempDir()) / name;
        image.SavePng(out.string() + "-actual.png");
        Engine::DifferenceImage(image, expected).SavePng(out.string() + "-diff.png");
        ADD_FAILURE() << name << ": " << diff.differingPixels << " pixels differ ("
                      << diff.differingFraction * 100 << "%); frame written to " << out.string()
                      << "-actual.png";
    }
}

} // namespace ShopShots
