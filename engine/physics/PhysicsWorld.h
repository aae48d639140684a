// The rigid-body world: bodies with colliders, fixed steps, contact and trigger events, ray casts and joints.
// Owned by the application (one per running scene); a thin component layer binds scene objects to the
// handles. Main thread only: nothing here is safe to call from two threads at once.
//
// One fixed step of the binding layer: write the poses of kinematic bodies and of moved static scenery
// from their transforms (SetPose), Step(0.02f), read dynamic poses back into the transforms, then drain
// the events and hand each to both sides (ContactEvent::Flipped() gives the other side's view).
//
// Dynamic bodies that have rested for a while sleep: they are not simulated until something wakes them.
// Every call that moves, pushes or reshapes something wakes the bodies it concerns (a body's own pose,
// velocity, force and flag calls; moved, removed, disabled or resized colliders wake what rested on or
// against them; gravity and layer-matrix changes wake everything). Kinematic bodies never sleep and wake
// what they touch. A touching pair whose sides both sleep keeps its contact as it was when they fell
// asleep and goes on reporting COLLISION_STAY every step; it never exits while both sleep.
#pragma once

#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

// Numbers fixed for a world's lifetime.
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int32_t solverIterations = 10;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Stepping ---------------------------------------------------------------------------------------
    // Advances the world by dt (the loop uses 0.02 s). Forces added since the last step act during it,
    // kinematic bodies move to the poses given since the last step, and the step's events are queued.
    // Same calls in the same order give bit-identical results.
    void Step(float dt);
    // A batch of moves, such as bringing many bodies and colliders in line with their objects before a
    // step: what each move would wake around it is woken at EndMoves instead, which is the same (only the
    // step and the sleep state see it) but can be skipped when every dynamic body was woken anyway.
    // Step ends an open batch.
    void BeginMoves();
    void EndMoves();
    // Hands over the queued events (in step order, then pair order) and empties the queue.
    std::vector<ContactEvent> DrainEvents();
    // The queued events, without emptying the queue.
    const std::vector<ContactEvent>& PendingEvents() const;

    // World gravity; a change applies from the next step on.
    Vector3 GetGravity() const;
    void SetGravity(Vector3 gravity);

    // Layer names and matrix; matrix changes apply from the next step on.
    CollisionLayers& Layers();
    const CollisionLayers& Layers() const;

    // Bodies -----------------------------------------------------------------------------------------
    // A body starts without colliders; a dynamic body without colliders still falls.
    BodyId CreateBody(const BodyDesc& desc);
    // Removes the body with its colliders and joints; their pairs report exits at the next step.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    size_t BodyCount() const;

    BodyType GetBodyType(BodyId body) const;
    // Switches a dynamic body to kinematic and back; static bodies stay static. A body that becomes
    // dynamic starts at rest.
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;
    uint64_t GetBodyUserId(BodyId body) const;
    void SetBodyUserId(BodyId body, uint64_t userId);

    // Mass of a dynamic body; the inertia follows from the bounding box of its colliders.
    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);

    // Position and rotation of a body
    Vector3 GetPosition(BodyId body) const;
    Quaternion GetRotation(BodyId body) const;
    // Dynamic: teleports and keeps the velocity. Kinematic: the target reached during the next step,
    // moving with the velocity that takes it there. Static: moves the colliders at once.
    void SetPose(BodyId body, Vector3 position, Quaternion rotation);
    void SetPosition(BodyId body, Vector3 position);
    void SetRotation(BodyId body, Quaternion rotation);
    // As SetPose, but a kinematic body jumps there without a velocity (nothing is pushed).
    void Teleport(BodyId body, Vector3 position, Quaternion rotation);

    // Velocities (world space). Setting them has no effect on static and kinematic bodies; a kinematic
    // body reports the velocity of its last move.
    Vector3 GetLinearVelocity(BodyId body) const;
    void SetLinearVelocity(BodyId body, Vector3 velocity);
    Vector3 GetAngularVelocity(BodyId body) const; // radians per second
    void SetAngularVelocity(BodyId body, Vector3 velocity);

    // Behaviour flags
    bool GetUseGravity(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    // A body with detection off touches, triggers and is hit by rays of nothing, but still moves.
    bool GetDetectCollisions(BodyId body) const;
    void SetDetectCollisions(BodyId body, bool detect);
    // Freezes movement and rotation about world axes; see BodyConstraint.
    ConstraintMask GetConstraints(BodyId body) const;
    void SetConstraints(BodyId body, ConstraintMask constraints);
    float GetDrag(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float angularDrag);

    // Forces (dynamic bodies; ignored otherwise)
    void AddForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::FORCE);
    // Force applied at a world point, so it also turns the body.
    void AddForceAtPosition(BodyId body, Vector3 force, Vector3 point, ForceMode mode = ForceMode::FORCE);
    void AddTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::FORCE);
    // Pushes the body away from `centre` shifted down by `upModifier`, scaled by 1 − distance / radius
    // (distance from the unshifted centre to the body); nothing at or beyond the radius.
    void AddExplosionForce(BodyId body, float force, Vector3 centre, float radius, float upModifier = 0.0f,
                           ForceMode mode = ForceMode::IMPULSE);
    // A force applied in every step until changed (zero to stop).
    void SetConstantForce(BodyId body, Vector3 force);
    Vector3 GetConstantForce(BodyId body) const;

    // Colliders --------------------------------------------------------------------------------------
    // Attaches a shape to a body at a local pose. Meshes only go on static bodies.
    ColliderId AddCollider(BodyId body, const ColliderDesc& desc);
    // Removes the collider; its pairs report exits at the next step.
    void RemoveCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;
    BodyId GetColliderBody(ColliderId collider) const;
    ShapeType GetShapeType(ColliderId collider) const;

    uint64_t GetColliderUserId(ColliderId collider) const;
    void SetColliderUserId(ColliderId collider, uint64_t userId);
    int32_t GetColliderLayer(ColliderId collider) const;
    void SetColliderLayer(ColliderId collider, int32_t layer);
    // A disabled collider touches nothing; its pairs report exits at the next step.
    bool IsColliderEnabled(ColliderId collider) const;
    void SetColliderEnabled(ColliderId collider, bool enabled);
    // A trigger reports overlaps instead of colliding.
    bool IsColliderTrigger(ColliderId collider) const;
    void SetColliderTrigger(ColliderId collider, bool trigger);

    // Shape and placement
    void SetColliderLocalPose(ColliderId collider, Vector3 localPosition, Quaternion localRotation);
    Vector3 GetColliderScale(ColliderId collider) const;
    void SetColliderScale(ColliderId collider, Vector3 scale);
    // Box size (full edge lengths, before scale).
    Vector3 GetBoxSize(ColliderId collider) const;
    void SetBoxSize(ColliderId collider, Vector3 size);
    // Sphere and capsule radius, capsule height (before scale).
    float GetRadius(ColliderId collider) const;
    void SetRadius(ColliderId collider, float radius);
    float GetCapsuleHeight(ColliderId collider) const;
    void SetCapsuleHeight(ColliderId collider, float height);

    // Queries ----------------------------------------------------------------------------------------
    // Nearest hit along the ray within maxDistance, on the layers in `mask`. The ray does not report
    // colliders it starts inside of.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = INFINITE_DISTANCE, LayerMask mask = ALL_LAYERS,
                                      bool includeTriggers = true) const;
    // Every hit along the ray, nearest first (ties in collider creation order).
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = INFINITE_DISTANCE, LayerMask mask = ALL_LAYERS,
                                       bool includeTriggers = true) const;

    // Joints -----------------------------------------------------------------------------------------
    // Joins two bodies (ragdoll bones); at least one must be dynamic or kinematic.
    JointId AddJoint(const JointDesc& desc);
    void RemoveJoint(JointId joint);
    bool IsValid(JointId joint) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
