// The final podium: heels that strike it are cut; the runner herself stands on it and wins. It takes
// solid contacts only, apart from the heel segments, whose volumes are triggers.
#pragma once

#include "engine/particles/ParticleEmitter.h"
#include "heel/HeelLevel.h"
#include "heel/props/Obstacle.h"

namespace Heel {

class HeelSegment;

class PodiumObstacle : public Obstacle {
public:
    Engine::Handle<Engine::ParticleEmitter> hitFX;
    bool isHit = false;

    void BeginLevel() override {
        Obstacle::BeginLevel();
        isHit = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollide() override;
    void PlayFX() {
        if (Engine::ParticleEmitter* fx = hitFX.Get()) fx->Play();
    }
    static void Bind(Engine::ClassBuilder<PodiumObstacle>& b);

private:
    void Strike(HeelSegment& segment);
};

} // namespace Heel
