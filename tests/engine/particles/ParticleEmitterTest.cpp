/*
 * Plays particle emitters in a test scene and checks how many particles live, where they go and
 * how they look. A test gets an emitter from Make, sets its public fields, calls Play, moves time
 * on with Step and reads the particles back. Sixty steps make one second, so the step counts are
 * picked to land just before or just after a burst or an expiry.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/particles/ParticleEmitter.h"

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

class Particles : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        rt().CreateScene("Test");
    }
    // Playback waits for the test's own Play call, so fields set after Make still count. The fixed
    // seed keeps random picks the same from run to run.
    ParticleEmitter* Make(bool simulate = true) {
        auto* e = rt().CreateObject("fx")->AddComponent<ParticleEmitter>();
        e->playOnStart = false;
        e->simulateWhenHeadless = simulate;
        e->seed = 7;
        return e;
    }
};

} // namespace

TEST_F(Particles, BurstsEmitTheirCountAtTheirTimeWithinTheCap) {
    ParticleEmitter* e = Make();
    e->duration = 1;
    e->lifetime = {5, 5};
    // The bursts are listed out of time order. The ten at time 0 must exist as soon as Play
    // returns; the four at 0.5 s are due by step 31, at about 0.517 s.
    e->bursts = {{0.5f, 4}, {0, 10}};
    e->Play();
    EXPECT_EQ(e->GetParticleCount(), 10);
    Step(31);
    EXPECT_EQ(e->GetParticleCount(), 14);
    e->maxParticles = 15;
    // 14 are alive, so the cap of 15 leaves room for one of these five.
    e->Emit(5);
    EXPECT_EQ(e->GetParticleCount(), 15);
}

TEST_F(Particles, ParticlesExpireAtTheEndOfTheirLifetime) {
    ParticleEmitter* e = Make();
    e->duration = 0.2f;
    e->lifetime = {0.5f, 0.5f};
    e->bursts = {{0, 8}};
    e->Play();
    // 29 steps are 0.483 s, past the emitter's duration but short of the 0.5 s lifetime, so it
    // still counts as alive. Two more steps reach 0.517 s.
    Step(29);
    EXPECT_EQ(e->GetParticleCount(), 8);
    EXPECT_TRUE(e->IsAlive());
    Step(2);
    EXPECT_EQ(e->GetParticleCount(), 0);
    EXPECT_FALSE(e->IsAlive());
}

TEST_F(Particles, RateEmitsOverTheDurationAndLoopsRepeat) {
    ParticleEmitter* e = Make();
    e->rate = 30;
    e->duration = 1;
    e->lifetime = {10, 10};
    e->Play();
    Step(60);
    EXPECT_NEAR(e->GetParticleCount(), 30, 1);
    EXPECT_FALSE(e->IsEmitting());
    e->looping = true;
    e->Play();
    // The first 30 particles live for 10 s and survive the second Play, so two looping seconds at
    // 30 per second bring the total to 90.
    Step(120);
    EXPECT_NEAR(e->GetParticleCount(), 90, 2);
    EXPECT_TRUE(e->IsEmitting());
}

TEST_F(Particles, GravityPullsAndSizeAndColourFollowTheirLives) {
    ParticleEmitter* e = Make();
    e->GetTransform().SetPosition({0, 10, 0});
    e->startSpeed = {0, 0};
    e->gravity = {0, -10, 0};
    e->lifetime = {2, 2};
    e->startSize = 1;
    e->endSize = 0;
    e->startColor = Color::White();
    e->endColor = Color::Clear();
    e->bursts = {{0, 3}};
    e->Play();
    Step(60);
    // One second is half of the two-second life, so size and alpha, both going from 1 to 0, stand
    // at 0.5.
    for (const Particle& p : e->GetParticles()) {
        EXPECT_NEAR(p.position.y, 10 - 5, 0.2f); // half g t² after one second
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
        EXPECT_NEAR(p.size, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    }
}

TEST_F(Particles, EmissionConeAroundTheEmittersUp) {
    ParticleEmitter* e = Make();
    e->GetTransform().SetEulerAngles({90, 0, 0}); // up turns to +z
    e->spreadAngle = 10;
    e->startSpeed = {2, 2};
    e->bursts = {{0, 50}};
    e->Play();
    for (const Particle& p : e->GetParticles()) {
        Vector3 d = p.velocity.Normalized();
        // d.z is the cosine of the angle to the turned up axis. At least cos 10°, about 0.985,
        // means no particle leans more than 10° from it.
        EXPECT_GE(d.z, std::cos(10 * 3.14159265f / 180) - 1e-4f);
        EXPECT_NEAR(p.velocity.Magnitude(), 2, 1e-4f);
    }
}

TEST_F(Particles, WorldParticlesStayBehindAndLocalOnesMoveWithTheEmitter) {
    struct Case {
        SimulationSpace space;
        float x;
    } cases[] = {{SimulationSpace::WORLD, 0}, {SimulationSpace::LOCAL, 0}};
    for (const Case& c : cases) {
        ParticleEmitter* e = Make();
        e->simulationSpace = c.space;
        e->startSpeed = {0, 0};
        e->bursts = {{0, 1}};
        e->Play();
        // The move comes after Play, so the burst was emitted with the emitter still at the
        // origin.
        e->GetTransform().SetPosition({5, 0, 0});
        Step(3);
        // World positions stay at the old place; local ones stay at the emitter's origin, which moved.
        ASSERT_EQ(e->GetParticleCount(), 1);
        // Positions are given in the emitter's simulation space, which is why both cases expect 0:
        // a local particle reads 0 even with the emitter at x = 5.
        EXPECT_NEAR(e->GetParticles()[0].position.x, c.x, 1e-4f);
    }
}

TEST_F(Particles, HeadlessRunsSkipMovingButKeepLivesAndDestroyWhenDone) {
    ParticleEmitter* e = Make(false);
    e->gravity = {0, -10, 0};
    e->duration = 0.1f;
    e->lifetime = {0.5f, 0.5f};
    e->bursts = {{0, 5}};
    e->destroyWhenDone = true;
    // The handle turns false once the object is destroyed, so the end of the test can ask it
    // instead of the raw pointer e.
    Handle<SceneObject> object = &e->GetSceneObject();
    e->Play();
    Step(10);
    EXPECT_EQ(e->GetParticleCount(), 5);
    EXPECT_EQ(e->GetParticles()[0].position.y, 0); // not simulated
    EXPECT_TRUE(e->IsAlive());
    // This makes 35 steps, about 0.583 s, past the 0.5 s lifetime even though nothing was moved.
    Step(25);
    EXPECT_FALSE(object);
}

TEST_F(Particles, AnEffectTemplateIsCopiedAtAPoseAndPlays) {
    RegisterEngineTypes(rt().GetRegistry());
    WriteContent("Effects/Hit.json", R"({"name": "Hit", "components": [{"type": "Engine.ParticleEmitter",
        "playOnStart": false, "duration": 0.1, "bursts": [{"time": 0, "count": 12}], "lifetime": [0.3, 0.6]}]})");
    auto effect = rt().GetResources().LoadTemplate("Effects/Hit");
    ASSERT_NE(effect, nullptr);
    // The template has playOnStart off, so the 12 particles seen before any step show that Spawn
    // itself starts the effect.
    ParticleEmitter* e = ParticleEmitter::Spawn(*effect, {1, 2, 3}, Quaternion::Identity());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTransform().GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(e->GetParticleCount(), 12);
    // 40 steps are 0.667 s, longer than the longest lifetime of 0.6 s.
    Step(40);
    EXPECT_FALSE(e->IsAlive());
}
