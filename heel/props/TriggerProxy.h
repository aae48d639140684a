// Passes every collider entering the volume of its object on to a target (a shockwave), when one is set.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

// Something that wants to hear about colliders entering another object's trigger volume.
class ITriggerDetector {
public:
    virtual ~ITriggerDetector() = default;
    virtual void OnEntered(Engine::Collider& collider) = 0;
};

class TriggerProxy : public Engine::Component {
public:
    void SetTarget(Engine::Component* component) { target = component; }
    void OnTriggerEnter(Engine::Collider& other) override {
        if (auto* detector = dynamic_cast<ITriggerDetector*>(target.Get())) detector->OnEntered(other);
    }
    static void Bind(Engine::ClassBuilder<TriggerProxy>&) {}

private:
    Engine::Handle<Engine::Component> target;
};

} // namespace Heel
