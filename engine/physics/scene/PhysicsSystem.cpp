#include "engine/physics/scene/PhysicsSystem.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/PhysicsLayers.h"
#include "engine/physics/scene/RagdollController.h"
#include "engine/physics/scene/Rigidbody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

bool Usable(const Component* c) {
    return c && c->IsActiveAndEnabled() && !c->IsDestroyPending() && !c->GetSceneObject().IsDestroyPending();
}

// The components a contact of `collider` is told about: its object's, then its body object's. Gathered
// on the stack (with handles, so that one destroyed by an earlier call is seen): a contact rarely
// reaches more than a few.
class ContactTargets {
public:
    ContactTargets(const Collider& collider, const Rigidbody* body) {
        Add(collider.GetSceneObject());
        if (body && &body->GetSceneObject() != &collider.GetSceneObject()) Add(body->GetSceneObject());
    }
    size_t Size() const { return count; }
    Component* Get(size_t i) const { return i < INLINE ? near[i].Get() : far[i - INLINE].Get(); }

private:
    static constexpr size_t INLINE = 8;
    void Add(const SceneObject& object) {
        for (const auto& c : object.GetComponents()) {
            if (!Usable(c.get())) continue;
            if (count < INLINE)
                near[count] = c.get();
            else
                far.emplace_back(c.get());
            ++count;
        }
    }
    std::array<Handle<Component>, INLINE> near;
    std::vector<Handle<Component>> far;
    size_t count = 0;
};

} // namespace

SceneObject* RayHit::GetSceneObject() const {
    return collider ? &collider->GetSceneObject() : nullptr;
}

Transform* RayHit::GetTransform() const {
    return collider ? &collider->GetTransform() : nullptr;
}

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings, std::string layersFile)
    : world(settings), layersFile(std::move(layersFile)) {
    if (Runtime* rt = Runtime::Current())
        PhysicsLayers::Load(rt->GetResources(), this->layersFile, world.Layers());
    else
        PhysicsLayers::ApplyDefaults(world.Layers());
}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system must not keep ids into a world that is gone.
    for (auto& e : colliders.Entries())
        if (Collider* c = e.handle.Get()) c->binding = {};
    for (auto& e : bodies.Entries())
        if (Rigidbody* b = e.handle.Get()) {
            b->bodyId = {};
            b->key = 0;
        }
    for (auto& handle : ragdolls)
        if (RagdollController* r = handle.Get()) r->Forget();
}

PhysicsSystem* PhysicsSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<PhysicsSystem>() : nullptr;
}

// ---- Registration ----

void PhysicsSystem::AdoptExisting() {
    // Objects woken before the system was added never registered; take them in once.
    if (adopted) return;
    adopted = true;
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    std::vector<Rigidbody*> foundBodies;
    std::vector<Collider*> foundColliders;
    rt->ForEachRoot([&](SceneObject& root) {
        root.GetComponentsInChildren(foundBodies);
        root.GetComponentsInChildren(foundColliders);
    });
    for (Rigidbody* b : foundBodies)
        if (b->IsCreated() && b->IsActiveAndEnabled()) AddBody(*b);
    for (Collider* c : foundColliders)
        if (c->IsCreated() && c->IsActiveAndEnabled()) AddCollider(*c);
}

void PhysicsSystem::AddBody(Rigidbody& body) {
    if (body.key != 0) return;
    Transform& t = body.GetTransform();
    BodyDesc desc = body.Describe();
    desc.position = t.GetPosition();
    desc.rotation = t.GetRotation();
    body.key = nextKey++;
    desc.userId = body.key;
    body.bodyId = world.CreateBody(desc);
    if (body.bodyId.IsNull()) {
        Log::Error("Rigidbody on '", body.GetName(), "' could not join the physics world (see above)");
        body.key = 0;
        return;
    }
    body.seenVersion = t.GetVersion();
    bodies.Add(body.key, &body);
    if (!(body.constantForce == Vector3::Zero())) world.SetConstantForce(body.bodyId, body.constantForce);
    if (body.pendingVelocity) world.SetLinearVelocity(body.bodyId, *body.pendingVelocity);
    if (body.pendingAngularVelocity) world.SetAngularVelocity(body.bodyId, *body.pendingAngularVelocity);
    body.pendingVelocity.reset();
    body.pendingAngularVelocity.reset();
    ReattachUnder(body.GetSceneObject());
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
    if (body.key == 0) return;
    bodies.Remove(body.key);
    std::vector<Collider*> attached;
    for (auto& e : colliders.Entries())
        if (Collider* c = e.handle.Get(); c && c->binding.body.Get() == &body) attached.push_back(c);
    for (Collider* c : attached)
        UnplaceCollider(*c);
    if (world.IsValid(body.bodyId)) world.DestroyBody(body.bodyId);
    body.bodyId = {};
    body.key = 0;
    // Its colliders join the next body up, or stay behind as scenery; their contacts carry on.
    for (Collider* c : attached)
        PlaceCollider(*c);
}

