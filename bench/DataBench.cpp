// Speed of the data codecs on inputs shaped like the game's: a shop catalogue, a tracking batch, item
// digests and Base64 fields.
#include "engine/data/Base64.h"
#include "engine/data/Digest.h"
#include "engine/data/Ini.h"
#include "engine/data/Json.h"

#include <benchmark/benchmark.h>

namespace {

// The parsing, dumping and Base64 benchmarks build their input before the timed loop, so only the
// codec work is in the figure. Catalogue and TrackingBatch size that text from the benchmark's
// argument, and their output must stay in the form the parsers accept. Results go through
// DoNotOptimize so the compiler cannot drop the calls, and throughput is the input's size times
// the iterations.
std::string Catalogue(int items) {
    std::string text = "# generated catalogue\n";
    for (int i = 0; i < items; ++i) {
        text += "{item_" + std::to_string(i) + "}\n";
        text += "category = skin\ncurrency = cash\ncost = " + std::to_string(100 + i) + "\n";
        text += "iconPath = Icons/item_" + std::to_string(i) + "\nprefabPath = Items/item_" +
                std::to_string(i) + "\nisStartItem = 0\n\n";
    }
    return text;
}

std::string TrackingBatch(int events) {
    Engine::Json batch = {{"bundleId", "com.example.tall"}, {"country", "US"}, {"qmUid", "0f8e"}};
    // Made an array explicitly, so a batch of zero events still carries a list.
    Engine::Json list = Engine::Json::array();
    for (int i = 0; i < events; ++i)
        list.push_back(
            {{"name", "level_end"}, {"value", i * 0.5}, {"level", i}, {"timestamp", 1700000000000 + i}});
    batch["subMessages"] = list;
    return Engine::DumpJson(batch);
}

void IniParseCatalogue(benchmark::State& state) {
    std::string text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::ParseIni(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(IniParseCatalogue)->Arg(50)->Arg(500);

void JsonParseAndDumpBatch(benchmark::State& state) {
    std::string text = TrackingBatch(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Engine::Result<Engine::Json> parsed = Engine::ParseJson(text);
        benchmark::DoNotOptimize(Engine::DumpJson(parsed.Value()));
    }
    // The text is counted once per iteration although it is both read and written, so the rate is
    // for the whole round trip.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(JsonParseAndDumpBatch)->Arg(5)->Arg(3000);

void Md5HalvesOfItemNames(benchmark::State& state) {
    // Lives across iterations and wraps at 500 names, so the call after item_499 hashes item_0
    // again; building the name is timed too.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::Md5AsHalves("item_" + std::to_string(i++ % 500)));
}
BENCHMARK(Md5HalvesOfItemNames);

void Base64RoundTrip(benchmark::State& state) {
    std::string bytes(static_cast<size_t>(state.range(0)), 'q');
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::Base64Decode(Engine::Base64Encode(bytes)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Both sizes leave one byte over after groups of three (64 = 21 * 3 + 1), so a partial last group
// is part of the work.
BENCHMARK(Base64RoundTrip)->Arg(64)->Arg(65536);

} // namespace
