// The jump onto a wall (the scenery rolls under the runner), or the jump back off it.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/LaunchTrigger.h"

namespace Heel {

class WallWalkTrigger : public LaunchTrigger {
public:
    bool isTriggerIn = true;
    static void Bind(Engine::ClassBuilder<WallWalkTrigger>& b) {
        b.Base<LaunchTrigger>().Field("isTriggerIn", &WallWalkTrigger::isTriggerIn);
    }

protected:
    void Launch(Character& c) override {
        if (isTriggerIn) c.BeginWallWalk(jumpType, jumpVelY, jumpVelZ);
        else c.EndWallWalk(jumpType, jumpVelY, jumpVelZ);
    }
};

} // namespace Heel
