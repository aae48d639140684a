/*
 * Keeps a body's settings in the component and passes them on to the physics world whenever
 * World() finds a live body. The setters store first and forward second, so values set without a
 * body are still there when Describe is asked for a description. Velocities set without a body
 * wait in the pending fields, while forces are dropped. Enabling and disabling only tell the
 * physics system, which owns joining and leaving.
 */
#include "engine/physics/scene/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/scene/PhysicsSystem.h"

#include <cmath>

namespace Engine {

namespace {

// Content may hold anything; the world only takes sane numbers.
float Checked(const Rigidbody& body, const char* what, float value, float fallback, bool positive) {
    // NaN and infinities fail in either mode; zero passes for drag but not for mass. The setters
    // give the current value as fallback, so SetMass(0) on a body of mass 2 logs an error and
    // keeps 2.
    bool ok = std::isfinite(value) && (positive ? value > 0 : value >= 0);
    if (ok) return value;
    Log::Error("Rigidbody on '", body.GetName(), "': ", what, " must be ",
               positive ? "positive" : "non-negative", ", got ", value, "; using ", fallback);
    return fallback;
}

} // namespace

// Looks the body up afresh on each call and gives null for a null id, no running system or an id
// the world no longer knows. Callers must test the result and should not store it.
PhysicsWorld* Rigidbody::World() const {
    if (bodyId.IsNull()) return nullptr;
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->GetWorld().IsValid(bodyId) ? &system->GetWorld() : nullptr;
}

// Bound fields can be filled without going through the setters, so the numbers are checked again
// here. A fallback goes into the description only; the field keeps what it held.
BodyDesc Rigidbody::Describe() const {
    BodyDesc d;
    d.type = isKinematic ? BodyType::KINEMATIC : BodyType::DYNAMIC;
    d.mass = Checked(*this, "mass", mass, 1.0f, true);
    d.drag = Checked(*this, "drag", drag, 0.0f, false);
    d.angularDrag = Checked(*this, "angular drag", angularDrag, 0.05f, false);
    d.useGravity = useGravity;
    d.detectCollisions = detectCollisions;
    d.constraints = constraints;
    return d;
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RemoveBody(*this);
}

void Rigidbody::SetMass(float value) {
    mass = Checked(*this, "mass", value, mass, true);
    if (PhysicsWorld* w = World()) w->SetMass(bodyId, mass);
}

void Rigidbody::SetDrag(float value) {
    drag = Checked(*this, "drag", value, drag, false);
    if (PhysicsWorld* w = World()) w->SetDrag(bodyId, drag);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = Checked(*this, "angular drag", value, angularDrag, false);
    if (PhysicsWorld* w = World()) w->SetAngularDrag(bodyId, angularDrag);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    if (PhysicsWorld* w = World()) w->SetUseGravity(bodyId, value);
}

// The field is set even without a body, so Describe later picks the matching body type.
void Rigidbody::SetKinematic(bool value) {
    isKinematic = value;
    if (PhysicsWorld* w = World()) w->SetKinematic(bodyId, value);
}

void Rigidbody::SetDetectCollisions(bool value) {
    detectCollisions = value;
    if (PhysicsWorld* w = World()) w->SetDetectCollisions(bodyId, value);
}

// Bits outside FREEZE_ALL are dropped before the field and the body get the mask, so both hold the
// same value.
void Rigidbody::SetConstraints(ConstraintMask value) {
    constraints = value & ConstraintMask(BodyConstraint::FREEZE_ALL);
    if (PhysicsWorld* w = World()) w->SetConstraints(bodyId, constraints);
}

Vector3 Rigidbody::GetPosition() const {
    PhysicsWorld* w = World();
    return w ? w->GetPosition(bodyId) : GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
    PhysicsWorld* w = World();
    return w ? w->GetRotation(bodyId) : GetTransform().GetRotation();
}

// With a body this only records a request, and a second call before it is used replaces the first.
// Position and rotation are held apart, so moving one makes no request for the other.
void Rigidbody::MovePosition(Vector3 position) {
    if (World())
        movePosition = position;
    else
        GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (World())
        moveRotation = rotation;
    else
        GetTransform().SetRotation(rotation);
}

// Without a body this reads back the velocity that is waiting, or zero if none was set.
Vector3 Rigidbody::GetVelocity() const {
    PhysicsWorld* w = World();
    return w ? w->GetLinearVelocity(bodyId) : pendingVelocity.value_or(Vector3::Zero());
}

// Without a body the last value set wins, as each call overwrites the pending one.
void Rigidbody::SetVelocity(Vector3 value) {
    if (PhysicsWorld* w = World())
        w->SetLinearVelocity(bodyId, value);
    else
        pendingVelocity = value;
}

Vector3 Rigidbody::GetAngularVelocity() const {
    PhysicsWorld* w = World();
    return w ? w->GetAngularVelocity(bodyId) : pendingAngularVelocity.value_or(Vector3::Zero());
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (PhysicsWorld* w = World())
        w->SetAngularVelocity(bodyId, value);
    else
        pendingAngularVelocity = value;
}

// Without a body the force is lost rather than queued, unlike a velocity. The same holds for the
// other Add methods below.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForce(bodyId, force, mode);
}

// The world takes forces in world axes, so the body's rotation is applied first: for a body turned
// 90 degrees about y, (0, 0, 1) becomes (1, 0, 0).
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForce(bodyId, w->GetRotation(bodyId) * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForceAtPosition(bodyId, force, worldPoint, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddTorque(bodyId, torque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upModifier,
                                  ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddExplosionForce(bodyId, force, centre, radius, upModifier, mode);
}

// Unlike a force from AddForce, this one is remembered in a field, so it is not lost while there
// is no body.
void Rigidbody::SetConstantForce(Vector3 force) {
    constantForce = force;
    if (PhysicsWorld* w = World()) w->SetConstantForce(bodyId, force);
}

// Fields are bound straight to the members, so writing one by name neither checks the value nor
// reaches a live body; the bound methods do forward to it.
void Rigidbody::Bind(ClassBuilder<Rigidbody>& b) {
    b.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag);
    b.Field("useGravity", &Rigidbody::useGravity).Field("isKinematic", &Rigidbody::isKinematic);
    b.Field("detectCollisions", &Rigidbody::detectCollisions).Field("constraints", &Rigidbody::constraints);
    b.Method("SetKinematic", &Rigidbody::SetKinematic).Method("SetUseGravity", &Rigidbody::SetUseGravity);
    b.Method("WakeUp", &Rigidbody::WakeUp).Method("Sleep", &Rigidbody::Sleep);
}

} // namespace Engine
