// Launches the runner into a jump of the authored kind.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/LaunchTrigger.h"

namespace Heel {

class JumpTrigger : public LaunchTrigger {
public:
    static void Bind(Engine::ClassBuilder<JumpTrigger>& b) { b.Base<LaunchTrigger>(); }

protected:
    void Launch(Character& c) override { c.BeginJump(jumpType, jumpVelY, jumpVelZ); }
};

} // namespace Heel
