// Shared by the UI toolkit tests: a headless runtime at the reference resolution with one screen canvas,
// and helpers that build elements in code.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace UiTest {

// Gives each test its own runtime and canvas, and ways to place elements, run frames and check the
// result. A test fills in a Placement, passes it to Element, then reads the computed rectangle
// through RectOf and compares it with ExpectRect. The defaults describe a 100 by 100 element
// anchored and pivoted at its parent's centre.
struct Placement {
    Engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Engine::Vector2 size{100, 100}, position;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RuntimeConfig config;
        const char* content = std::getenv("TALL_CONTENT_DIR");
        config.contentDir = content ? content : "content";
        runtime = std::make_unique<Engine::Runtime>(config);
        runtime->SetScreenSize({1080, 1920});
        runtime->CreateScene("UI");
        Engine::SceneObject* root = runtime->CreateObject("Canvas");
        root->AddComponent<Engine::RectTransform>();
        canvas = root->AddComponent<Engine::Canvas>();
        ui = runtime->GetSystem<Engine::UiSystem>();
    }
    // canvas and ui are plain pointers obtained from the runtime, so neither may be used once it
    // is reset here.
    void TearDown() override { runtime.reset(); }

    // An element under `parent` (the canvas when null) placed as asked.
    Engine::SceneObject* Element(const std::string& name, const Placement& p,
                                 Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject* o =
            runtime->CreateObject(name, parent ? &parent->GetTransform() : &canvas->GetTransform());
        auto* r = o->AddComponent<Engine::RectTransform>();
        r->anchorMin = p.anchorMin, r->anchorMax = p.anchorMax, r->pivot = p.pivot;
        r->sizeDelta = p.size, r->anchoredPosition = p.position;
        return o;
    }
    // The element must carry a RectTransform, as those made by Element do, because the lookup is
    // dereferenced unchecked.
    static Engine::UiRect RectOf(Engine::SceneObject* o) {
        return o->GetComponent<Engine::RectTransform>()->GetCanvasRect();
    }
    // Time advances by a fixed 1/60 s per frame, so Step(30) covers half a second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime->Frame(1.0f / 60.0f);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Canvas* canvas = nullptr;
    Engine::UiSystem* ui = nullptr;
};

// The checks are non-fatal, so one call reports each wrong side, with its label.
inline void ExpectRect(const Engine::UiRect& r, float x, float y, float w, float h,
                       const std::string& label) {
    EXPECT_NEAR(r.x, x, 0.01f) << label;
    EXPECT_NEAR(r.y, y, 0.01f) << label;
    EXPECT_NEAR(r.width, w, 0.01f) << label;
    EXPECT_NEAR(r.height, h, 0.01f) << label;
}

} // namespace UiTest
