#include "engine/physics/scene/Collider.h"

#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"

#include <algorithm>

namespace Engine {

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = GetMin(), hi = GetMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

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
    Bounds local = LocalBounds();
    const Matrix4x4& m = GetTransform().GetLocalToWorld();
    Vector3 lo{INFINITE_DISTANCE, INFINITE_DISTANCE, INFINITE_DISTANCE};
    Vector3 hi = -lo;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 offset{corner & 1 ? local.extents.x : -local.extents.x, corner & 2 ? local.extents.y : -local.extents.y,
                       corner & 4 ? local.extents.z : -local.extents.z};
        Vector3 p = m.MultiplyPoint3x4(local.center + offset);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Collider::Bind(ClassBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    b.Method("SetTrigger", &Collider::SetTrigger);
}

} // namespace Engine
