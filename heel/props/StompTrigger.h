// A floor of the stomp tower at the end of a course: heels break it (raising the reward multiplier
// and costing a segment each); the body reaching it once no heels are left ends the level with a win.
#pragma once

#include "heel/HeelLevel.h"
#include "engine/core/EventList.h"
#include "engine/particles/ParticleEmitter.h"

namespace Heel {

class StompTrigger : public LevelItem {
public:
    static constexpr float DELETE_DELAY = 0.1f;

    Engine::Handle<Engine::ParticleEmitter> hitFX;
    bool isActivated = false;
    Engine::EventList<> UEvents;

    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActivated = false;
    }
    void GetHit();
    void PlayFX();
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<StompTrigger>& b);
};

} // namespace Heel
