// Colliders of scene objects: the shape a scene object has for contacts and ray casts, and the contact
// record handed to OnCollision*. A collider joins the nearest Rigidbody above it (its own object first);
// without one it is static scenery that follows its transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"

#include "engine/render/Bounds.h"

#include <vector>

namespace Engine {

class PhysicsSystem;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal; // from the other collider towards the one receiving the call
};

// One contact as seen by the components of one side. Valid during the call only: the colliders and
// bodies it names may be destroyed right after.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body; null for static scenery
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity; // own body's velocity minus the other's, when the step began

    SceneObject& GetSceneObject() const;
    Transform& GetTransform() const { return GetSceneObject().GetTransform(); }
    // The first contact's normal (pointing towards the receiver), or up for a contact without points.
    Vector3 GetContactNormal() const { return contacts.empty() ? Vector3::Up() : contacts.front().normal; }
};

// What the physics system keeps for a registered collider; only the system touches it.
struct ColliderBinding {
    uint64_t key = 0;         // the system's id for this collider, 0 while unregistered
    ColliderId collider;      // in the world; null while a ragdoll owns the shape
    BodyId staticBody;        // own static body of scenery colliders
    Handle<Rigidbody> body;   // the body it is part of; null for scenery
    uint64_t seenVersion = 0; // transform version of the last placement
    // With a body: the version of the part of the tree between collider and body, and the body's world
    // scale, at the last placement; while both stay, moving the body does not move the collider on it.
    uint64_t seenVersionOnBody = 0;
    Vector3 bodyScale = Vector3::One();
    int32_t layer = 0;
    Vector3 localPosition; // pose relative to the body, as last given to the world
    Quaternion localRotation;
    Vector3 scale = Vector3::One();
    bool ownedByRagdoll = false;
};

class Collider : public Component {
public:
    // Shape and behaviour
    bool IsTrigger() const { return isTrigger; }
    // A trigger reports overlaps instead of colliding; may change at run time.
    void SetTrigger(bool trigger);
    Vector3 GetCenter() const { return center; }
    // Offset of the shape in the object's local space.
    void SetCenter(Vector3 value);

    // The Rigidbody this collider is part of, or null for static scenery.
    Rigidbody* GetAttachedRigidbody() const;
    // World-space box around the shape (from the transform, so it is right between steps too).
    virtual Bounds GetBounds() const;
    // The id that contacts and ray hits of the world carry for this collider; 0 while not in the world.
    uint64_t GetPhysicsKey() const { return binding.key; }

    // The shape as the world wants it, before the transform's scale.
    virtual ColliderDesc BuildShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<Collider>& b);

protected:
    // Rebuilds the world's shape after a size change.
    void ShapeChanged();
    // Half extents of the shape once scaled as the world scales it (by the object's absolute scale).
    virtual Vector3 ScaledHalfExtents(Vector3 scale) const = 0;

    bool isTrigger = false;
    Vector3 center;

private:
    friend class PhysicsSystem;
    ColliderBinding binding;
};

} // namespace Engine
