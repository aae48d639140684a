// Cost of one physics step of a busy course: dynamic bodies tumbling over many static colliders.
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

constexpr int SETTLE_STEPS = 300;

// 500 static colliders (400 floor tiles, 100 posts of which a quarter are trigger zones) with the given
// number of dynamic boxes and capsules scattered over them, like cubes left behind on a course. Stepped
// until they have settled and the resting ones sleep (after two seconds at rest), so every iteration
// measures the same steady state whatever the iteration count.
void BuildCourse(PhysicsWorld& world, int dynamicCount) {
    BodyId scenery = world.CreateBody({.type = BodyType::STATIC});
    for (int i = 0; i < 400; ++i) {
        ColliderDesc tile = ColliderDesc::Box({1, 0.25f, 1});
        tile.localPosition = {float(i % 20) * 2 - 20, -0.25f, float(i / 20) * 2 - 20};
        world.AddCollider(scenery, tile);
    }
    for (int i = 0; i < 100; ++i) {
        ColliderDesc post = ColliderDesc::Box({0.3f, 1, 0.3f});
        post.localPosition = {float(i % 10) * 4 - 19, 1, float(i / 10) * 4 - 19};
        post.isTrigger = i % 4 == 0;
        world.AddCollider(scenery, post);
    }
    for (int i = 0; i < dynamicCount; ++i) {
        Vector3 p{float(i % 14) * 2.6f - 17.5f, 1.0f + float(i % 3) * 0.5f, float(i / 14) * 2.6f - 17.5f};
        BodyId b =
            world.CreateBody({.position = p, .rotation = Quaternion::Euler(float(i * 17), float(i * 31), 0)});
        world.AddCollider(b,
                          i % 3 ? ColliderDesc::Box({0.4f, 0.4f, 0.4f}) : ColliderDesc::Capsule(0.3f, 1.2f));
    }
    for (int i = 0; i < SETTLE_STEPS; ++i) {
        world.Step(0.02f);
        world.DrainEvents();
    }
}

void PhysicsStep(benchmark::State& state) {
    PhysicsWorld world;
    BuildCourse(world, int(state.range(0)));
    for (auto _ : state) {
        world.Step(0.02f);
        benchmark::DoNotOptimize(world.DrainEvents());
    }
}

} // namespace

BENCHMARK(PhysicsStep)->Arg(200)->Unit(benchmark::kMicrosecond);