void PhysicsSystem::AddCollider(Collider& collider) {
    if (collider.binding.key != 0) return;
    collider.binding.key = nextKey++;
    colliders.Add(collider.binding.key, &collider);
    PlaceCollider(collider);
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
    uint64_t key = collider.binding.key;
    if (key == 0) return;
    // Gather what it touches first: the others hear of the exit once it has left the world.
    std::vector<Touch> gone;
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->first.low == key || it->first.high == key) {
            gone.push_back(it->second);
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
    Handle<Rigidbody> body = collider.binding.body;
    UnplaceCollider(collider);
    collider.binding.body = body; // still named as the other side's body in the exits below
    Handle<Collider> self = &collider;
    for (const Touch& t : gone) {
        ContactEvent seenFromOther = t.event.userId == key ? t.event.Flipped() : t.event;
        Collider* other = FindCollider(seenFromOther.userId);
        if (!other || !self) continue;
        DeliverSide(Phase::EXIT, seenFromOther.IsTrigger(), *other, collider, seenFromOther);
    }
    colliders.Remove(key);
    if (self) collider.binding = {};
}

void PhysicsSystem::RefreshCollider(Collider& collider) {
    if (collider.binding.key == 0 || collider.binding.ownedByRagdoll) return;
    // A new world collider for the same component: the contact tracking below sees the pair carry on.
    UnplaceCollider(collider);
    PlaceCollider(collider);
}

void PhysicsSystem::LendToRagdoll(Collider& collider) {
    if (collider.binding.key == 0 || collider.binding.ownedByRagdoll) return;
    UnplaceCollider(collider);
    collider.binding.ownedByRagdoll = true;
}

void PhysicsSystem::ReturnFromRagdoll(Collider& collider) {
    if (collider.binding.key == 0 || !collider.binding.ownedByRagdoll) return;
    collider.binding.ownedByRagdoll = false;
    PlaceCollider(collider);
}

void PhysicsSystem::AddRagdoll(RagdollController& ragdoll) {
    for (auto& h : ragdolls)
        if (h.Get() == &ragdoll) return;
    ragdolls.emplace_back(&ragdoll);
}

void PhysicsSystem::RemoveRagdoll(RagdollController& ragdoll) {
    std::erase_if(ragdolls, [&](const Handle<RagdollController>& h) { return !h || h.Get() == &ragdoll; });
}

Collider* PhysicsSystem::FindCollider(uint64_t userId) const {
    return colliders.Find(userId);
}

void PhysicsSystem::ObjectDestroyed(SceneObject& object) {
    // Disabling already took the components out; this catches any that skipped their OnDisable.
    for (const auto& c : object.GetComponents()) {
        if (auto* collider = FastCast<Collider>(c.get()))
            RemoveCollider(*collider);
        else if (auto* body = FastCast<Rigidbody>(c.get()))
            RemoveBody(*body);
        else if (auto* ragdoll = FastCast<RagdollController>(c.get()))
            RemoveRagdoll(*ragdoll);
    }
}

// ---- Placement ----

Rigidbody* PhysicsSystem::FindBodyFor(const Collider& collider) const {
    if (FastCast<const MeshCollider>(&collider)) return nullptr; // the world keeps meshes static
    // Runs for every moved collider each step: the usual single body per object is found without a list.
    for (const SceneObject* o = &collider.GetSceneObject(); o; o = o->GetParent()) {
        Rigidbody* first = o->GetComponent<Rigidbody>();
        if (!first) continue;
        if (first->key != 0) return first;
        for (Rigidbody* b : o->GetComponents<Rigidbody>())
            if (b->key != 0) return b;
    }
    return nullptr;
}

