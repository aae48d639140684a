// The finish: the runner stops and the win of the level begins, with or without the win camera.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class WinZone : public LevelItem {
public:
    bool isPlayWinCam = true;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<WinZone>& b) { b.Base<LevelItem>().Field("isPlayWinCam", &WinZone::isPlayWinCam); }
};

} // namespace Heel
