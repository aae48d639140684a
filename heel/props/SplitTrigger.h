// Puts the runner into a split (or back to walking); never used up.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class SplitTrigger : public LevelItem {
public:
    bool active = true;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<SplitTrigger>& b) { b.Base<LevelItem>().Field("active", &SplitTrigger::active); }
};

} // namespace Heel