void PhysicsSystem::MeasureCollider(const Collider& collider, const Rigidbody* body, Vector3& position,
                                    Quaternion& rotation, Vector3& scale) const {
    // Built from local poses only: a body writing its own pose back must not look like a moved child.
    const SceneObject& own = collider.GetSceneObject();
    const SceneObject* top = body ? &body->GetSceneObject() : &own;
    Vector3 p = collider.GetCenter();
    Quaternion r = Quaternion::Identity();
    for (const SceneObject* o = &own; o && o != top; o = o->GetParent()) {
        const Transform& t = o->GetTransform();
        p = t.GetLocalPosition() + t.GetLocalRotation() * Vector3::Scale(t.GetLocalScale(), p);
        r = t.GetLocalRotation() * r;
    }
    position = Vector3::Scale(top->GetTransform().GetLossyScale(), p);
    rotation = r;
    scale = Abs(own.GetTransform().GetLossyScale());
}

void PhysicsSystem::PlaceCollider(Collider& collider) {
    ColliderBinding& b = collider.binding;
    if (b.ownedByRagdoll) return;
    Rigidbody* body = FindBodyFor(collider);
    Transform& t = collider.GetTransform();
    ColliderDesc desc = collider.BuildShape();
    MeasureCollider(collider, body, desc.localPosition, desc.localRotation, desc.scale);
    desc.layer = collider.GetSceneObject().GetLayer();
    desc.isTrigger = collider.IsTrigger();
    desc.userId = b.key;
    BodyId target;
    if (body) {
        target = body->bodyId;
    } else {
        b.staticBody = world.CreateBody({.type = BodyType::STATIC,
                                         .position = t.GetPosition(),
                                         .rotation = t.GetRotation(),
                                         .userId = b.key});
        target = b.staticBody;
    }
    b.collider = target.IsNull() ? ColliderId{} : world.AddCollider(target, desc);
    if (b.collider.IsNull()) {
        Log::Error("Collider on '", collider.GetName(), "' was left out of the physics world (see above)");
        if (!b.staticBody.IsNull()) world.DestroyBody(b.staticBody);
        b.staticBody = {};
    }
    b.body = body;
    b.seenVersion = t.GetVersion();
    if (body) {
        b.seenVersionOnBody = t.GetVersionBelow(body->GetTransform());
        b.bodyScale = body->GetTransform().GetLossyScale();
    }
    b.layer = desc.layer;
    b.localPosition = desc.localPosition;
    b.localRotation = desc.localRotation;
    b.scale = desc.scale;
}

void PhysicsSystem::UnplaceCollider(Collider& collider) {
    ColliderBinding& b = collider.binding;
    if (!b.collider.IsNull() && world.IsValid(b.collider)) world.RemoveCollider(b.collider);
    if (!b.staticBody.IsNull() && world.IsValid(b.staticBody)) world.DestroyBody(b.staticBody);
    b.collider = {};
    b.staticBody = {};
    b.body = nullptr;
}

void PhysicsSystem::ReattachUnder(SceneObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
        if (c->binding.key == 0 || c->binding.ownedByRagdoll) continue;
        if (FindBodyFor(*c) == c->binding.body.Get()) continue;
        UnplaceCollider(*c);
        PlaceCollider(*c);
    }
}

// ---- The step ----

void PhysicsSystem::SyncColliders() {
    bool destroyed = false;
    // By index: placing a collider again touches the world only, never this list.
    for (size_t i = 0; i < colliders.Entries().size(); ++i) {
        Collider* c = colliders.Entries()[i].handle.Get();
        if (!c) {
            destroyed = true;
            continue;
        }
        ColliderBinding& b = c->binding;
        if (b.ownedByRagdoll || b.collider.IsNull()) continue;
        int32_t layer = c->GetSceneObject().GetLayer();
        if (layer != b.layer) {
            world.SetColliderLayer(b.collider, layer);
            b.layer = layer;
        }
        const Transform& t = c->GetTransform();
        if (t.GetVersion() == b.seenVersion) continue;
        b.seenVersion = t.GetVersion();
        // The colliders on a moving body (a character's parts) see its every step; unless something between
        // them and the body moved, they sit where they sat.
        if (Rigidbody* bound = b.body.Get()) {
            const Transform& bt = bound->GetTransform();
            if (t.GetVersionBelow(bt) == b.seenVersionOnBody && bt.GetLossyScale() == b.bodyScale) continue;
        }
        Rigidbody* body = FindBodyFor(*c);
        if (body != b.body.Get()) { // moved under another body, or out from under one
            UnplaceCollider(*c);
            PlaceCollider(*c);
            continue;
        }
        Vector3 position, scale;
        Quaternion rotation;
        MeasureCollider(*c, body, position, rotation, scale);
        if (!(scale == b.scale)) {
            world.SetColliderScale(b.collider, scale);
            b.scale = scale;
        }
        if (!(position == b.localPosition) || !(rotation == b.localRotation)) {
            world.SetColliderLocalPose(b.collider, position, rotation);
            b.localPosition = position;
            b.localRotation = rotation;
        }
        if (body) {
            b.seenVersionOnBody = t.GetVersionBelow(body->GetTransform());
            b.bodyScale = body->GetTransform().GetLossyScale();
        } else {
            world.SetPose(b.staticBody, t.GetPosition(), t.GetRotation());
        }
    }
    if (destroyed) colliders.DropDestroyed();
}

