/*
 * Runs a particle effect on the CPU, from emission to removal. Update hands the frame time to
 * Simulate, which ages and moves the live particles, drops the expired ones, then advances the
 * emission clock through bursts and the steady rate. Bursts, rate and manual emission all end in
 * SpawnParticles, which applies the cap. Play sorts the bursts and resets the clock, because
 * nextBurst only moves forward through them within a cycle.
 */
#include "engine/particles/ParticleEmitter.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ParticleEmitter::OnStart() {
    if (playOnStart) Play();
}

void ParticleEmitter::Play() {
    if (!seeded) {
        // The `| 1u` binds tighter than the conditional, so it touches only the drawn seed and
        // keeps that from being 0. Seeding happens once, so a restart continues the random
        // sequence instead of repeating it.
        random = Random::State(seed != 0 ? seed : Random::NextUInt() | 1u);
        seeded = true;
    }
    emitting = true;
    playTime = 0;
    rateCarry = 0;
    nextBurst = 0;
    // The emission loop stops at the first burst that is not yet due, so the list must be in time
    // order; the stable sort keeps bursts of equal time as listed.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Bursts at time 0 come out at once, so an effect spawned this frame shows this frame.
    Simulate(0);
}

void ParticleEmitter::Stop(bool clear) {
    emitting = false;
    if (clear) particles.clear();
}

void ParticleEmitter::Emit(int count) {
    if (!seeded) {
        random = Random::State(seed != 0 ? seed : Random::NextUInt() | 1u);
        seeded = true;
    }
    SpawnParticles(count);
}

bool ParticleEmitter::Simulating() const {
    Runtime* rt = Runtime::Current();
    return simulateWhenHeadless || !rt || !rt->GetConfig().headless;
}

void ParticleEmitter::SpawnParticles(int count) {
    // With a cap of 1000 and 990 alive, a request for 50 spawns 10. A full emitter gives 0 or less
    // and returns.
    count = std::min(count, std::max(0, maxParticles) - int(particles.size()));
    if (count <= 0) return;
    const Transform& t = GetTransform();
    bool world = simulationSpace == SimulationSpace::WORLD;
    // Local particles start at zero and unrotated, since their positions are relative to the
    // emitter.
    Quaternion frame = world ? t.GetRotation() : Quaternion::Identity();
    Vector3 origin = world ? t.GetPosition() : Vector3::Zero();
    float cosMax = std::cos(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::DEG2RAD);
    for (int i = 0; i < count; ++i) {
        // A direction uniform over the cap of the cone around up.
        float cz = Mathf::LerpUnclamped(1, cosMax, random.Value());
        float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
        float phi = random.Range(0.0f, 2 * Mathf::PI);
        Vector3 dir{sz * std::cos(phi), cz, sz * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = frame * dir * random.Range(startSpeed.x, startSpeed.y);
        // The floor keeps age / lifetime in Simulate from dividing by zero.
        p.lifetime = std::max(1e-3f, random.Range(lifetime.x, lifetime.y));
        p.size = startSize;
        p.color = startColor;
        particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    dt = std::max(0.0f, dt);
    bool full = Simulating();
    // Age and move what is there, then emit, so new particles start at the emitter.
    Vector3 g = gravity;
    // Gravity is given in world axes while local velocities are in emitter axes, so it is turned
    // back by the emitter's rotation.
    if (simulationSpace == SimulationSpace::LOCAL)
        g = Quaternion::Inverse(GetTransform().GetRotation()) * gravity;
    for (Particle& p : particles) {
        p.age += dt;
        if (!full) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float k = Mathf::Clamp01(p.age / p.lifetime);
        p.size = Mathf::LerpUnclamped(startSize, endSize, k);
        p.color = Color::Lerp(startColor, endColor, k);
    }
    // Runs before emission so that expired particles free their places under the cap.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting) {
        float len = std::max(duration, 1e-3f);
        float remaining = dt;
        // Each pass covers at most the rest of one cycle, so a long step can cross several:
        // looping with duration 1 from time 0, dt 2.5 runs steps of 1, 1 and 0.5. The guard bounds
        // this at 1000 passes.
        for (int guard = 0; guard < 1000; ++guard) {
            float step = std::min(remaining, len - playTime);
            float stop = playTime + step;
            while (nextBurst < int(bursts.size()) && bursts[nextBurst].time <= stop)
                SpawnParticles(bursts[nextBurst++].count);
            rateCarry += rate * step;
            // The fraction is carried over: at rate 10 and steps of 0.25, each step owes 2.5, so 2
            // come out, then 3.
            int n = int(rateCarry);
            rateCarry -= float(n);
            SpawnParticles(n);
            playTime = stop;
            remaining -= step;
            // Frame deltas summed in floats fall a hair short of round durations.
            if (playTime < len - 1e-5f) break;
            if (!looping) {
                emitting = false;
                break;
            }
            // The next cycle of a looping emitter; its bursts at 0 come with the next step.
            playTime = 0;
            nextBurst = 0;
            if (remaining <= 0) break;
        }
    }
    if (destroyWhenDone && !IsAlive() && Runtime::Current()) Runtime::Current()->Destroy(&GetSceneObject());
}

void ParticleEmitter::Update() {
    if (!emitting && particles.empty()) return;
    Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

ParticleEmitter* ParticleEmitter::Spawn(const TemplateResource& effect, Vector3 position, Quaternion rotation,
                                        Transform* parent) {
    Runtime* rt = Runtime::Current();
    SceneObject* copy = rt ? rt->Instantiate(effect, position, rotation, parent) : nullptr;
    if (!copy) {
        Log::Error("Effect '", effect.GetPath(), "' could not be copied");
        return nullptr;
    }
    ParticleEmitter* first = nullptr;
    for (ParticleEmitter* e : copy->GetComponentsInChildren<ParticleEmitter>()) {
        // An emitter already running is left alone, as Play would reset its clock and repeat its
        // early bursts.
        if (!e->IsEmitting()) e->Play();
        if (!first) first = e;
    }
    if (!first) Log::Error("Effect '", effect.GetPath(), "' has no particle emitter");
    return first;
}

void ParticleEmitter::RegisterNames() {
    RegisterEnumNames<SimulationSpace>(
        {{"WORLD", SimulationSpace::WORLD}, {"LOCAL", SimulationSpace::LOCAL}});
}

} // namespace Engine
