// A ragdoll: bone bodies joined at their joints, built from a list of parts. A character model keeps it
// kinematic (bones follow the animation) while alive and lets it go limp when it dies.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <optional>
#include <vector>

namespace Engine {

class PhysicsWorld;

struct RagdollPart {
    Vector3 position = Vector3::Zero(); // bone pose in world space at creation
    Quaternion rotation = Quaternion::Identity();
    ColliderDesc collider = ColliderDesc::Capsule(0.1f, 0.5f); // shape around the bone, relative to it
    float mass = 1.0f;
    int32_t parent = -1; // index of an earlier part; -1 for the root
    JointType joint = JointType::CONE_TWIST;
    Vector3 jointAnchor = Vector3::Zero(); // world position of the joint with the parent
    Vector3 twistAxis = Vector3::Up();     // cone-twist: the bone's direction at the joint
    float swingLimitDeg = 45.0f;
    float twistLimitDeg = 30.0f;
    uint64_t userId = 0; // the bone's scene object; given to the body and its collider
};

struct RagdollDesc {
    std::vector<RagdollPart> parts;
    bool limp = false; // start limp instead of kinematic
};

// Holds handles only: the world owns the bodies. Every call takes the world that created it.
class Ragdoll {
public:
    // Nothing on a bad description (the problem is logged and nothing is left in the world).
    static std::optional<Ragdoll> Create(PhysicsWorld& world, const RagdollDesc& desc);

    // Limp: dynamic bones under gravity and joints. Not limp: kinematic bones posed by the caller.
    void SetLimp(PhysicsWorld& world, bool limp);
    bool IsLimp() const { return limp; }
    // Moves a kinematic bone to its animated pose for the next step; ignored while limp.
    void SetBonePose(PhysicsWorld& world, size_t part, Vector3 position, Quaternion rotation) const;
    // Removes bones and joints from the world.
    void Destroy(PhysicsWorld& world);

    const std::vector<BodyId>& Bodies() const { return bodies; }
    const std::vector<JointId>& Joints() const { return joints; }

private:
    std::vector<BodyId> bodies; // one per part, in part order
    std::vector<JointId> joints;
    bool limp = false;
};

} // namespace Engine
