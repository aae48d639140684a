// Starts the win camera as the runner passes (ahead of a finale).
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class WinZoneTrigger : public LevelItem {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<WinZoneTrigger>& b) { b.Base<LevelItem>(); }
};

} // namespace Heel
