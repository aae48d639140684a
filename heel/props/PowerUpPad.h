// A pad that makes the runner send out a shockwave that breaks the walls ahead; once.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class PowerUpPad : public LevelItem {
public:
    bool isHit = false;
    void BeginLevel() override {
        LevelItem::BeginLevel();
        isHit = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    virtual void OnCollide() {}
    static void Bind(Engine::ClassBuilder<PowerUpPad>& b) { b.Base<LevelItem>(); }
};

} // namespace Heel
