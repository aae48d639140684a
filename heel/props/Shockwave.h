// A sphere that grows from the runner and breaks each wall it reaches once.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/props/TriggerProxy.h"

#include <vector>

namespace Heel {

class BreakableObstacle;
class TriggerProxy;

class Shockwave : public LevelItem, public ITriggerDetector {
public:
    float lifetime = 1;
    float radius = 10;
    std::vector<Engine::Handle<BreakableObstacle>> hitItems;
    Engine::Handle<Engine::SceneObject> colliderTransform;
    Engine::Handle<TriggerProxy> triggerProxy;
    float timer = 0;

    void OnCreate() override;
    void BeginLevel() override {
        LevelItem::BeginLevel();
        timer = 0;
    }
    void UpdateLevel(float dt) override;
    void OnEntered(Engine::Collider& collider) override;
    static void Bind(Engine::ClassBuilder<Shockwave>& b);
};

} // namespace Heel
