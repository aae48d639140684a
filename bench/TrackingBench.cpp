// Event tracking's own cost: queueing with the on-disk journal (10,000 events, goal under 20 ms), and a
// frame with tracking active (goal under 0.1 ms of our CPU), on the simulated phone with the backend
// unreachable (so nothing leaves the queue and the posting routine keeps its countdown).
#include "engine/core/Runtime.h"
#include "quenmar/GameApplication.h"
#include "quenmar/QuenmarTypes.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct TrackingWorld {
    TrackingWorld() {
        folder =
            std::filesystem::temp_directory_path() / ("tall-tracking-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "content");
        std::filesystem::create_directories(folder / "data");
        runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeConfig{(folder / "content").string(), (folder / "data").string(), true});
        Quenmar::RegisterTypes(runtime->GetRegistry());
        Quenmar::Backend::SetRunAddress("http://127.0.0.1:1/");
        Quenmar::GameApplication::SetImpl(std::make_unique<Quenmar::GameApplicationAndroid>());
        Quenmar::DeviceInfo::ResetInstance();
        Quenmar::DeviceInfo::Instance().Init();
        tracking = runtime->CreateObject("Tracking")->AddComponent<Quenmar::TrackingManager>();
    }
    ~TrackingWorld() {
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;
    Quenmar::TrackingManager* tracking = nullptr;
};

// 10,000 events serialised, journalled (one write each) and queued; the 3,000-event cap drops the oldest.
void TrackTenThousandEvents(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TrackingWorld>();
        world->tracking->GetQueue();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            Quenmar::TrackingManager::SendEvent("level_attempts_12", "Heel12");
        benchmark::DoNotOptimize(world->tracking->GetQueue().size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TrackTenThousandEvents)->Unit(benchmark::kMillisecond);

// One frame of a runtime whose tracking manager holds a full queue and a running countdown, with a few
// events tracked per frame as a level does.
void FrameWithTrackingActive(benchmark::State& state) {
    TrackingWorld world;
    for (int i = 0; i < 50; ++i)
        Quenmar::TrackingManager::SendEvent("warm_up", std::to_string(i));
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 20 == 0) Quenmar::TrackingManager::SendEvent("video_reward_availability", "unit");
        world.runtime->Frame(1.0f / 60.0f);
    }
}
BENCHMARK(FrameWithTrackingActive)->Unit(benchmark::kMicrosecond);

// The same frame without a tracking manager, for the difference.
void FrameWithoutTracking(benchmark::State& state) {
    TrackingWorld world;
    world.runtime->Destroy(&world.tracking->GetSceneObject());
    world.runtime->Frame(1.0f / 60.0f);
    for (auto _ : state)
        world.runtime->Frame(1.0f / 60.0f);
}
BENCHMARK(FrameWithoutTracking)->Unit(benchmark::kMicrosecond);

} // namespace
