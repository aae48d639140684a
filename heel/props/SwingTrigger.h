// The jump at a vaulting pole, or, as the way out, the release from it.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/LaunchTrigger.h"

namespace Heel {

class Pole;

class SwingTrigger : public LaunchTrigger {
public:
    bool isTriggerIn = true;
    Engine::Handle<Pole> pole;
    static void Bind(Engine::ClassBuilder<SwingTrigger>& b);

protected:
    void Launch(Character& c) override;
};

} // namespace Heel
