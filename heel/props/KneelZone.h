// A stretch where the runner may kneel by swiping down; the kneel hint shows while she is inside.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class KneelZone : public LevelItem {
public:
    bool triggerIn = false;
    bool triggerOut = false;
    void BeginLevel() override {
        LevelItem::BeginLevel();
        triggerIn = triggerOut = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<KneelZone>& b) { b.Base<LevelItem>(); }
};

} // namespace Heel
