// The final podium: heels that strike it are cut; the runner herself stands on it and wins.
#pragma once

#include "heel/HeelLevel.h"
#include "engine/particles/ParticleEmitter.h"
#include "heel/props/Obstacle.h"

namespace Heel {

class PodiumObstacle : public Obstacle {
public:
    Engine::Handle<Engine::ParticleEmitter> hitFX;
    bool isHit = false;

    void BeginLevel() override {
        Obstacle::BeginLevel();
        isHit = false;
    }
    void OnTriggerEnter(Engine::Collider&) override {}
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollide() override;
    void PlayFX() {
        if (Engine::ParticleEmitter* fx = hitFX.Get()) fx->Play();
    }
    static void Bind(Engine::ClassBuilder<PodiumObstacle>& b);
};

} // namespace Heel
