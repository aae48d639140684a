// The jump onto a skate board towards a rail, or, as the way out, the jump off the rail.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/LaunchTrigger.h"

namespace Heel {

class JumpOnManTrigger : public LaunchTrigger {
public:
    bool isTriggerIn = true;
    Engine::Handle<Engine::SceneObject> skate;
    bool isJump = true;
    static void Bind(Engine::ClassBuilder<JumpOnManTrigger>& b) {
        b.Base<LaunchTrigger>().Field("isTriggerIn", &JumpOnManTrigger::isTriggerIn);
        b.Field("skate", &JumpOnManTrigger::skate).Field("isJump", &JumpOnManTrigger::isJump);
    }

protected:
    void Launch(Character& c) override {
        if (isTriggerIn) {
            c.BeginSkate(jumpType, jumpVelY, jumpVelZ, skate.Get(), GetTransform().GetPosition().x, isJump);
        } else {
            c.EndSkate();
            c.BeginJump(jumpType, jumpVelY, jumpVelZ);
        }
    }
};

} // namespace Heel
