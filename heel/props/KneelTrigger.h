// Makes the runner kneel down (or stand up again) as she passes; once.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class KneelTrigger : public LevelItem {
public:
    bool active = true;
    bool isActivated = false;
    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActivated = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<KneelTrigger>& b) { b.Base<LevelItem>().Field("active", &KneelTrigger::active); }
};

} // namespace Heel
