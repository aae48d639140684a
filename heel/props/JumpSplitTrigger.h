// The jump into a split (from walking only), or, as the way out, back to walking.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/LaunchTrigger.h"

namespace Heel {

class JumpSplitTrigger : public LaunchTrigger {
public:
    bool isTriggerIn = true;
    static void Bind(Engine::ClassBuilder<JumpSplitTrigger>& b) {
        b.Base<LaunchTrigger>().Field("isTriggerIn", &JumpSplitTrigger::isTriggerIn);
    }

protected:
    void Launch(Character& c) override {
        if (isTriggerIn) c.BeginJumpSplit(jumpType, jumpVelY, jumpVelZ);
        else c.SetState(Character::State::WALK);
    }
};

} // namespace Heel
