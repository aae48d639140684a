// The runner's frame as a player sees it: a runner level played by the bot to the middle of its course
// (the first level, and the second set of six), then that frame drawn into the default portrait window
// (3D pass, UI pass, present) over and over.
// Under Mesa's software rasteriser run it as the game would be on a small machine:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/tall-bench
//   --benchmark_filter=Runner
// The empty frame (clear and present only) is the floor no scene can go under.
#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "heel/BotPlayer.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// The levels measured, with about half of each one's course at the bot's pace: the camera is among the
// props, mid-level.
struct MeasuredLevel {
    const char* scene;
    int warmUpFrames;
};
constexpr MeasuredLevel LEVELS[] = {{"Heel01", 1000}, {"Heel07", 1550}, {"Heel08", 1250}, {"Heel09", 1300},
                                    {"Heel10", 1500}, {"Heel11", 1200}, {"Heel12", 1850}};

std::string ContentDir() {
    if (const char* dir = std::getenv("TALL_CONTENT_DIR")) return dir;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "content" / "Heel" / "levels.json")) return (p / "content").string();
        if (p == p.parent_path()) break;
    }
    return "content";
}

// The level in a window runtime, stepped by the bot with no display attached (nothing is drawn while it
// plays), then given the window.
struct RunnerFrame {
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowDisplay> display;
    RenderSystem* renderSystem = nullptr;
    UiSystem* ui = nullptr;
    std::string error;

    explicit RunnerFrame(const MeasuredLevel& level) {
        Log::SetMinLevel(LogLevel::ERROR);
        Heel::RunnerRuntime session(ContentDir(), 7, false, true); // with the HUD, as the player sees it
        runtime = std::move(session.runtime);
        Runtime& rt = *runtime;
        rt.SetScreenSize({720, 1280});
        renderSystem = rt.GetSystem<RenderSystem>();
        Game* game = session.game;
        if (!Heel::StartRunnerLevel(rt, *game, level.scene)) {
            error = std::string("scene ") + level.scene + " does not load as a runner level";
            return;
        }
        game->state = Game::State::RUN;
        Heel::BotPlayer bot(rt, true);
        for (int i = 0; i < level.warmUpFrames && game->state == Game::State::RUN; ++i) {
            bot.BeforeFrame();
            rt.Frame(1.0f / 60.0f);
        }
        display = WindowDisplay::Create(rt, true);
        if (!display) {
            error = "no window";
            return;
        }
        ui = rt.GetSystem<UiSystem>();
    }

    ~RunnerFrame() {
        // GPU objects go while the window's context is still there.
        if (!runtime) return;
        runtime->UnloadAllScenes();
        runtime->GetResources().ReleaseUnused();
    }

    // What the runtime's render phase and the display do at the end of a frame.
    void Draw() {
        renderSystem->Render();
        if (ui) ui->Render();
        renderSystem->GetRenderer()->Finish();
        display->Present();
    }
};

// One level's frame at a time: the previous one (and its window) goes before the next is set up.
RunnerFrame& Shared(size_t level = 0) {
    static std::unique_ptr<RunnerFrame> frame;
    static size_t shown = SIZE_MAX;
    if (!frame || shown != level) {
        frame.reset();
        frame = std::make_unique<RunnerFrame>(LEVELS[level]);
        shown = level;
    }
    return *frame;
}

void Report(benchmark::State& state, const RenderStats* stats, std::string label = "") {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (stats) {
        state.counters["drawn"] = double(stats->drawCalls);
        state.counters["culled"] = double(stats->culled);
        state.counters["meshes"] = double(stats->meshChanges);
        state.counters["triangles"] = double(stats->triangles);
        if (stats->shadedPixels >= 0) state.counters["shaded_px"] = double(stats->shadedPixels);
    }
    if (const char* threads = std::getenv("LP_NUM_THREADS"))
        label += (label.empty() ? "" : " ") + std::string("LP_NUM_THREADS=") + threads;
    if (!label.empty()) state.SetLabel(label);
}

// The mid-level frame of a runner level, drawn and presented.
void BM_RunnerFrame(benchmark::State& state) {
    size_t level = size_t(state.range(0)) % std::size(LEVELS);
    RunnerFrame& f = Shared(level);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        f.Draw();
    // One more frame counts its shaded pixels (overdraw included): the pixel work, free of machine noise.
    Renderer& renderer = *f.renderSystem->GetRenderer();
    renderer.CountShadedPixels(true);
    f.Draw();
    renderer.CountShadedPixels(false);
    Report(state, &renderer.Stats(), LEVELS[level].scene);
}
// Process CPU time: the rasteriser threads' work counts too.
BENCHMARK(BM_RunnerFrame)
    ->DenseRange(0, int(std::size(LEVELS)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor: the same window cleared and presented with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    RunnerFrame& f = Shared();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    Renderer& renderer = *f.renderSystem->GetRenderer();
    DrawList empty;
    Camera camera;
    FrameTarget target{0, 720, 1280};
    for (auto _ : state) {
        renderer.Render(camera, empty, target);
        renderer.Finish();
        f.display->Present();
    }
    Report(state, nullptr);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
