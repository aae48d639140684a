// The cube-surf mode's costs: a whole surf level played headless by the bot (goal: under 100 ms of CPU
// for a 45-second level), ten minutes of the endless course (goal: memory and live objects flat), and a
// mid-level frame drawn into the portrait window. For the frame, as for the runner's:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/tall-bench --benchmark_filter=Surf
#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "surf/PlayerController.h"
#include "surf/SurfBot.h"
#include "surf/SurfLevel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string ContentDir() {
    if (const char* dir = std::getenv("TALL_CONTENT_DIR")) return dir;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "content" / "Surf" / "levels.json")) return (p / "content").string();
        if (p == p.parent_path()) break;
    }
    return "content";
}

// Resident memory of the process, in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

std::vector<Heel::LevelEntry> AuthoredLevels(const std::string& content) {
    std::vector<Heel::LevelEntry> out;
    for (const Heel::LevelEntry& e : Surf::ReadLevelList(content))
        if (e.expectedMultiplier != Heel::LevelEntry::ENDLESS) out.push_back(e);
    return out;
}

void BM_SurfLevelPlayedByTheBot(benchmark::State& state) {
    std::string content = ContentDir();
    std::vector<Heel::LevelEntry> levels = AuthoredLevels(content);
    if (levels.empty()) {
        state.SkipWithError("no surf levels");
        return;
    }
    const Heel::LevelEntry& e = levels[size_t(state.range(0)) % levels.size()];
    Engine::Log::SetMinLevel(Engine::LogLevel::ERROR);
    long frames = 0;
    bool won = false;
    for (auto _ : state) {
        Heel::AutoplayResult r = Surf::PlayLevel(content, e.name, e.scene, 7, true);
        frames = r.frames;
        won = r.won;
        benchmark::DoNotOptimize(r.won);
    }
    state.counters["game_seconds"] = double(frames) / 60.0;
    state.counters["won"] = won ? 1 : 0;
    state.SetLabel(e.name);
}
BENCHMARK(BM_SurfLevelPlayedByTheBot)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Ten minutes of the endless course played by the bot; live components and resident memory after five
// minutes (the pile has long reached its cap of 40 cubes) and at the end.
void BM_SurfEndlessTenMinutes(benchmark::State& state) {
    Engine::Log::SetMinLevel(Engine::LogLevel::ERROR);
    constexpr long MINUTE = 60 * 60;
    for (auto _ : state) {
        Heel::RunnerRuntime session(ContentDir(), 7);
        Engine::Runtime& rt = *session.runtime;
        Surf::Level* level = Surf::StartSurfLevel(rt, *session.game, "SurfEndless");
        if (!level) {
            state.SkipWithError("SurfEndless does not load");
            return;
        }
        session.game->state = Game::State::RUN;
        Surf::BotPlayer bot(rt, true);
        Engine::Handle<Surf::Level> played = level;
        size_t objectsAfterOne = 0, objectsAtEnd = 0;
        long memoryAfterOne = 0, memoryAtEnd = 0;
        long frame = 0;
        for (; frame < 10 * MINUTE && session.game->state == Game::State::RUN; ++frame) {
            bot.BeforeFrame();
            rt.Frame(1.0f / 60.0f);
            if (frame == 5 * MINUTE) {
                objectsAfterOne = rt.FindObjectsOfType<Engine::Component>(true).size();
                memoryAfterOne = ResidentKb();
            }
        }
        objectsAtEnd = rt.FindObjectsOfType<Engine::Component>(true).size();
        memoryAtEnd = ResidentKb();
        state.counters["minutes_survived"] = double(frame) / double(MINUTE);
        state.counters["components_5min"] = double(objectsAfterOne);
        state.counters["components_10min"] = double(objectsAtEnd);
        state.counters["rss_kb_5min"] = double(memoryAfterOne);
        state.counters["rss_kb_10min"] = double(memoryAtEnd);
        if (Surf::Level* l = played.Get())
            if (Surf::PlayerController* p = l->player.Get())
                state.counters["cubes"] = double(p->SkateCount());
    }
}
BENCHMARK(BM_SurfEndlessTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A mid-level surf frame (the first surf level at its middle, a tall pile on the course) drawn and presented.
struct SurfFrame {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::WindowDisplay> display;
    Engine::RenderSystem* renderSystem = nullptr;
    Engine::UiSystem* ui = nullptr;
    std::string error;

    SurfFrame() {
        Engine::Log::SetMinLevel(Engine::LogLevel::ERROR);
        Heel::RunnerRuntime session(ContentDir(), 7, false);
        runtime = std::move(session.runtime);
        Engine::Runtime& rt = *runtime;
        rt.SetScreenSize({720, 1280});
        renderSystem = rt.GetSystem<Engine::RenderSystem>();
        if (!Surf::StartSurfLevel(rt, *session.game, "Surf01")) {
            error = "Surf01 does not load";
            return;
        }
        session.game->state = Game::State::RUN;
        Surf::BotPlayer bot(rt, true);
        for (int i = 0; i < 1300 && session.game->state == Game::State::RUN; ++i) {
            bot.BeforeFrame();
            rt.Frame(1.0f / 60.0f);
        }
        display = Engine::WindowDisplay::Create(rt, true);
        if (!display) {
            error = "no window";
            return;
        }
        ui = rt.GetSystem<Engine::UiSystem>();
    }
    ~SurfFrame() {
        if (!runtime) return;
        runtime->UnloadAllScenes();
        runtime->GetResources().ReleaseUnused();
    }
};

void BM_SurfFrame(benchmark::State& state) {
    static SurfFrame f;
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        f.renderSystem->Render();
        if (f.ui) f.ui->Render();
        f.renderSystem->GetRenderer()->Finish();
        f.display->Present();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const Engine::RenderStats& stats = f.renderSystem->GetRenderer()->Stats();
    state.counters["drawn"] = double(stats.drawCalls);
    state.counters["triangles"] = double(stats.triangles);
}
BENCHMARK(BM_SurfFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

namespace {

// The first surf level loaded and one frame played: the part of a level's cost that is its load.
void BM_SurfLevelLoad(benchmark::State& state) {
    std::string content = ContentDir();
    Engine::Log::SetMinLevel(Engine::LogLevel::ERROR);
    for (auto _ : state) {
        Heel::AutoplayResult r = Surf::PlayLevel(content, "Surf01", "Surf01", 7, true, 1);
        benchmark::DoNotOptimize(r.frames);
    }
}
BENCHMARK(BM_SurfLevelLoad)->Unit(benchmark::kMillisecond);

} // namespace
