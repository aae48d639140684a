// Cost of one physics step of a busy course: dynamic bodies tumbling over many static colliders.
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

// 500 static colliders (a floor of tiles plus scattered posts) and the given number of dynamic bodies,
// stepped until they have settled into contact so the step measures resting and sliding contacts.
void BuildCourse(PhysicsWorld& world, int dynamicCount) {
    BodyId scenery = world.CreateBody({.type = BodyType::STATIC});
    for (int i = 0; i < 500; ++i) {
        ColliderDesc c = i < 400 ? ColliderDesc::Box({1, 0.25f, 1}) : ColliderDesc::Box({0.3f, 1, 0.3f});
        int x = i % 20, z = (i / 20) % 20;
        c.localPosition = i < 400 ? Vector3(float(x) * 2 - 20, -0.25f, float(z) * 2 - 20)
                                  : Vector3(float(x) * 2 - 19, 1, float(i % 100) * 0.4f - 20);
        if (i % 10 == 0) c.isTrigger = true; // pickups and zones along the way
        world.AddCollider(scenery, c);
    }
    for (int i = 0; i < dynamicCount; ++i) {
        Vector3 p{float(i % 15) * 2.5f - 18, 1 + float(i / 15) * 0.8f, float((i * 7) % 15) * 2.5f - 18};
        BodyId b =
            world.CreateBody({.position = p, .rotation = Quaternion::Euler(float(i * 17), float(i * 31), 0)});
        world.AddCollider(b,
                          i % 3 ? ColliderDesc::Box({0.4f, 0.4f, 0.4f}) : ColliderDesc::Capsule(0.3f, 1.2f));
    }
    for (int i = 0; i < 100; ++i) {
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
