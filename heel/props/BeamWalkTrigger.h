// Puts the runner onto a beam along the x of this trigger (or back to walking); never used up.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class BeamWalkTrigger : public LevelItem {
public:
    bool active = true;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<BeamWalkTrigger>& b) { b.Base<LevelItem>().Field("active", &BeamWalkTrigger::active); }
};

} // namespace Heel
