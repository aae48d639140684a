// Every level of both modes (the runner's, then the surf levels with the generated and endless courses)
// played by its bot from start to result in the default portrait window, every frame simulated, drawn with
// the HUD and presented; the endless course is played for its first two minutes. Reports the frame time's
// median, 95th percentile and worst per level (ms), and the triangles drawn per frame on average and in the
// slowest 5 % of frames; the goal is the 95th percentile under a 60 Hz frame
// (16.7 ms).
//   BM_LevelFrames/<level>          frames presented as the game presents them: the swap waits for the
//                                   frame before last, so the rasteriser draws one frame while the next is
//                                   simulated; the frame time is the time from one present to the next,
//                                   what a player sees.
//   BM_LevelFramesFinished/<level>  every frame drawn to its end before the next starts: no overlap, the
//                                   worst case, and the whole cost of one frame.
// On a busy machine wall time is noisy: cpu_p95_ms is the 95th percentile of the CPU time the whole process
// (main thread and rasteriser threads) spent on a frame, which two free cores finish in about half that.
// Run it as the game would be on a small machine:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/tall-bench
//   --benchmark_filter=LevelFrames/   (or LevelFramesFinished/, or one level: LevelFrames/Heel04)
#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneRendering.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "surf/SurfBot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::string LevelsContentDir() {
    if (const char* dir = std::getenv("TALL_CONTENT_DIR")) return dir;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "content" / "Heel" / "levels.json")) return (p / "content").string();
        if (p == p.parent_path()) break;
    }
    return "content";
}

constexpr float FRAME_SECONDS = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 60 * 120;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

enum class Mode { RUNNER, SURF };
enum class Pacing { AS_THE_GAME, FINISHED };

// Loads `scene` as a level of `mode` and hands it to the game; false when it does not load.
bool StartLevel(Mode mode, Runtime& rt, ::Game& game, const std::string& scene) {
    if (mode == Mode::RUNNER) return Heel::StartRunnerLevel(rt, game, scene) != nullptr;
    return Surf::StartSurfLevel(rt, game, scene) != nullptr;
}

// The mode's bot; both play only through pointer input.
struct Bot {
    explicit Bot(Mode mode, Runtime& rt) : mode(mode), runner(rt, true), surf(rt, true) {}
    void BeforeFrame() {
        if (mode == Mode::RUNNER)
            runner.BeforeFrame();
        else
            surf.BeforeFrame();
    }
    Mode mode;
    Heel::BotPlayer runner;
    Surf::BotPlayer surf;
};

// One level, start to result.
void LevelFrames(benchmark::State& state, Mode mode, Pacing pacing, const Heel::LevelEntry& entry,
                 const std::string& content) {
    Log::SetMinLevel(LogLevel::ERROR);
    std::vector<double> ms, cpuMs, triangles;
    double drawn = 0;
    for (auto _ : state) {
        Heel::RunnerRuntime session(content, 7, false, true);
        Runtime& rt = *session.runtime;
        rt.SetScreenSize({720, 1280});
        std::unique_ptr<WindowDisplay> display = WindowDisplay::Create(rt, true);
        if (!display) {
            state.SkipWithError("no window");
            return;
        }
        Renderer* renderer = rt.GetSystem<RenderSystem>()->GetRenderer();
        if (!StartLevel(mode, rt, *session.game, entry.scene)) {
            state.SkipWithError("the level does not load");
            return;
        }
        session.game->state = Game::State::RUN;
        Bot bot(mode, rt);
        ms.clear();
        cpuMs.clear();
        triangles.clear();
        for (int i = 0; i < MAX_FRAMES && session.game->state == Game::State::RUN; ++i) {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ProcessCpuMs();
            bot.BeforeFrame();
            rt.Frame(FRAME_SECONDS);
            if (pacing == Pacing::FINISHED) renderer->Finish();
            display->Present();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuMs.push_back(ProcessCpuMs() - cpuStart);
            drawn += renderer->Stats().drawCalls;
            triangles.push_back(double(renderer->Stats().triangles));
        }
        // GPU objects go while the window's context is still there.
        rt.UnloadAllScenes();
        rt.GetResources().ReleaseUnused();
    }
    state.counters["frames"] = double(ms.size());
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["cpu_p50_ms"] = Percentile(cpuMs, 0.50);
    state.counters["cpu_p95_ms"] = Percentile(cpuMs, 0.95);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    // What the slow frames draw: their triangles against the average frame's.
    double slowest = Percentile(ms, 0.95), slowTriangles = 0, allTriangles = 0;
    int slowCount = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        allTriangles += triangles[i];
        if (ms[i] < slowest) continue;
        slowTriangles += triangles[i];
        ++slowCount;
    }
    state.counters["tris"] = ms.empty() ? 0 : allTriangles / double(ms.size());
    state.counters["slow_tris"] = slowCount ? slowTriangles / slowCount : 0;
    state.counters["draws"] = ms.empty() ? 0 : drawn / double(ms.size() * size_t(state.iterations()));
}

// One benchmark per level of the two modes' level lists, named after it.
const bool registered = [] {
    std::string content = LevelsContentDir();
    auto add = [&](Mode mode, const Heel::LevelEntry& entry) {
        for (Pacing pacing : {Pacing::AS_THE_GAME, Pacing::FINISHED}) {
            std::string name = pacing == Pacing::FINISHED ? "BM_LevelFramesFinished/" : "BM_LevelFrames/";
            benchmark::RegisterBenchmark((name + entry.name).c_str(),
                                         [mode, pacing, entry, content](benchmark::State& state) {
                                             LevelFrames(state, mode, pacing, entry, content);
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
    };
    for (const Heel::LevelEntry& entry : Heel::ReadLevelList(content))
        add(Mode::RUNNER, entry);
    for (const Heel::LevelEntry& entry : Surf::ReadLevelList(content))
        add(Mode::SURF, entry);
    return true;
}();

} // namespace
