// Cost of one physics step through the scene layer: the course of PhysicsBench built from scene objects
// (500 scenery colliders, dynamic crates with a contact listener each), so the figure compares with the
// bare world's and shows what transform syncing and contact delivery add.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace Engine;

namespace {

// As in PhysicsBench: long enough for resting crates to sleep, so each iteration measures the steady state.
constexpr int SETTLE_STEPS = 300;

class ContactCounter : public Component {
public:
    int contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
    void OnTriggerEnter(Collider&) override { ++contacts; }
};

void BuildCourse(Runtime& runtime, int dynamicCount) {
    SceneObject* course = runtime.CreateObject("Course");
    for (int i = 0; i < 400; ++i) {
        SceneObject* tile = runtime.CreateObject("Tile", &course->GetTransform());
        tile->GetTransform().SetPosition({float(i % 20) * 2 - 20, -0.25f, float(i / 20) * 2 - 20});
        tile->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    }
    for (int i = 0; i < 100; ++i) {
        SceneObject* post = runtime.CreateObject("Post", &course->GetTransform());
        post->GetTransform().SetPosition({float(i % 10) * 4 - 19, 1, float(i / 10) * 4 - 19});
        auto* box = post->AddComponent<BoxCollider>();
        box->SetSize({0.6f, 2, 0.6f});
        box->SetTrigger(i % 4 == 0);
    }
    for (int i = 0; i < dynamicCount; ++i) {
        SceneObject* crate = runtime.CreateObject("Crate");
        crate->GetTransform().SetPosition(
            {float(i % 14) * 2.6f - 17.5f, 1.0f + float(i % 3) * 0.5f, float(i / 14) * 2.6f - 17.5f});
        crate->GetTransform().SetRotation(Quaternion::Euler(float(i * 17), float(i * 31), 0));
        if (i % 3)
            crate->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
        else {
            auto* capsule = crate->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.2f);
        }
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<ContactCounter>();
    }
}

void PhysicsSceneStep(benchmark::State& state) {
    RuntimeConfig config;
    config.contentDir = std::filesystem::temp_directory_path().string(); // no layer file: default layers
    Runtime runtime(config);
    PhysicsSystem* physics = runtime.AddSystem(std::make_unique<PhysicsSystem>());
    BuildCourse(runtime, int(state.range(0)));
    for (int i = 0; i < SETTLE_STEPS; ++i)
        physics->FixedStep(0.02f); // let the crates settle and fall asleep
    for (auto _ : state)
        physics->FixedStep(0.02f);
    state.counters["touching"] = double(physics->TouchingCount());
}

} // namespace

BENCHMARK(PhysicsSceneStep)->Arg(200)->Unit(benchmark::kMicrosecond);

namespace {

// The same course stepped by the world alone, for the cost of the scene layer in the same process.
void PhysicsSceneWorldOnly(benchmark::State& state) {
    RuntimeConfig config;
    config.contentDir = std::filesystem::temp_directory_path().string();
    Runtime runtime(config);
    PhysicsSystem* physics = runtime.AddSystem(std::make_unique<PhysicsSystem>());
    BuildCourse(runtime, int(state.range(0)));
    for (int i = 0; i < SETTLE_STEPS; ++i)
        physics->FixedStep(0.02f);
    for (auto _ : state) {
        physics->GetWorld().Step(0.02f);
        benchmark::DoNotOptimize(physics->GetWorld().DrainEvents());
    }
}

} // namespace

BENCHMARK(PhysicsSceneWorldOnly)->Arg(200)->Unit(benchmark::kMicrosecond);
