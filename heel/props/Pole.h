// A vaulting pole that tips forward carrying the runner at its tip; steering turns it a little.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/Bridge.h"

namespace Heel {

class Pole : public Bridge {
public:
    Engine::Handle<Engine::SceneObject> poleTip;
    bool isActivated = false;

    void ShowDisplay(bool show);
    void UpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<Pole>& b);
};

} // namespace Heel
