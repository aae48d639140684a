/*
 * Turns the colliders below a bone root into jointed loose bodies and back again. SetRagdoll(true)
 * gathers one part per bone object, lends the colliders out, creates the bodies and registers with
 * the physics system, whose friend access lets it call WriteBonePoses and Forget. `bones` and the
 * parts of the description are filled in step, so an index means the same bone in both, and
 * WriteBonePoses pairs bodies with bones by that index. Whether `ragdoll` holds a value is the
 * whole on/off state.
 */
#include "engine/physics/scene/RagdollController.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"

#include <cmath>

namespace Engine {

void RagdollController::SetRagdoll(bool on) {
    if (on == IsRagdoll()) return;
    PhysicsSystem* system = PhysicsSystem::Current();
    // With no system there is no world to destroy bodies in and nobody to take colliders back, so
    // the state is simply dropped.
    if (!system) {
        if (on) Log::Error("Ragdoll on '", GetName(), "': no physics system is running");
        ragdoll.reset();
        bones.clear();
        return;
    }
    PhysicsWorld& world = system->GetWorld();
    if (!on) {
        // Destroy has to come before reset, which drops the object that does the destroying.
        ragdoll->Destroy(world);
        ragdoll.reset();
        // A collider whose handle no longer resolves is skipped.
        for (Bone& bone : bones)
            if (Collider* c = bone.collider.Get()) system->ReturnFromRagdoll(*c);
        bones.clear();
        system->RemoveRagdoll(*this);
        return;
    }

    SceneObject* root = boneRoot ? boneRoot.Get() : &GetSceneObject();
    system->SyncTransforms(); // lend the colliders from where the scene has them now
    RagdollDesc desc;
    desc.limp = true;
    std::vector<Collider*> lent;
    for (Collider* c : root->GetComponentsInChildren<Collider>()) {
        SceneObject& object = c->GetSceneObject();
        // One body per bone object; a bone with a body of its own moves by itself already.
        if (c->GetPhysicsKey() == 0 || object.GetComponent<Rigidbody>()) continue;
        // Only the first accepted collider of an object becomes its bone; further ones are neither
        // added nor lent.
        bool seen = false;
        for (const Bone& b : bones)
            seen = seen || b.object.Get() == &object;
        if (seen) continue;

        const Transform& t = object.GetTransform();
        RagdollPart part;
        part.position = t.GetPosition();
        part.rotation = t.GetRotation();
        part.collider = c->BuildShape();
        part.collider.scale = t.GetLossyScale();
        // The centre is scaled with the signed scale before the signs are removed, so mirrored
        // bones keep their offset on the right side: scale (-2, 1, 1) and centre (1, 0, 0) give
        // localPosition (-2, 0, 0) and scale (2, 1, 1).
        part.collider.localPosition = Vector3::Scale(part.collider.scale, c->GetCenter());
        part.collider.scale = {std::fabs(part.collider.scale.x), std::fabs(part.collider.scale.y),
                               std::fabs(part.collider.scale.z)};
        part.collider.layer = object.GetLayer();
        part.collider.isTrigger = c->IsTrigger();
        part.mass = boneMass;
        part.userId = c->GetPhysicsKey();
        part.jointAnchor = part.position;
        part.swingLimitDeg = swingLimitDeg;
        part.twistLimitDeg = twistLimitDeg;
        // The nearest bone above joins it; a bone with none above hangs from the first bone.
        part.parent = bones.empty() ? -1 : 0;
        for (const SceneObject* up = object.GetParent(); up && part.parent == 0; up = up->GetParent())
            for (size_t i = 0; i < bones.size(); ++i)
                if (bones[i].object.Get() == up) part.parent = int32_t(i);
        if (part.parent >= 0) {
            // A bone at the same place as its parent gives no direction, so the twist axis falls
            // back to up.
            Vector3 along = part.position - desc.parts[size_t(part.parent)].position;
            part.twistAxis = along.Normalized() == Vector3::Zero() ? Vector3::Up() : along.Normalized();
        }
        desc.parts.push_back(part);
        bones.push_back({&object, c});
        lent.push_back(c);
    }
    // Nothing has been lent yet and `bones` is empty too, so there is nothing to undo.
    if (desc.parts.empty()) {
        Log::Error("Ragdoll on '", GetName(), "': no bone colliders below '", root->GetName(), "'");
        return;
    }
    for (Collider* c : lent)
        system->LendToRagdoll(*c);
    ragdoll = Ragdoll::Create(world, desc);
    if (!ragdoll) {
        Log::Error("Ragdoll on '", GetName(),
                   "' could not be built (see above); the bones stay as they were");
        for (Collider* c : lent)
            system->ReturnFromRagdoll(*c);
        // Leftover entries would make the next attempt treat these objects as already seen and
        // skip them.
        bones.clear();
        return;
    }
    system->AddRagdoll(*this);
}

std::vector<BodyId> RagdollController::GetBodies() const {
    return ragdoll ? ragdoll->Bodies() : std::vector<BodyId>{};
}

// Parents come first in `bones`, so a child's pose is written after its parent's transform has
// moved. Bones or bodies that are gone are passed over without shifting the indices of the rest.
void RagdollController::WriteBonePoses(PhysicsWorld& world) {
    if (!ragdoll) return;
    const std::vector<BodyId>& bodies = ragdoll->Bodies();
    for (size_t i = 0; i < bodies.size() && i < bones.size(); ++i) {
        SceneObject* bone = bones[i].object.Get();
        if (bone && world.IsValid(bodies[i]))
            bone->GetTransform().SetPositionAndRotation(world.GetPosition(bodies[i]),
                                                        world.GetRotation(bodies[i]));
    }
}

// Unlike SetRagdoll(false), this touches neither the world nor the colliders.
void RagdollController::Forget() {
    ragdoll.reset();
    bones.clear();
}

// The mass and limits are read only while SetRagdoll builds the parts, so a change made during a
// ragdoll counts from the next switch on.
void RagdollController::Bind(ClassBuilder<RagdollController>& b) {
    b.Field("boneRoot", &RagdollController::boneRoot).Field("boneMass", &RagdollController::boneMass);
    b.Field("swingLimitDeg", &RagdollController::swingLimitDeg);
    b.Field("twistLimitDeg", &RagdollController::twistLimitDeg);
    b.Method("SetRagdoll", &RagdollController::SetRagdoll);
}

} // namespace Engine
