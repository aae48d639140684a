// Frame cost of the UI over a 3D scene: a 500-object level and a HUD-like canvas (level bar with fill,
// labels, buttons, images). Headless: the frame loop with the UI's layout and batch building, no GL. In a
// window: the whole frame (3D pass, UI pass) with and without waiting for the rasteriser (Mesa's software one
// on CI).
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Engine;

namespace {

constexpr int OBJECTS = 500;

SceneObject* Element(Runtime& rt, Transform& parent, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size,
                     Vector2 pos) {
    SceneObject* o = rt.CreateObject("ui", &parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = amin, r->anchorMax = amax, r->pivot = pivot, r->sizeDelta = size,
    r->anchoredPosition = pos;
    return o;
}

// A level of boxes and spheres with a camera, and the HUD over it.
struct HudScene {
    std::unique_ptr<Runtime> runtime;
    UiImage* fill = nullptr;
    Text* cash = nullptr;
    int frame = 0;

    explicit HudScene(bool headless) {
        RuntimeConfig config;
        const char* content = std::getenv("TALL_CONTENT_DIR");
        config.contentDir = content ? content : "content";
        config.headless = headless;
        runtime = std::make_unique<Runtime>(config);
        Runtime& rt = *runtime;
        rt.SetScreenSize({720, 1280});
        rt.AddSystem(std::make_unique<RenderSystem>());
        rt.CreateScene("Level");
        SceneObject* cam = rt.CreateObject("Camera");
        cam->AddComponent<SceneCamera>();
        cam->GetTransform().SetPosition({0, 4, -4});
        cam->GetTransform().SetEulerAngles({20, 0, 0});
        for (int i = 0; i < OBJECTS; ++i) {
            SceneObject* o = rt.CreateObject("Prop");
            auto* mr = o->AddComponent<MeshRenderer>();
            mr->shape = i % 2 ? MeshShape::BOX : MeshShape::SPHERE;
            mr->segments = 12;
            o->GetTransform().SetPosition(
                {float(i % 6) * 1.4f - 3.5f, float(i % 3) * 0.5f, 3.0f + float(i / 6) * 1.6f});
        }
        SceneObject* root = rt.CreateObject("HUD");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        Transform& top = root->GetTransform();
        SceneObject* bar = Element(rt, top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {640, 44}, {0, -210});
        bar->AddComponent<UiImage>()->color = Color(0.1f, 0.1f, 0.2f, 0.6f);
        SceneObject* f = Element(rt, bar->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-12, -12}, {});
        fill = f->AddComponent<UiImage>();
        fill->imageType = ImageType::FILLED;
        auto* level =
            Element(rt, top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 100}, {0, -90})->AddComponent<Text>();
        level->text = "LEVEL 12";
        level->fontSize = 72;
        level->outlineWidth = 5;
        level->horizontalAlign = HorizontalAlign::CENTER;
        cash = Element(rt, top, {1, 1}, {1, 1}, {1, 1}, {360, 90}, {-30, -40})->AddComponent<Text>();
        cash->sprites = {UiSprite{"UI/Sprites/Cash", {}}};
        cash->horizontalAlign = HorizontalAlign::RIGHT;
        for (int i = 0; i < 4; ++i) {
            SceneObject* b =
                Element(rt, top, {0, 0}, {0, 0}, {0, 0}, {200, 200}, {40 + 250.0f * float(i), 80});
            b->AddComponent<UiImage>()->color = Color(1, 0.5f, 0.7f);
            b->AddComponent<Button>();
            auto* caption =
                Element(rt, b->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})->AddComponent<Text>();
            caption->text = std::string("B") + char('1' + i);
            caption->horizontalAlign = HorizontalAlign::CENTER;
            caption->verticalAlign = VerticalAlign::MIDDLE;
        }
        for (int i = 0; i < 6; ++i)
            Element(rt, top, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {90, 90}, {20, 300 - 110.0f * float(i)})
                ->AddComponent<UiImage>()
                ->color = Color(0.3f, 0.8f, 1);
        Step();
    }
    // What a playing level changes: the progress every frame, the cash now and then.
    void Step() {
        fill->SetFillAmount(float(frame % 300) / 300.0f);
        if (frame % 30 == 0) cash->SetText("<sprite=0> " + std::to_string(1000 + frame / 30));
        ++frame;
        runtime->Frame(1.0f / 60.0f);
    }
};

// The headless frame loop with the scene and the HUD: layout every frame (as the window's frame does).
void BM_HeadlessFrameWithHud(benchmark::State& state) {
    HudScene scene(true);
    for (auto _ : state)
        scene.Step();
}
BENCHMARK(BM_HeadlessFrameWithHud)->Unit(benchmark::kMicrosecond);

// The UI's own CPU work for one frame: layout and batch building, text painting included when it changed.
void BM_HudLayoutAndBatch(benchmark::State& state) {
    HudScene scene(true);
    UiSystem* ui = scene.runtime->GetSystem<UiSystem>();
    UiBatch batch;
    for (auto _ : state) {
        scene.fill->SetFillAmount(float(scene.frame % 300) / 300.0f);
        if (scene.frame++ % 30 == 0) scene.cash->SetText("<sprite=0> " + std::to_string(scene.frame));
        batch.Clear();
        ui->BuildBatch(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    state.counters["quads"] = double(batch.Vertices().size() / 4);
}
BENCHMARK(BM_HudLayoutAndBatch)->Unit(benchmark::kMicrosecond);

struct WindowHud {
    std::unique_ptr<Window> window;
    std::unique_ptr<HudScene> scene;
    WindowHud() {
        WindowSettings settings;
        settings.width = 720;
        settings.height = 1280;
        settings.hidden = true;
        settings.vsync = false;
        window = Window::Create(settings);
        if (!window) return;
        std::unique_ptr<Renderer> renderer = Renderer::Create();
        if (!renderer) {
            window.reset();
            return;
        }
        scene = std::make_unique<HudScene>(false);
        Window* w = window.get();
        scene->runtime->GetSystem<RenderSystem>()->AttachRenderer(std::move(renderer), [w] {
            return FrameTarget{0, w->Width(), w->Height()};
        });
    }
    Renderer* GetRenderer() { return scene->runtime->GetSystem<RenderSystem>()->GetRenderer(); }
};

// A whole window frame: loop, 3D pass and UI pass, with (arg 1) or without (arg 0) waiting for the
// rasteriser. Without waiting it is our CPU side, as far as the driver lets it be measured.
void BM_WindowFrameWithHud(benchmark::State& state) {
    static WindowHud gfx;
    if (!gfx.scene) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    bool finish = state.range(0) != 0;
    for (auto _ : state) {
        gfx.scene->Step();
        if (finish) {
            gfx.GetRenderer()->Finish();
        } else {
            state.PauseTiming();
            gfx.GetRenderer()->Finish();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WindowFrameWithHud)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
