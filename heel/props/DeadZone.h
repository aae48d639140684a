// Kills the runner (a fall, a pit); heel segments passing through are ignored.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class DeadZone : public LevelItem {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<DeadZone>& b) { b.Base<LevelItem>(); }
};

} // namespace Heel
