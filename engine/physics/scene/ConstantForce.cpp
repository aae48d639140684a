/*
 * Gives the Rigidbody on the same object one combined world-space force, and sets it back to zero
 * on disabling.
 */
#include "engine/physics/scene/ConstantForce.h"

#include "engine/physics/scene/Rigidbody.h"

namespace Engine {

void ConstantForce::Apply() {
    // Rotating relativeForce with the body's current rotation lets it follow the body as it turns.
    if (Rigidbody* body = GetComponent<Rigidbody>())
        body->SetConstantForce(force + body->GetRotation() * relativeForce);
}

void ConstantForce::OnDisable() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetConstantForce(Vector3::Zero());
}

void ConstantForce::Bind(ClassBuilder<ConstantForce>& b) {
    b.Field("force", &ConstantForce::force).Field("relativeForce", &ConstantForce::relativeForce);
}

} // namespace Engine