void PhysicsSystem::SyncBodies() {
    bool destroyed = false;
    for (auto& e : bodies.Entries()) {
        Rigidbody* body = e.handle.Get();
        if (!body) {
            destroyed = true;
            continue;
        }
        Transform& t = body->GetTransform();
        if (body->movePosition || body->moveRotation) {
            world.SetPose(body->bodyId, body->movePosition.value_or(world.GetPosition(body->bodyId)),
                          body->moveRotation.value_or(world.GetRotation(body->bodyId)));
            continue;
        }
        if (t.GetVersion() == body->seenVersion) continue;
        // Kinematic: the target of the next step. Dynamic: a teleport that keeps the velocity.
        world.SetPose(body->bodyId, t.GetPosition(), t.GetRotation());
        body->seenVersion = t.GetVersion();
    }
    if (destroyed) bodies.DropDestroyed();
}

void PhysicsSystem::SyncTransforms() {
    AdoptExisting();
    world.BeginMoves();
    SyncColliders();
    SyncBodies();
    world.EndMoves();
}

void PhysicsSystem::WriteBack() {
    // Registration order puts parents before their children, so a child's pose is written last.
    for (auto& e : bodies.Entries()) {
        Rigidbody* body = e.handle.Get();
        if (!body) continue;
        bool moved = body->movePosition || body->moveRotation;
        body->movePosition.reset();
        body->moveRotation.reset();
        if (body->isKinematic && !moved) continue;
        Vector3 p = world.GetPosition(body->bodyId);
        Quaternion r = world.GetRotation(body->bodyId);
        Transform& t = body->GetTransform();
        // A body at rest leaves its transform (and every child collider) untouched.
        if (t.GetVersion() == body->seenVersion && p == body->writtenPosition && r == body->writtenRotation)
            continue;
        t.SetPositionAndRotation(p, r);
        body->writtenPosition = p;
        body->writtenRotation = r;
        body->seenVersion = t.GetVersion();
    }
    for (auto& handle : ragdolls)
        if (RagdollController* r = handle.Get()) r->WriteBonePoses(world);
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    world.Step(dt);
    WriteBack();
    DeliverContacts();
}

// ---- Contacts ----

void PhysicsSystem::DeliverContacts() {
    // The world reports pairs of its own colliders; a component whose world collider was rebuilt (a new
    // size, a new body) shows up as one pair leaving and one arriving in the same step. Net them per
    // component pair, so that game code sees the contact carry on.
    ++stepCount;
    nets.clear();
    for (const ContactEvent& e : world.DrainEvents()) {
        PairKey key{std::min(e.userId, e.otherUserId), std::max(e.userId, e.otherUserId), e.IsTrigger()};
        Net& n = nets.emplace_back(Net{key, e});
        if (e.type == ContactEventType::TRIGGER_EXIT || e.type == ContactEventType::COLLISION_EXIT)
            n.exited = true;
        else
            n.present = true;
    }
    // Group the events of each pair (the stable sort keeps them in step order) and fold the later ones
    // into the first: it is delivered where the pair first appeared, with the latest present event.
    netOrder.resize(nets.size());
    std::iota(netOrder.begin(), netOrder.end(), 0u);
    std::stable_sort(netOrder.begin(), netOrder.end(),
                     [&](uint32_t a, uint32_t b) { return nets[a].key < nets[b].key; });
    for (size_t i = 0; i < netOrder.size();) {
        Net& head = nets[netOrder[i]];
        for (++i; i < netOrder.size() && nets[netOrder[i]].key == head.key; ++i) {
            Net& later = nets[netOrder[i]];
            if (later.present) {
                head.present = true;
                head.event = later.event;
            }
            head.exited = head.exited || later.exited;
            later.merged = true;
        }
    }
    for (Net& n : nets) {
        if (n.merged) continue;
        auto it = touching.find(n.key);
        bool was = it != touching.end();
        if (was) it->second.seenStep = stepCount;
        if (n.present) {
            // Both sides must still be ours (a collider removed since the step already sent its exits).
            if (!FindCollider(n.key.low) || !FindCollider(n.key.high)) continue;
            if (was) {
                it->second.event = n.event;
                Deliver(Phase::STAY, n.event);
            } else {
                touching[n.key] = {n.event, stepCount};
                Deliver(Phase::ENTER, n.event);
            }
        } else if (n.exited && was) {
            ContactEvent last = it->second.event;
            touching.erase(it);
            Deliver(Phase::EXIT, last);
        }
    }
    // Overlapping triggers are not re-reported by the world; those still touching stay.
    staying.clear();
    for (const auto& [key, touch] : touching)
        if (touch.seenStep != stepCount) staying.push_back(key);
    for (const PairKey& key : staying) {
        auto it = touching.find(key);
        if (it == touching.end()) continue; // a callback above removed one of the two
        ContactEvent e = it->second.event;
        if (key.trigger) {
            Deliver(Phase::STAY, e);
        } else {
            // A solid pair the world no longer reports has ended.
            touching.erase(it);
            Deliver(Phase::EXIT, e);
        }
    }
}

