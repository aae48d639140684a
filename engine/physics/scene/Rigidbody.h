// A scene object's rigid body: the object's transform becomes the body's pose. Dynamic bodies write their
// pose back after every physics step (a transform written by game code in between teleports the body and
// keeps its velocity); kinematic bodies follow their transform and push what they meet.
// Settings made before the body is in the world (disabled, or no physics system yet) apply when it joins.
// Disabling or destroying it hands its colliders to the next Rigidbody up, or leaves them behind as static
// scenery where they stand; their contacts carry on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"

#include <optional>

namespace Engine {

class PhysicsSystem;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    // Mass and damping
    float GetMass() const { return mass; }
    void SetMass(float value);
    float GetDrag() const { return drag; }
    void SetDrag(float value);
    float GetAngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);

    // Behaviour flags
    bool GetUseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    // A body that stops being kinematic starts at rest.
    void SetKinematic(bool value);
    bool GetDetectCollisions() const { return detectCollisions; }
    // Without detection the body touches, triggers and is hit by rays of nothing, but still moves.
    void SetDetectCollisions(bool value);
    // Freezes per world axis as a BodyConstraint mask (64: rotation about z; 96: about y and z).
    ConstraintMask GetConstraints() const { return constraints; }
    void SetConstraints(ConstraintMask value);

    // Pose of the body in the world (the transform's, until the body is in the world)
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    // Moves a kinematic body there during the next step (pushing on the way); other bodies jump there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Velocities (world space; angular in radians per second). Setting them only affects dynamic bodies.
    Vector3 GetVelocity() const;
    void SetVelocity(Vector3 value);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(Vector3 value);

    // Forces (dynamic bodies only; ignored otherwise)
    void AddForce(Vector3 force, ForceMode mode = ForceMode::FORCE);
    // Force given in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::FORCE);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::FORCE);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::FORCE);
    // Push away from `centre` (moved down by `upModifier`), fading to nothing at `radius`.
    // The default mode is an impulse, as a breaking wall uses it.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upModifier = 0.0f,
                           ForceMode mode = ForceMode::IMPULSE);

    // The world puts resting bodies to sleep and wakes them itself whenever something touches, moves or
    // pushes them, so these do nothing; kept so game code can state its intent.
    void Sleep() {}
    void WakeUp() {}
    bool IsSleeping() const { return false; }

    // The world's body while this component is in the world; null otherwise.
    BodyId GetBodyId() const { return bodyId; }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<Rigidbody>& b);

private:
    friend class PhysicsSystem;
    friend class ConstantForce;
    // The world holding this body, or null when it is not in one.
    PhysicsWorld* World() const;
    BodyDesc Describe() const;
    // Constant force from a ConstantForce component on the same object.
    void SetConstantForce(Vector3 force);

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    ConstraintMask constraints = 0;

    // Kept by the physics system
    BodyId bodyId;
    uint64_t key = 0;
    uint64_t seenVersion = 0; // transform version after the last sync either way
    Vector3 writtenPosition;  // pose last written back, to leave a resting body's transform alone
    Quaternion writtenRotation;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
    std::optional<Vector3> pendingVelocity; // set before the body was in the world
    std::optional<Vector3> pendingAngularVelocity;
    Vector3 constantForce;
};

} // namespace Engine
