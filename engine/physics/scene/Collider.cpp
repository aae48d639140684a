/*
 * Ties a collider component to the current physics system: enabling registers it, disabling
 * removes it, and changed settings ask for a refresh. Without a current system these calls do
 * nothing. The binding's key, 0 while unregistered, decides whether a change is passed on and
 * whether the attached body comes from the binding or from a search up the hierarchy.
 */
#include "engine/physics/scene/Collider.h"

#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"

#include <cmath>

namespace Engine {

SceneObject& Collision::GetSceneObject() const {
    return collider->GetSceneObject();
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    // Before registration the world has no shape to refresh, so a change only needs to be stored
    // in the fields.
    if (binding.key == 0) return;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RefreshCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 value) {
    if (center == value) return;
    center = value;
    ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    if (binding.key != 0) return binding.body.Get();
    return GetComponentInParent<Rigidbody>();
}

Bounds Collider::GetBounds() const {
    const Transform& t = GetTransform();
    Vector3 scale = t.GetLossyScale();
    Vector3 half = ScaledHalfExtents({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    // The box turned with the object: each world axis gathers the rotated extents.
    Quaternion r = t.GetRotation();
    // Half extents (2, 1, 1) turned 90 degrees about the up axis swap right and forward, which
    // gives (1, 1, 2). The absolute values below keep opposite directions from cancelling out.
    Vector3 ax = r * Vector3::Right(), ay = r * Vector3::Up(), az = r * Vector3::Forward();
    Vector3 extents{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
                    std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
                    std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
    return Bounds(t.TransformPoint(center), extents * 2.0f);
}

void Collider::Bind(ClassBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    b.Method("SetTrigger", &Collider::SetTrigger);
}

} // namespace Engine
