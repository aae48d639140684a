// A force pushing its object's Rigidbody in every physics step, until disabled (the surfer's limp body
// is shoved this way when it dies).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace Engine {

class ConstantForce : public Component {
public:
    Vector3 force;         // world space
    Vector3 relativeForce; // in the body's own axes, turning with it

    // Applies the current values at once (they are also re-read every step).
    void Apply();

    void OnEnable() override { Apply(); }
    void FixedUpdate() override { Apply(); }
    void OnDisable() override;

    static void Bind(ClassBuilder<ConstantForce>& b);
};

} // namespace Engine