void PhysicsSystem::Deliver(Phase phase, const ContactEvent& event) {
    Handle<Collider> a = FindCollider(event.userId);
    Handle<Collider> b = FindCollider(event.otherUserId);
    if (!a || !b) return;
    DeliverSide(phase, event.IsTrigger(), *a, *b, event);
    if (a && b) DeliverSide(phase, event.IsTrigger(), *b, *a, event.Flipped());
}

void PhysicsSystem::DeliverSide(Phase phase, bool trigger, Collider& own, Collider& other,
                                const ContactEvent& seenFromOwn) {
    Handle<Collider> otherHandle = &other;
    // This level's collision record; deeper levels (exits delivered from inside a callback) take the next.
    if (collisionPool.size() <= collisionDepth) collisionPool.push_back(std::make_unique<Collision>());
    Collision& collision = *collisionPool[collisionDepth];
    struct Level {
        size_t& depth;
        ~Level() { --depth; }
    } level{++collisionDepth};
    collision.collider = nullptr;
    collision.rigidbody = nullptr;
    collision.contacts.clear();
    collision.relativeVelocity = Vector3::Zero();
    if (!trigger) {
        collision.collider = &other;
        collision.rigidbody = other.binding.body.Get();
        collision.contacts.push_back({seenFromOwn.point, seenFromOwn.normal});
        collision.relativeVelocity = seenFromOwn.relativeVelocity;
    }
    ContactTargets targets(own, own.binding.body.Get());
    for (size_t i = 0; i < targets.Size(); ++i) {
        Component* c = targets.Get(i);
        if (!otherHandle) return; // the other side was destroyed by an earlier call
        if (!Usable(c)) continue; // disabled or destroyed by an earlier call
        if (trigger) {
            switch (phase) {
            case Phase::ENTER:
                c->OnTriggerEnter(other);
                break;
            case Phase::STAY:
                c->OnTriggerStay(other);
                break;
            case Phase::EXIT:
                c->OnTriggerExit(other);
                break;
            }
        } else {
            switch (phase) {
            case Phase::ENTER:
                c->OnCollisionEnter(collision);
                break;
            case Phase::STAY:
                c->OnCollisionStay(collision);
                break;
            case Phase::EXIT:
                c->OnCollisionExit(collision);
                break;
            }
        }
    }
}

// ---- Queries ----

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance, LayerMask mask,
                            bool includeTriggers) {
    SyncTransforms();
    std::optional<RaycastHit> found = world.Raycast(origin, direction, maxDistance, mask, includeTriggers);
    Collider* collider = found ? FindCollider(found->userId) : nullptr;
    if (!collider) return false;
    hit.collider = collider;
    hit.rigidbody = collider->binding.body.Get();
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

std::vector<RayHit> PhysicsSystem::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                              LayerMask mask, bool includeTriggers) {
    SyncTransforms();
    std::vector<RayHit> out;
    for (const RaycastHit& h : world.RaycastAll(origin, direction, maxDistance, mask, includeTriggers)) {
        Collider* collider = FindCollider(h.userId);
        if (!collider) continue;
        out.push_back({collider, collider->binding.body.Get(), h.point, h.normal, h.distance});
    }
    return out;
}

} // namespace Engine
