// Speed of the motion layer: a crowd of running tweens updated once, and rail closest-point queries.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/path/PathCurve.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

// Each benchmark sets up a headless runtime and its workload outside the timed loop, then repeats
// one operation on it. The tween benchmarks start endless tweens and advance the shared tween
// system by one 60 Hz step per iteration, after a first untimed step. The path benchmark builds a
// rail and a fixed list of query points, then answers all of them in every iteration.
constexpr int TWEEN_COUNT = 10000;

std::unique_ptr<Runtime> MakeRuntime() {
    RuntimeConfig config;
    config.headless = true;
    auto rt = std::make_unique<Runtime>(config);
    rt->CreateScene("Bench");
    return rt;
}

// 10,000 transform tweens (moves, rotations, scales on as many objects), endless so none ends.
void BM_TweenUpdateTransforms(benchmark::State& state) {
    auto rt = MakeRuntime();
    for (int i = 0; i < TWEEN_COUNT; ++i) {
        Transform& t = rt->CreateObject("o")->GetTransform();
        // Splits the tweens almost evenly: 3334 moves, 3333 rotations and 3333 scales. The moves
        // last 1 to 7 seconds (i = 9 gives 3), so they do not all turn round in the same frame.
        switch (i % 3) {
        case 0:
            Tweens::MoveLocal(t, {1, 2, 3}, 1.0f + float(i % 7)).SetLoops(-1, LoopType::YOYO);
            break;
        case 1:
            Tweens::RotateLocal(t, {0, 90, 0}, 2.0f).SetLoops(-1, LoopType::YOYO).SetEase(Ease::IN_OUT_SINE);
            break;
        default:
            Tweens::Scale(t, 2.0f, 0.5f).SetLoops(-1, LoopType::RESTART).SetEase(Ease::OUT_BACK);
            break;
        }
    }
    TweenSystem* system = TweenSystem::Get();
    system->Advance(1.0f / 60, 1.0f / 60); // every tween has begun
    for (auto _ : state)
        system->Advance(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = double(system->CountAlive());
}
BENCHMARK(BM_TweenUpdateTransforms)->Unit(benchmark::kMicrosecond);

// 10,000 value tweens through a getter and setter (material colours, fills).
void BM_TweenUpdateValues(benchmark::State& state) {
    auto rt = MakeRuntime();
    // Sized in full here and must not grow afterwards: the getters and setters below keep pointers
    // to its elements, which a reallocation would leave dangling.
    std::vector<float> values(TWEEN_COUNT, 0.0f);
    for (int i = 0; i < TWEEN_COUNT; ++i) {
        float* v = &values[size_t(i)];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::YOYO);
    }
    TweenSystem* system = TweenSystem::Get();
    system->Advance(1.0f / 60, 1.0f / 60);
    for (auto _ : state)
        system->Advance(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenUpdateValues)->Unit(benchmark::kMicrosecond);

// 1,000 closest-point queries on a winding 200-point rail, from points scattered around it.
void BM_PathClosestPoint(benchmark::State& state) {
    auto rt = MakeRuntime();
    auto* path = rt->CreateObject("rail")->AddComponent<PathCurve>();
    for (int i = 0; i < 200; ++i) {
        float s = float(i);
        // z rises by 2 per point while x and y swing, so the rail winds without crossing itself;
        // point 10 lies near (7.98, 0.96, 20).
        path->points.push_back({8 * std::sin(s * 0.15f), 2 * std::sin(s * 0.05f), s * 2});
    }
    // Read once the points are all in place, so the distances drawn below cover the finished rail.
    float length = path->GetLength();
    // A fixed seed, so repeated runs query the same points and their times can be compared.
    Random::State random(42);
    std::vector<Vector3> queries;
    for (int i = 0; i < 1000; ++i) {
        Vector3 on = path->GetPointAtDistance(random.Range(0.0f, length));
        queries.push_back(
            on + Vector3(random.Range(-3.0f, 3.0f), random.Range(-1.0f, 2.0f), random.Range(-3.0f, 3.0f)));
    }
    for (auto _ : state) {
        // Adding up the distances makes every query's result count. One iteration covers 1,000
        // queries, so a reported time of 500 microseconds means 0.5 per query.
        float sum = 0;
        for (const Vector3& q : queries)
            sum += path->GetClosestPoint(q).distance;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["vertices"] = double(path->GetVertexCount());
}
BENCHMARK(BM_PathClosestPoint)->Unit(benchmark::kMicrosecond);

} // namespace
