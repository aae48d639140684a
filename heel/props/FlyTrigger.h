// The take-off into flight (from walking only), or, as the way out, the landing back to walking.
#pragma once

#include "heel/HeelLevel.h"
#include "engine/particles/ParticleEmitter.h"

namespace Heel {

class FlyTrigger : public LevelItem {
public:
    bool isTriggerIn = true;
    bool isActive = true;
    float flyVelY = 0, flyVelZ = 0;
    Engine::Handle<Engine::ParticleEmitter> explosionFX;

    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActive = true;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<FlyTrigger>& b);
};

} // namespace Heel
