// Switches a dressed model to a ragdoll: every collider below the bone root (that is not on a Rigidbody
// of its own) becomes a loose bone body, joined to the nearest bone above it with a cone-twist joint at
// the child bone's origin, and the bones' transforms follow the bodies after every step.
// Switching back removes the bodies and returns the colliders to their normal place.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Ragdoll.h"

#include <optional>
#include <vector>

namespace Engine {

class Collider;
class PhysicsSystem;

class RagdollController : public Component {
public:
    Handle<SceneObject> boneRoot; // null: this object
    float boneMass = 1.0f;
    float swingLimitDeg = 45.0f;
    float twistLimitDeg = 30.0f;

    // On: the bones go limp under gravity, starting from their current poses and at rest.
    void SetRagdoll(bool on);
    bool IsRagdoll() const { return ragdoll.has_value(); }
    // The bone bodies (in bone order, parents first) while the ragdoll is on.
    std::vector<BodyId> GetBodies() const;

    void OnDisable() override { SetRagdoll(false); }

    static void Bind(ClassBuilder<RagdollController>& b);

private:
    friend class PhysicsSystem;
    void WriteBonePoses(PhysicsWorld& world);
    // The system is going away with its world.
    void Forget();

    struct Bone {
        Handle<SceneObject> object;
        Handle<Collider> collider;
    };
    std::optional<Ragdoll> ragdoll;
    std::vector<Bone> bones;
};

} // namespace Engine
