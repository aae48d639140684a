/*
 * Builds a tree of bodies and joints in a physics world from a flat part list, then poses,
 * releases or removes them. Creation checks the parent links before it touches the world, adds the
 * bodies with their colliders, and adds the joints last, so both ends of a joint exist when it is
 * made. The object keeps only ids, with the body at index i belonging to part i, and the limp flag
 * decides whether poses from the caller are applied.
 */
#include "engine/physics/Ragdoll.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

std::optional<Ragdoll> Ragdoll::Create(PhysicsWorld& world, const RagdollDesc& desc) {
    if (desc.parts.empty()) {
        Log::Error("Ragdoll::Create: a ragdoll needs at least one part");
        return std::nullopt;
    }
    for (size_t i = 0; i < desc.parts.size(); ++i) {
        int32_t parent = desc.parts[i].parent;
        // Parents come first, so the joints form a tree and the root is part 0.
        if ((i == 0 && parent != -1) || (i > 0 && (parent < 0 || size_t(parent) >= i))) {
            Log::Error("Ragdoll::Create: part ", i, " has parent ", parent,
                       "; the first part is the root and every", " other part must name an earlier one");
            return std::nullopt;
        }
    }
    Ragdoll ragdoll;
    ragdoll.limp = desc.limp;
    // Failures below go through here: Destroy removes the bodies and joints recorded so far, so a
    // half-built ragdoll does not stay in the world.
    auto fail = [&]() -> std::optional<Ragdoll> {
        ragdoll.Destroy(world);
        return std::nullopt;
    };
    for (const RagdollPart& part : desc.parts) {
        BodyDesc body;
        body.type = desc.limp ? BodyType::DYNAMIC : BodyType::KINEMATIC;
        body.position = part.position;
        body.rotation = part.rotation;
        body.mass = part.mass;
        body.userId = part.userId;
        BodyId id = world.CreateBody(body);
        if (id.IsNull()) return fail();
        // Recorded before the collider is added, so fail() also destroys this body when
        // AddCollider returns null.
        ragdoll.bodies.push_back(id);
        ColliderDesc collider = part.collider;
        collider.userId = part.userId;
        if (world.AddCollider(id, collider).IsNull()) return fail();
    }
    // Starts at 1 because the root has no parent; joints[i - 1] therefore connects part i to its
    // parent.
    for (size_t i = 1; i < desc.parts.size(); ++i) {
        const RagdollPart& part = desc.parts[i];
        JointDesc joint;
        joint.type = part.joint;
        joint.bodyA = ragdoll.bodies[size_t(part.parent)];
        joint.bodyB = ragdoll.bodies[i];
        joint.anchor = part.jointAnchor;
        joint.twistAxis = part.twistAxis;
        joint.swingLimitDeg = part.swingLimitDeg;
        joint.twistLimitDeg = part.twistLimitDeg;
        JointId id = world.AddJoint(joint);
        if (id.IsNull()) return fail();
        ragdoll.joints.push_back(id);
    }
    return ragdoll;
}

void Ragdoll::SetLimp(PhysicsWorld& world, bool goLimp) {
    limp = goLimp;
    for (BodyId body : bodies)
        if (world.IsValid(body)) world.SetKinematic(body, !goLimp);
}

void Ragdoll::SetBonePose(PhysicsWorld& world, size_t part, Vector3 position, Quaternion rotation) const {
    if (part >= bodies.size()) {
        Log::Error("Ragdoll::SetBonePose: part ", part, " does not exist (", bodies.size(), " parts)");
        return;
    }
    if (!limp) world.SetPose(bodies[part], position, rotation);
}

void Ragdoll::Destroy(PhysicsWorld& world) {
    // Joints go before the bodies they connect. Handles that are no longer valid are skipped, and
    // the cleared lists make a second call do nothing.
    for (JointId joint : joints)
        if (world.IsValid(joint)) world.RemoveJoint(joint);
    for (BodyId body : bodies)
        if (world.IsValid(body)) world.DestroyBody(body);
    joints.clear();
    bodies.clear();
}

} // namespace Engine
