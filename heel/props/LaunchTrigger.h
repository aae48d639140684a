// Base of the trigger volumes that launch the runner into a move (jumps, swings, wall walks, skating):
// the first collider to enter consumes the trigger, and the runner, when it was her, is launched.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/Character.h"

namespace Heel {

class LaunchTrigger : public LevelItem {
public:
    bool isActive = true;
    float jumpVelY = 0;
    float jumpVelZ = 0;
    Character::JumpType jumpType = Character::JumpType::NORMAL;

    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActive = true;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<LaunchTrigger>& b);

protected:
    // What this trigger does to the runner once consumed by her.
    virtual void Launch(Character& c) = 0;
};

} // namespace Heel
