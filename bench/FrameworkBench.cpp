// Speed of the framework's start-up data work at shipped and large sizes: building the level order from a
// configured list with played levels, and reading and writing the two save files.
#include "game/ShopSaveFile.h"
#include "quenmar/LevelOrder.h"
#include "quenmar/PlayedLevelsFile.h"

#include <benchmark/benchmark.h>

namespace {

// Generates numbered names, hashes some or all of them into sets before timing starts, and then
// times the framework code on those sets. The level order is rebuilt from names and played hashes,
// while the two save formats are encoded to bytes in memory and decoded again. No file is touched,
// so disk speed does not enter the figures.
std::vector<std::string> LevelNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("Level_" + std::to_string(i));
    return names;
}

void LevelOrderBuild(benchmark::State& state) {
    std::vector<std::string> names = LevelNames(int(state.range(0)));
    std::set<Quenmar::LevelHash> played;
    // Marks every second level as played: 100 names give indices 0, 2, ... 98, so 50 are played
    // and 50 are not.
    for (size_t i = 0; i < names.size(); i += 2)
        played.insert(Quenmar::LevelHash::Of(names[i]));
    for (auto _ : state) {
        // A new object per iteration, so no list from the previous pass is carried over; its
        // construction and destruction are timed as well.
        Quenmar::LevelOrder order;
        order.SetPlayedLevels(played);
        order.GenerateLevelList(names);
        benchmark::DoNotOptimize(order.GetLevelIndices().size());
    }
}
BENCHMARK(LevelOrderBuild)->Arg(100)->Arg(2000);

void PlayedLevelsRoundTrip(benchmark::State& state) {
    std::set<Quenmar::LevelHash> played;
    for (const std::string& name : LevelNames(int(state.range(0))))
        played.insert(Quenmar::LevelHash::Of(name));
    for (auto _ : state) {
        std::string bytes = Quenmar::PlayedLevelsFile::Encode(played);
        benchmark::DoNotOptimize(Quenmar::PlayedLevelsFile::Decode(bytes).hashes.size());
    }
}
BENCHMARK(PlayedLevelsRoundTrip)->Arg(100)->Arg(2000);

void ShopSaveRoundTrip(benchmark::State& state) {
    std::set<GeneralGame::DataHash> owned;
    for (int i = 0; i < state.range(0); ++i)
        owned.insert(GeneralGame::DataHash::Of("item_" + std::to_string(i)));
    for (auto _ : state) {
        std::string bytes = GeneralGame::ShopSaveFile::Encode(12345, owned);
        benchmark::DoNotOptimize(GeneralGame::ShopSaveFile::Decode(bytes).hashes.size());
    }
}
BENCHMARK(ShopSaveRoundTrip)->Arg(40)->Arg(1000);

} // namespace
