// The screens' cost on a small machine: opening the home screen (push, home scene load, the first frame
// drawn, until its buttons take taps) over a running level, and the CPU a HUD frame adds (layout, the
// HUD's own update and building its draw batch; the rasteriser's work is the render benchmarks').
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/tall-bench
//   --benchmark_filter=Screens
#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/UiBatch.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "heel/HeelGameData.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Engine;

namespace {

std::string ContentDir() {
    if (const char* dir = std::getenv("TALL_CONTENT_DIR")) return dir;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "content" / "UI" / "Views" / "Home.json"))
            return (p / "content").string();
        if (p == p.parent_path()) break;
    }
    return "content";
}

// The game booted in the portrait window, its first level running under the HUD.
struct BootedGame {
    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowDisplay> display;
    std::string error;

    BootedGame() {
        Log::SetMinLevel(LogLevel::ERROR);
        data = std::filesystem::temp_directory_path() / ("tall-bench-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        RuntimeConfig config;
        config.contentDir = ContentDir();
        config.dataDir = data.string();
        config.headless = false; // frames are drawn
        runtime = std::make_unique<Runtime>(config);
        Runtime& rt = *runtime;
        RegisterGameTypes(rt.GetRegistry());
        rt.AddSystem(std::make_unique<RenderSystem>());
        rt.AddSystem(std::make_unique<PhysicsSystem>());
        TweenSystem::Get();
        Random::InitState(7);
        Heel::HeelGameData::ResetLocalState();
        display = WindowDisplay::Create(rt, true);
        if (!display) {
            error = "no window";
            return;
        }
        if (!rt.LoadSceneNow("Boot")) {
            error = "no boot scene";
            return;
        }
        if (!FrameUntil([] { return Playing(); }, 60 * 10)) error = "the first level did not start";
    }
    ~BootedGame() {
        if (runtime) {
            runtime->UnloadAllScenes();
            runtime->GetResources().ReleaseUnused();
        }
        display.reset(); // it releases the render system's GPU objects, so before the runtime goes
        runtime.reset();
        std::filesystem::remove_all(data);
    }
    static bool Playing() {
        UIManager* ui = UIManager::Instance();
        Game* g = Game::Instance();
        return g && g->IsRunning() && ui && ui->IsReady() && ui->IsLayerEmpty(UILayer::OVERLAY) &&
               !ui->NeedFadeIn() && !ui->GetActiveView<HomeView>(UILayer::FOREGROUND);
    }
    // One frame as the window runs it: the frame's work, drawn and presented.
    void Frame() {
        runtime->Frame(1.0f / 60.0f);
        display->Present();
    }
    bool FrameUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
            ++frames;
        }
        return done();
    }
    long frames = 0;
};

BootedGame& Shared() {
    static BootedGame game;
    return game;
}

// From the shop button's push to the first frame in which the home screen is shown and takes taps.
void BM_ScreensHomeOpen(benchmark::State& state) {
    BootedGame& g = Shared();
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    long framesOpening = 0;
    for (auto _ : state) {
        long before = g.frames;
        HomeView::SetLocation(HomeView::Location::SHOP);
        UIManager::Instance()->PushView("UI/Views/Home", UILayer::FOREGROUND, nullptr);
        bool open = g.FrameUntil(
            [] {
                UIManager* ui = UIManager::Instance();
                HomeView* home = ui->GetActiveView<HomeView>(UILayer::FOREGROUND);
                return ui->IsReady() && home && home->GetState() == HomeView::State::SHOP &&
                       !ui->NeedFadeIn();
            },
            600);
        g.Frame(); // the first frame with the screen on it
        framesOpening += g.frames - before + 1;
        state.PauseTiming();
        if (!open) {
            state.SkipWithError("the home screen did not open");
            break;
        }
        UIManager::Instance()->PopView(UILayer::FOREGROUND, nullptr); // back to the level, untimed
        g.FrameUntil([] { return BootedGame::Playing(); }, 60 * 10);
        state.ResumeTiming();
    }
    state.counters["frames"] = double(framesOpening) / double(state.iterations());
}
BENCHMARK(BM_ScreensHomeOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The HUD's frame on the CPU: the UI layout pass, the HUD's update and its draw batch.
void BM_ScreensHudFrame(benchmark::State& state) {
    BootedGame& g = Shared();
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    g.FrameUntil([] { return BootedGame::Playing(); }, 60 * 10);
    UiSystem* ui = UiSystem::Get();
    HUDView* hud = UIManager::Instance()->GetActiveView<HUDView>(UILayer::FOREGROUND);
    if (!ui || !hud) {
        state.SkipWithError("no HUD");
        return;
    }
    UiBatch batch;
    int cash = 0;
    for (auto _ : state) {
        // A gem a frame: the counter's text changes as often as play can make it.
        hud->AddCash(++cash % 2 ? 1 : -1);
        ui->UpdateLayout();
        hud->Update();
        batch.Clear();
        ui->BuildBatch(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
}
BENCHMARK(BM_ScreensHudFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
