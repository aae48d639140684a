// Starts the walk over a tipping bridge plank, or, as the way out, ends it; once.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class Bridge;

class BridgeTrigger : public LevelItem {
public:
    Engine::Handle<Bridge> pole;
    bool active = true;
    bool isActivated = false;
    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActivated = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<BridgeTrigger>& b) {
        b.Base<LevelItem>().Field("pole", &BridgeTrigger::pole).Field("active", &BridgeTrigger::active);
    }
};

} // namespace Heel
