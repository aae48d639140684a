// Frame cost of the renderer: a few hundred lit, fogged boxes and spheres at 720x1280 on whatever GL the
// machine has (Mesa's software rasteriser on CI), and the CPU cost of filling, culling and sorting the draw
// list.
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

constexpr int FRAME_WIDTH = 720;
constexpr int FRAME_HEIGHT = 1280;

// A runner-like scene: a track of props receding into fog, four shared materials.
struct Scene {
    std::shared_ptr<Mesh> box = Mesh::Make(Primitives::Box());
    std::shared_ptr<Mesh> sphere;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<Matrix4x4> transforms;
    Camera camera;

    // `sphereSegments` around (and two thirds as many rings): llvmpipe's single-threaded vertex stage makes
    // the triangle count the main cost of a frame.
    Scene(int objects, int sphereSegments)
        : sphere(Mesh::Make(Primitives::Sphere(0.5f, sphereSegments, sphereSegments * 2 / 3))) {
        Color colors[] = {{0.9f, 0.3f, 0.4f}, {0.3f, 0.7f, 0.9f}, {0.95f, 0.8f, 0.2f}, {0.5f, 0.9f, 0.5f}};
        for (Color c : colors) {
            auto m = Material::Make(ShaderKind::LIT);
            m->SetMainColor(c);
            materials.push_back(m);
        }
        for (int i = 0; i < objects; ++i) {
            float x = float(i % 6) * 1.4f - 3.5f, z = 3.0f + float(i / 6) * 1.6f;
            transforms.push_back(Matrix4x4::TRS({x, float(i % 3) * 0.5f, z},
                                                Quaternion::Euler(0, float(i * 17 % 90), 0), Vector3::One()));
        }
        camera.position = {0, 4, -4};
        camera.rotation = Quaternion::Euler(20, 0, 0);
        camera.fieldOfView = 60;
        camera.farClip = 120;
        camera.clearColor = {0.8f, 0.7f, 0.9f};
    }

    void Fill(DrawList& list) const {
        list.Clear();
        for (size_t i = 0; i < transforms.size(); ++i)
            list.Add(i % 2 ? *box : *sphere, *materials[i % materials.size()], transforms[i]);
    }
};

struct Gfx {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Gfx() {
        WindowSettings settings;
        settings.width = FRAME_WIDTH;
        settings.height = FRAME_HEIGHT;
        settings.hidden = true;
        settings.vsync = false;
        window = Window::Create(settings);
        if (window) renderer = Renderer::Create();
        if (renderer) {
            renderer->environment.fog = {true, {0.8f, 0.7f, 0.9f, 1}, 20.0f, 80.0f};
        }
    }
};

Gfx& Shared() {
    static Gfx gfx;
    return gfx;
}

// Whole frames, drawn and finished: what a player's frame rate would be.
void BM_RenderFrame(benchmark::State& state) {
    Gfx& gfx = Shared();
    if (!gfx.renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(int(state.range(0)), int(state.range(1)));
    DrawList list;
    FrameTarget target{0, gfx.window->Width(), gfx.window->Height()};
    for (auto _ : state) {
        scene.Fill(list);
        gfx.renderer->Render(scene.camera, list, target);
        gfx.renderer->Finish();
        gfx.window->SwapBuffers();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = double(gfx.renderer->Stats().drawCalls);
    state.counters["culled"] = double(gfx.renderer->Stats().culled);
    if (const char* threads = std::getenv("LP_NUM_THREADS"))
        state.SetLabel(std::string("LP_NUM_THREADS=") + threads);
}
// Arguments: objects, sphere segments (24 is the primitive's default, 12 a low-poly prop).
// Process CPU time: the rasteriser threads' work counts too.
BENCHMARK(BM_RenderFrame)
    ->Args({300, 24})
    ->Args({300, 12})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Our own submission: filling the list and issuing the draws (cull, sort, uniforms), without waiting for the
// rasteriser. The work queued here is flushed before timing the next iteration.
void BM_SubmitFrame(benchmark::State& state) {
    Gfx& gfx = Shared();
    if (!gfx.renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(int(state.range(0)), int(state.range(1)));
    DrawList list;
    FrameTarget target{0, gfx.window->Width(), gfx.window->Height()};
    for (auto _ : state) {
        scene.Fill(list);
        gfx.renderer->Render(scene.camera, list, target);
        state.PauseTiming();
        gfx.renderer->Finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubmitFrame)->Args({300, 24})->Args({300, 12})->Unit(benchmark::kMicrosecond);

// Filling a draw list alone (world bounds per item), no GL.
void BM_FillDrawList(benchmark::State& state) {
    Scene scene(int(state.range(0)), 24);
    DrawList list;
    for (auto _ : state) {
        scene.Fill(list);
        benchmark::DoNotOptimize(list.Items().data());
    }
}
BENCHMARK(BM_FillDrawList)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
