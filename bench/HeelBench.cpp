// A whole runner level played headless by the bot, from load to result (goal: well under 100 ms of CPU
// for a 45-second level).
#include "engine/core/Log.h"
#include "heel/BotPlayer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Finds the content folder by walking up from the working directory, reads the level list from it
// and lets each benchmark argument pick a level to play. Loading is inside the timed loop.
std::string ContentDir() {
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "content" / "Heel" / "levels.json")) return (p / "content").string();
        // The root is its own parent, so the path never becomes empty there and the loop needs
        // this exit.
        if (p == p.parent_path()) break;
    }
    return "content";
}

void BM_RunnerLevelPlayedByTheBot(benchmark::State& state) {
    std::string content = ContentDir();
    std::vector<Heel::LevelEntry> levels = Heel::ReadLevelList(content);
    if (levels.empty()) {
        state.SkipWithError("no runner levels");
        return;
    }
    // Wraps the argument, so a shorter list repeats levels: with 5 levels, argument 7 plays index
    // 2.
    const Heel::LevelEntry& e = levels[size_t(state.range(0)) % levels.size()];
    Engine::Log::SetMinLevel(Engine::LogLevel::ERROR);
    long frames = 0;
    for (auto _ : state) {
        Heel::AutoplayResult r = Heel::PlayLevel(content, e.name, e.scene, 7, true);
        frames = r.frames;
        benchmark::DoNotOptimize(r.won);
    }
    state.counters["game_seconds"] = double(frames) / 60.0;
    state.SetLabel(e.name);
}
BENCHMARK(BM_RunnerLevelPlayedByTheBot)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

} // namespace
