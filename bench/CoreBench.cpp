// The engine core and the level framework under load: a frame with many items, a large scene in and out.
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/demo/DemoLevel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// An item with next to no work of its own, so the figure is the framework's cost per item.
struct TickItem : Demo::DemoItem {
    float elapsed = 0;
    void UpdateLevel(float dt) override { elapsed += dt; }
};

std::filesystem::path MakeContent(int objects, const char* itemType = "Bench.TickItem") {
    auto dir = std::filesystem::temp_directory_path() / ("tall-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    std::filesystem::create_directories(dir / "Templates");
    std::ofstream(dir / "Templates" / "Spinner.json")
        << R"({"name": "Item", "components": [{"type": ")" << itemType << R"("}],
               "children": [{"name": "Mesh", "position": [0, 0.5, 0]}]})";
    std::ofstream scene(dir / "Scenes" / "Big.json");
    scene << R"({"objects": [{"name": "Level", "components": [{"type": "Demo.DemoLevel"}]})";
    for (int i = 0; i < objects; ++i)
        scene << R"(, {"template": "Templates/Spinner", "position": [)" << (i % 10) << ", 0, " << i / 10 << "]}";
    scene << "]}";
    return dir;
}

void Frame(benchmark::State& state, const char* itemType) {
    auto dir = MakeContent(1000, itemType);
    Engine::RuntimeConfig config;
    config.contentDir = dir.string();
    Engine::Runtime rt(config);
    RegisterGameTypes(rt.GetRegistry());
    rt.GetRegistry().RegisterComponent<TickItem>("Bench.TickItem");
    rt.CreateScene("Game");
    Game* game = rt.CreateObject("Game")->AddComponent<Game>();
    rt.LoadSceneNow("Big");
    game->InitLevel(rt.FindObjectOfType<Base::Level>(), false);
    game->state = Game::State::RUN;
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.Frame(1.0f / 60);
    state.counters["items"] = double(static_cast<Demo::DemoLevel*>(game->level.Get())->levelItems.size());
    std::filesystem::remove_all(dir);
}
void BM_FrameWith1000ActiveItems(benchmark::State& state) { Frame(state, "Bench.TickItem"); }
// The same with each item turning its transform (a child follows) every frame.
void BM_FrameWith1000SpinningItems(benchmark::State& state) { Frame(state, "Demo.DemoSpinner"); }
BENCHMARK(BM_FrameWith1000ActiveItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith1000SpinningItems)->Unit(benchmark::kMicrosecond);

void LoadUnload(benchmark::State& state, bool cold) {
    auto dir = MakeContent(1000);
    Engine::RuntimeConfig config;
    config.contentDir = dir.string();
    Engine::Runtime rt(config);
    RegisterGameTypes(rt.GetRegistry());
    rt.GetRegistry().RegisterComponent<TickItem>("Bench.TickItem");
    rt.CreateScene("Main");
    for (auto _ : state) {
        if (cold) rt.GetResources().ReleaseUnused();
        Engine::Scene* s = rt.LoadSceneNow("Big");
        rt.UnloadSceneAsync(s);
        rt.Frame(1.0f / 60);  // the unload completes at the start of the next frame
    }
    std::filesystem::remove_all(dir);
}
// Scene file already parsed (the usual case: a level replayed, a template reused).
void BM_LoadUnload1000ObjectScene(benchmark::State& state) { LoadUnload(state, false); }
// Including reading and parsing the files.
void BM_LoadUnload1000ObjectSceneFromDisk(benchmark::State& state) { LoadUnload(state, true); }
BENCHMARK(BM_LoadUnload1000ObjectScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUnload1000ObjectSceneFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
