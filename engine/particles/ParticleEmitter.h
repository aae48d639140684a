// Particle effects as CPU data: an emitter spawns particles by rate and bursts and moves them; the
// renderer draws the read-only particle list. Hit sparks, explosions, pickup glitter, confetti.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Random.h"

#include <vector>

namespace Engine {

class TemplateResource;

enum class SimulationSpace : int32_t {
    WORLD = 0, // particles stay where they were emitted when the emitter moves
    LOCAL = 1, // particles move with the emitter; positions are in its space
};

struct Particle {
    Vector3 position; // world or emitter space, by the emitter's simulation space
    Vector3 velocity;
    float size = 1;
    Color color;
    float age = 0;
    float lifetime = 1;
};

struct ParticleBurst {
    float time = 0; // seconds after Play
    int count = 10;
    static void Bind(ClassBuilder<ParticleBurst>& b) {
        b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

// Emission runs for `duration` seconds after Play (again and again when looping). Particles start at the
// emitter, moving within `spreadAngle` degrees of its up axis, and fall with `gravity` (world units/s²).
// Headless runs skip moving and colouring particles unless simulateWhenHeadless is set, but still count
// their lives, so IsAlive and destroyWhenDone behave the same.
class ParticleEmitter : public Component {
public:
    bool playOnStart = true;
    bool looping = false;
    float duration = 1;
    float rate = 0; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    Vector2 lifetime{1, 1};   // min, max seconds
    Vector2 startSpeed{1, 1}; // min, max units per second
    float startSize = 0.2f, endSize = 0.2f;
    Color startColor = Color::White(), endColor = Color::White();
    Vector3 gravity{0, 0, 0};
    float spreadAngle = 25; // half angle of the emission cone, degrees
    SimulationSpace simulationSpace = SimulationSpace::WORLD;
    int maxParticles = 1000;
    bool destroyWhenDone = false; // destroy the object once stopped and every particle is gone
    bool useUnscaledTime = false;
    bool simulateWhenHeadless = false;
    uint32_t seed = 0; // 0: from the shared generator at start

    // Starts (or restarts) emission from time 0.
    void Play();
    // Stops emitting; live particles run out unless cleared.
    void Stop(bool clear = false);
    // Spawns count particles now, within the cap.
    void Emit(int count);
    bool IsEmitting() const { return emitting; }
    // Emitting or with particles left.
    bool IsAlive() const { return emitting || !particles.empty(); }
    int GetParticleCount() const { return int(particles.size()); }
    const std::vector<Particle>& GetParticles() const { return particles; }
    // Advances by dt seconds; the update calls it with the frame time.
    void Simulate(float dt);

    // Copies an effect template at a pose and plays its emitters. Null (logged) when the copy fails.
    static ParticleEmitter* Spawn(const TemplateResource& effect, Vector3 position, Quaternion rotation,
                                  Transform* parent = nullptr);

    void OnStart() override;
    void Update() override;
    // While active and enabled its particles are drawn by the render system (no scene walk per frame).
    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<ParticleEmitter>& b) {
        b.Field("playOnStart", &ParticleEmitter::playOnStart).Field("looping", &ParticleEmitter::looping);
        b.Field("duration", &ParticleEmitter::duration).Field("rate", &ParticleEmitter::rate);
        b.Field("bursts", &ParticleEmitter::bursts).Field("lifetime", &ParticleEmitter::lifetime);
        b.Field("startSpeed", &ParticleEmitter::startSpeed).Field("startSize", &ParticleEmitter::startSize);
        b.Field("endSize", &ParticleEmitter::endSize).Field("startColor", &ParticleEmitter::startColor);
        b.Field("endColor", &ParticleEmitter::endColor).Field("gravity", &ParticleEmitter::gravity);
        b.Field("spreadAngle", &ParticleEmitter::spreadAngle)
            .Field("simulationSpace", &ParticleEmitter::simulationSpace);
        b.Field("maxParticles", &ParticleEmitter::maxParticles)
            .Field("destroyWhenDone", &ParticleEmitter::destroyWhenDone);
        b.Field("useUnscaledTime", &ParticleEmitter::useUnscaledTime);
        b.Field("simulateWhenHeadless", &ParticleEmitter::simulateWhenHeadless)
            .Field("seed", &ParticleEmitter::seed);
        b.Method("Play", &ParticleEmitter::Play).Method("Stop", &ParticleEmitter::Stop);
    }
    static void RegisterNames();

private:
    bool Simulating() const;
    void SpawnParticles(int count);

    std::vector<Particle> particles;
    Random::State random{1};
    bool seeded = false;
    bool emitting = false;
    float playTime = 0;  // seconds into the current emission cycle
    float rateCarry = 0; // fractional particles owed by the rate
    int nextBurst = 0;
};

} // namespace Engine
