/*
 * Runs bodies, colliders, joints and rays on the Bullet library behind handles. Public methods
 * check their input and look up records in Impl; the records own the library's objects, whose user
 * pointers lead back to them. A moving body is one rigid body holding its solid colliders, while
 * static colliders and triggers are objects of their own, placed from the body's pose. Step closes
 * an open batch of moves, applies layer changes, prepares velocities and forces, advances the
 * library once and turns its contacts into events, which wait for DrainEvents. Changes that could
 * disturb resting bodies wake them.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/SlotTable.h"
#include "engine/physics/detail/ShapeFactory.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine {

using PhysicsDetail::ShapeStorage;

namespace {

// Rays asked to go on forever stop here; far beyond any course.
constexpr float MAX_RAY_LENGTH = 10000.0f;
// How far beyond a changed object's bounds sleeping bodies are woken (metres).
constexpr float WAKE_SLACK = 0.05f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Callers may pass a rotation of any usable length. The public methods test it with UsableRotation
// first, so a zero quaternion, which has no direction to normalise, does not get this far.
btQuaternion ToBt(Quaternion q) {
    Quaternion n = q.Normalized();
    return {n.x, n.y, n.z, n.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform MakeTransform(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vector3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
// Refuses rotations too short to normalise as well as those with infinite or NaN parts: (0, 0, 0,
// 1e-7) has a squared length of 1e-14 and fails, while (0, 0, 0, 2) passes and is normalised
// later.
bool UsableRotation(Quaternion q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w) && Quaternion::Dot(q, q) > 1e-12f;
}

// `where` is the name of the public method, handed down through the lookup helpers, so an error
// found in FindBody still names the call that was made.
template <class... Args> void Fail(const char* where, Args&&... args) {
    Log::Error("PhysicsWorld::", where, ": ", std::forward<Args>(args)...);
}

// The records refer to one another and are referred to by the library through plain pointers, so a
// record must keep its address for its whole life. Each is allocated on its own and handed to its
// table as a unique_ptr for that reason.
struct BodyRecord;
struct ColliderRecord;

// What one physics-library collision object stands for; its user pointer points here.
struct ObjectRecord {
    BodyRecord* body = nullptr;
    ColliderRecord* single = nullptr;      // an object of its own: one collider
    std::vector<ColliderRecord*> children; // a body's compound: child i is children[i]
    bool direct = false;                   // the body's one collider is its shape, without a compound

    // Turns the child index the library reports into a collider. Objects with one collider ignore
    // the index, which there may be -1 or the number of a mesh triangle; in a compound, index 2 is
    // children[2]. Null means the index fits no child, and callers skip the contact or hit.
    ColliderRecord* ColliderAt(int childIndex) const {
        if (single) return single;
        if (direct) return children.front();
        if (childIndex >= 0 && size_t(childIndex) < children.size()) return children[size_t(childIndex)];
        return nullptr;
    }
    // A moving body without solid colliders visits nothing. Its layer bits in MayInteract then
    // stay 0, so such a body touches nothing.
    template <class F> void ForEachCollider(F&& f) const {
        if (single) f(*single);
        for (ColliderRecord* c : children)
            f(*c);
    }
};

// One collider as the world keeps it. Its shape's user pointer leads to this record and its own
// object's to `objectRecord`, so both break if the record moves. Members are destroyed in reverse
// order, which releases `object` before the shape it uses.
struct ColliderRecord {
    ColliderId id;
    uint64_t serial = 0; // creation order; the stable key of event ordering
    BodyRecord* body = nullptr;
    ColliderDesc desc;
    std::unique_ptr<ShapeStorage> shape;
    std::unique_ptr<btCollisionObject> object; // static colliders and triggers live in objects of their own
    ObjectRecord objectRecord;
    bool inCompound = false; // solid colliders of moving bodies are children of the body's compound
    // The local pose as a transform, made once per change: the own objects of a moving body are placed
    // from it in every step.
    btTransform local = btTransform::getIdentity();

    const btTransform& Local() const { return local; }
    // Keeps the description and the cached transform in step, so change the local pose only
    // through here. The stored rotation is normalised, which lets RebuildRigid recognise an
    // unturned collider by comparing with the identity: (0, 0, 0, 2) is stored as (0, 0, 0, 1).
    void SetLocalPose(Vector3 position, Quaternion rotation) {
        desc.localPosition = position;
        desc.localRotation = rotation.Normalized();
        local = MakeTransform(desc.localPosition, desc.localRotation);
    }
};

// One body as the world keeps it. `rigid` is null exactly when the type is STATIC, and much of the
// code below tests the pointer instead of the type; this holds because SetKinematic refuses static
// bodies. `layers` and `moveBatch` point into the owning Impl, which outlives its bodies.
struct BodyRecord {
    BodyId id;
    const CollisionLayers* layers = nullptr;
    const uint64_t* moveBatch = nullptr; // the world's current batch of moves
    uint64_t wokenInBatch = 0;           // the batch in which it was last woken
    BodyType type = BodyType::DYNAMIC;
    float mass = 1.0f;
    bool useGravity = true;
    bool detectCollisions = true;
    ConstraintMask constraints = 0;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    uint64_t userId = 0;
    Vector3 constantForce;
    btTransform staticPose = btTransform::getIdentity(); // static bodies only
    std::unique_ptr<btCompoundShape> compound;           // moving bodies only
    std::unique_ptr<btRigidBody> rigid;                  // moving bodies only
    ObjectRecord rigidRecord;
    std::vector<ColliderRecord*> colliders; // creation order
    // Motion when the current step began: contacts report the velocities of the moment they were found.
    btVector3 startLinear{0, 0, 0}, startAngular{0, 0, 0}, startCentre{0, 0, 0};

    btTransform Pose() const { return rigid ? rigid->getWorldTransform() : staticPose; }
    // Velocity of the body's matter at a world point: linear plus angular × arm. With 2 rad/s
    // about z, a point 3 units along x from the centre gains 6 units per second along y. Static
    // bodies give zero.
    btVector3 StartVelocityAt(const btVector3& point) const {
        if (!rigid) return {0, 0, 0};
        return startLinear + startAngular.cross(point - startCentre);
    }
};

// The library's constraint holds references to the rigid bodies it joins, so a joint has to go
// before either of them; DestroyBody keeps to that order. `bodyB` may be null for a joint to the
// world.
struct JointRecord {
    JointId id;
    BodyId bodyA, bodyB;
    std::unique_ptr<btTypedConstraint> constraint;
};

// The user pointer carries no type, so an object put into the world must point at an ObjectRecord
// or at nothing. Shapes are different: their user pointer is a ColliderRecord.
const ObjectRecord* RecordOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectRecord*>(object->getUserPointer()) : nullptr;
}

// Together with WantsChild this decides where a collider lives. An enabled collider satisfies
// exactly one of the two and a disabled one neither. A trigger on a moving body gets its own
// object, so it adds nothing to the body's inertia and its contacts can be left without response.
bool WantsOwnObject(const ColliderRecord& c) {
    return c.desc.enabled && (c.body->type == BodyType::STATIC || c.desc.isTrigger);
}
bool WantsChild(const ColliderRecord& c) {
    return c.desc.enabled && c.body->type != BodyType::STATIC && !c.desc.isTrigger;
}
bool IsTriggerObject(const ObjectRecord& r) {
    return r.single && r.single->desc.isTrigger;
}

// Whether two collision objects may touch at all. Checked for every overlapping pair in every step,
// so flag changes take effect at the next step.
bool MayInteract(const ObjectRecord& a, const ObjectRecord& b) {
    if (a.body == b.body) return false;
    if (!a.body->detectCollisions || !b.body->detectCollisions) return false;
    BodyType ta = a.body->type, tb = b.body->type;
    if (ta == BodyType::STATIC && tb == BodyType::STATIC) return false;
    // Two kinematic solids never push each other; report nothing for them (their triggers still fire).
    if (ta == BodyType::KINEMATIC && tb == BodyType::KINEMATIC && !IsTriggerObject(a) && !IsTriggerObject(b))
        return false;
    // The test is on whole objects and so is coarse. If a compound has children on layers 1 and 2
    // and only layer 2 meets layer 3, an object on layer 3 passes here, and ChildShapesMayTouch
    // then refuses the child on layer 1. Testing from one side is enough because the matrix is
    // symmetric.
    const CollisionLayers& layers = *a.body->layers;
    LayerMask reachA = 0, onB = 0;
    a.ForEachCollider([&](const ColliderRecord& c) { reachA |= layers.CollisionMask(c.desc.layer); });
    b.ForEachCollider([&](const ColliderRecord& c) { onB |= 1u << c.desc.layer; });
    return (reachA & onB) != 0;
}

// Compound children are filtered by their own layers; shapes carry their collider in the user pointer.
bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<const ColliderRecord*>(s0->getUserPointer());
    auto* c1 = static_cast<const ColliderRecord*>(s1->getUserPointer());
    // A shape without a collider cannot be judged by layer and is let through. Which shape comes
    // first does not matter, as Collides gives the same answer both ways.
    if (!c0 || !c1) return true;
    return c0->body->layers->Collides(c0->desc.layer, c1->desc.layer);
}

// The dispatcher hands out raw memory for algorithms, so the destructor has to be called by hand
// before the memory goes back. With the pointer cleared, the library makes a fresh algorithm the
// next time the pair is let through.
void FreeAlgorithm(btBroadphasePair& pair, btDispatcher& dispatcher) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

// The library calls this for its overlapping pairs when it looks for contacts. Pairs that pass go
// on to the library's own handling; the others lose any contacts they still had, which the tracker
// later reports as exits.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const ObjectRecord* r0 = RecordOf(o0);
    const ObjectRecord* r1 = RecordOf(o1);
    if (!r0 || !r1 || !MayInteract(*r0, *r1)) {
        // Dropping the algorithm drops its contacts, so a pair filtered out now stops touching now.
        FreeAlgorithm(pair, dispatcher);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Broadphase filter for what never changes: colliders of one body, and two static bodies.
struct PairFilter : btOverlapFilterCallback {
    // Asked when a pair is formed, not in each step, so only facts that last may be tested here. A
    // body can switch between kinematic and dynamic but not to or from static; flags and layers
    // can change while a pair exists and belong in MayInteract.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectRecord* r0 = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectRecord* r1 = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!r0 || !r1) return true;
        if (r0->body == r1->body) return false;
        return !(r0->body->type == BodyType::STATIC && r1->body->type == BodyType::STATIC);
    }
};

// Bullet's default pools hold 4096 contact manifolds and collision algorithms, written through at start
// (about 4 MB resident); a level has a few hundred bodies at most, and a full pool falls back to the heap.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

} // namespace


// Holds everything that needs the library's types, so the public header can do without them. The
// tables are declared after the library's parts and are therefore destroyed before them: joints
// first, then colliders, then bodies.
struct PhysicsWorld::Impl {
    PhysicsSettings settings;
    CollisionLayers layers;
    // The layer revision the existing pairs were filtered by. Step cleans them when the layer
    // table has moved on.
    uint64_t appliedLayerRevision = 0;
    Vector3 gravity;

    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    SlotTable<BodyTag, BodyRecord> bodies;
    SlotTable<ColliderTag, ColliderRecord> colliders;
    SlotTable<JointTag, JointRecord> joints;
    // Grows with each collider and is not reused, unlike table slots, so a smaller serial reliably
    // means an older collider. Event order, the A and B sides of a contact and ties between ray
    // hits rest on it.
    uint64_t nextColliderSerial = 1;
    // Dynamic bodies in the world: only they can be woken, so with none but the one that moves there is
    // nothing to look for around it (the usual case: a lone character running through scenery).
    size_t dynamicBodies = 0;
    // A batch of moves (the binding layer's sync before a step) looks around them only at its end, and
    // not at all when every dynamic body was woken in the batch anyway: waking is all the looking does,
    // and nothing in between depends on it. A body whose bounds changed in the batch was woken itself,
    // so looking later finds the same others.
    struct WakeBox {
        btVector3 min, max;
    };
    // BeginMoves raises this before the batch starts, so the first batch is number 1 and a body
    // that was not woken yet, with 0, does not look as if it had been. A wake between batches
    // records the old number, which the next batch no longer matches.
    uint64_t moveBatch = 0;
    bool inMoveBatch = false;
    std::vector<WakeBox> pendingWakes;

    ContactTracker tracker;
    // Events of the steps since the last DrainEvents, in step order.
    std::vector<ContactEvent> events;

    explicit Impl(const PhysicsSettings& s) : settings(s), gravity(s.gravity) {
        // These two hooks are process-wide in the library; the function is stateless (it reads the
        // colliders from the shapes), so every world may install it.
        gCompoundChildShapePairCallback = &ChildShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
        dispatcher.setNearCallback(&NearCallback);
        // With a filter callback set, the library no longer applies its own collision groups,
        // which would keep kinematic and static objects apart. Triggers on kinematic bodies need
        // those pairs to notice scenery.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setGravity(btVector3(0, 0, 0)); // gravity is set per body before each step
        world->setForceUpdateAllAabbs(false);  // static colliders update their bounds when moved
        btContactSolverInfo& info = world->getSolverInfo();
        // A setting of 0 or less still gives one solver pass.
        info.m_numIterations = std::max(1, settings.solverIterations);
        // Without this flag the solver works through its constraints in their stored order instead
        // of shuffling them, which helps equal inputs give equal results.
        info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        appliedLayerRevision = layers.Revision();
    }

    ~Impl() {
        // The library's world touches every object it still holds when it goes, so empty it first.
        for (int i = world->getNumConstraints() - 1; i >= 0; --i)
            world->removeConstraint(world->getConstraint(i));
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i)
            world->removeCollisionObject(objects[i]);
        // Released by hand while the dispatcher, broadphase and solver it refers to still exist.
        // Left to the member order, it would go only after the tables with the bodies and
        // colliders.
        world.reset();
    }

    // Lookup --------------------------------------------------------------------------------------
    BodyRecord* FindBody(BodyId id, const char* where) const {
        BodyRecord* b = bodies.Get(id);
        // A null or outdated handle gives null after the error is logged, so each caller has to
        // test the result and return its own neutral value.
        if (!b) Fail(where, "no body for handle ", id.slot, ":", id.generation);
        return b;
    }
    ColliderRecord* FindCollider(ColliderId id, const char* where) const {
        ColliderRecord* c = colliders.Get(id);
        if (!c) Fail(where, "no collider for handle ", id.slot, ":", id.generation);
        return c;
    }
    // Gives null for static and kinematic bodies without logging anything: forces and velocities
    // for them are quietly ignored. A dead handle is still reported by FindBody.
    BodyRecord* FindDynamic(BodyId id, const char* where) const {
        BodyRecord* b = FindBody(id, where);
        return b && b->type == BodyType::DYNAMIC ? b : nullptr;
    }

    // Sleep ---------------------------------------------------------------------------------------
    // Resting dynamic bodies sleep (the library's own deactivation, which depends on the inputs only):
    // a sleeping body is not simulated and its pairs with other sleepers or scenery are not refreshed,
    // so their contacts stay as they were. Anything that changes what a sleeper rests on or what acts on
    // it must wake it; these helpers do, and every call below that could leave a sleeper wrongly at rest
    // uses them. Kinematic bodies never sleep, so the library wakes what they touch on its own.
    static void Wake(BodyRecord& b) {
        // Static and kinematic bodies are skipped, so callers can pass whatever body they have at
        // hand.
        if (!b.rigid || b.type != BodyType::DYNAMIC) return;
        // The forced call also restarts the rest timer, so the body gets its full time before it
        // may sleep again.
        b.rigid->activate(true);
        b.wokenInBatch = *b.moveBatch;
    }
    void WakeAll() {
        bodies.ForEach([](BodyRecord& b) { Wake(b); });
    }
    // Wakes every dynamic body whose bounds come near the box: what rested on or beside something that
    // is about to move, change or go.
    void WakeAround(btVector3 min, btVector3 max) {
        if (dynamicBodies == 0) return;
        if (inMoveBatch) {
            // The box is stored by value: the object it came from may have moved on, or be gone,
            // when EndMoves searches.
            pendingWakes.push_back({min, max});
            return;
        }
        WakeAroundNow(min, max);
    }
    void WakeAroundNow(btVector3 min, btVector3 max) {
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                if (const ObjectRecord* r = RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)))
                    Wake(*r->body);
                return true;
            }
        } waker;
        // A resting contact lies within the contact margin, which the bounds may not cover.
        const btVector3 slack(WAKE_SLACK, WAKE_SLACK, WAKE_SLACK);
        broadphase.aabbTest(min - slack, max + slack, waker);
    }
    // Does nothing for a null object or one without a broadphase entry. The box is the one last
    // given to the broadphase, so a caller that changes an object has to call this before the
    // change for the old place and after refreshing the bounds for the new one.
    void WakeAround(const btCollisionObject* object) {
        if (const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr)
            WakeAround(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    // The bounds of a body and of its colliders that have objects of their own, as one box; false when
    // none of them is in the broadphase.
    static bool BodyBounds(const BodyRecord& b, btVector3& min, btVector3& max) {
        // `min` and `max` are written only once a box is found; after a false result they hold
        // nothing usable.
        bool any = false;
        auto add = [&](const btCollisionObject* object) {
            const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
            if (!proxy) return;
            if (any) {
                min.setMin(proxy->m_aabbMin);
                max.setMax(proxy->m_aabbMax);
            } else {
                min = proxy->m_aabbMin;
                max = proxy->m_aabbMax;
                any = true;
            }
        };
        add(b.rigid.get());
        for (const ColliderRecord* c : b.colliders)
            add(c->object.get());
        return any;
    }
    // One broadphase query over the body's whole box rather than one per collider: a body with several
    // colliders (a character) moves every step, and what lies between its parts is woken as well.
    // Whether a body other than `b` could be woken.
    bool OthersMayWake(const BodyRecord& b) const {
        // A dynamic `b` is itself part of the count and is taken off: with one dynamic body in the
        // world, that body gives 1 > 1 and no search, while a moving kinematic platform gives 1 >
        // 0 and searches.
        return dynamicBodies > (b.type == BodyType::DYNAMIC ? 1u : 0u);
    }
    void WakeAroundBody(BodyRecord& b) {
        Wake(b);
        if (!OthersMayWake(b)) return;
        btVector3 min, max;
        if (BodyBounds(b, min, max)) WakeAround(min, max);
    }
    // Wakes around a body before (`min`, `max`, when `had`) and after a move; one query when the two boxes
    // touch, as they do for the small moves of every step.
    void WakeAroundMove(BodyRecord& b, bool had, btVector3 min, btVector3 max) {
        Wake(b);
        if (!OthersMayWake(b)) return;
        btVector3 newMin, newMax;
        bool has = BodyBounds(b, newMin, newMax);
        // A box that went from 0..1 to 0.1..1.1 along x is searched once as 0..1.1. A jump from
        // 0..1 to 50..51 makes two searches, so sleepers in the stretch between are left alone.
        if (had && has && TestAabbAgainstAabb2(min, max, newMin, newMax)) {
            min.setMin(newMin);
            max.setMax(newMax);
            WakeAround(min, max);
            return;
        }
        if (had) WakeAround(min, max);
        if (has) WakeAround(newMin, newMax);
    }
    void WakeAroundCollider(ColliderRecord& c) {
        Wake(*c.body);
        // A compound child has no bounds of its own, so the box of its whole rigid body is used. A
        // collider that has not been placed yet, or is disabled, has neither; null is passed and
        // only its own body is woken.
        WakeAround(c.object ? c.object.get() : c.inCompound ? c.body->rigid.get() : nullptr);
    }

    // Pairs ---------------------------------------------------------------------------------------
    void CleanPairs(btCollisionObject* object) {
        // Drops the collision algorithms of the object's pairs, and with them the contacts, but
        // leaves the pairs themselves. The next step judges them again by the current rules.
        if (object && object->getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                      &dispatcher);
    }
    void CleanBodyPairs(BodyRecord& b) {
        if (b.rigid) CleanPairs(b.rigid.get());
        for (ColliderRecord* c : b.colliders)
            CleanPairs(c->object.get());
    }
    // The same for the whole world, used when the layer matrix has changed and any pair may be
    // affected.
    void CleanAllPairs() {
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            FreeAlgorithm(pairs[i], dispatcher);
    }

    // Placement -----------------------------------------------------------------------------------
    void AddOwnObject(ColliderRecord& c) {
        BodyRecord& b = *c.body;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(c.shape->shape.get());
        btTransform t = b.Pose() * c.Local();
        object->setWorldTransform(t);
        object->setInterpolationWorldTransform(t);
        // A trigger on a moving body is marked kinematic, even when the body is dynamic, because
        // SyncOwnObjects places it from the body's pose and the simulation must not move it.
        int flags = b.type == BodyType::STATIC ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
        // The library still finds contacts for such an object but does not push anything apart, so
        // GatherContacts can see the overlap.
        if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        c.objectRecord = ObjectRecord{&b, &c, {}};
        // Set before the object enters the world: adding it forms pairs at once, and PairFilter
        // reads the body from this pointer. Without it, pairs within one body would be let
        // through.
        object->setUserPointer(&c.objectRecord);
        world->addCollisionObject(object.get());
        // Static objects are skipped by the per-step bounds update; moving ones follow their body.
        object->forceActivationState(b.type == BodyType::STATIC ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        c.object = std::move(object);
    }

    // Harmless when there is no own object. The world keeps a plain pointer, so the object is
    // taken out before it is freed.
    void RemoveOwnObject(ColliderRecord& c) {
        if (!c.object) return;
        world->removeCollisionObject(c.object.get());
        c.object.reset();
    }

    // Rebuilds a moving body's compound from its enabled solid colliders, with mass, type and freezes.
    void RebuildRigid(BodyRecord& b) {
        if (!b.rigid) return;
        btRigidBody& rb = *b.rigid;
        // Leaving the world drops the body's pairs and their contacts, whose child indices belong
        // to the old compound. Adding the body again at the end forms new pairs for the new shape.
        world->removeRigidBody(&rb);
        auto compound = std::make_unique<btCompoundShape>(true, int(b.colliders.size()));
        b.rigidRecord.children.clear();
        for (ColliderRecord* c : b.colliders) {
            c->inCompound = WantsChild(*c);
            if (!c->inCompound) continue;
            // Children are added to the compound and to the record in the same order, and skipped
            // colliders enter neither. ColliderAt depends on this when it turns a child index into
            // a collider.
            compound->addChildShape(c->Local(), c->shape->shape.get());
            b.rigidRecord.children.push_back(c);
        }
        // A lone collider at the body's origin is used as it is: compounds cost time in every pair.
        const std::vector<ColliderRecord*>& kids = b.rigidRecord.children;
        b.rigidRecord.direct = kids.size() == 1 && kids[0]->desc.localPosition == Vector3::Zero() &&
                               kids[0]->desc.localRotation == Quaternion::Identity();
        // The new shape is set before the old compound is released in the next line. A body
        // without solid colliders gets the empty compound, so it has a shape in any case.
        rb.setCollisionShape(b.rigidRecord.direct ? kids[0]->shape->shape.get() : compound.get());
        b.compound = std::move(compound); // the old compound is referenced by nothing now
        // Needs the new shape and the new list of children, from which it works out the inertia,
        // and has to come before the body is added again so that the library sorts it by its
        // current flags.
        ApplyMotionType(b);
        world->addRigidBody(&rb);
        Activate(b);
        world->updateSingleAabb(&rb);
    }

    // Kinematic bodies stay awake for good; a dynamic body starts (again) awake with a fresh rest timer.
    static void Activate(BodyRecord& b) {
        btRigidBody& rb = *b.rigid;
        if (b.type == BodyType::KINEMATIC) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // The forced call is needed because the plain one does not leave DISABLE_DEACTIVATION,
            // the state a body carries over from having been kinematic.
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
    }

    // Gives the library body the mass, inertia, flags and freezes that follow from the record.
    // Called after a change of mass, type or shape; it reads `rigidRecord.children`, so that list
    // must be current.
    void ApplyMotionType(BodyRecord& b) {
        btRigidBody& rb = *b.rigid;
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.type == BodyType::KINEMATIC) {
            // Zero mass means zero inverse mass for the library, so contacts cannot push a
            // kinematic body. The record keeps the real mass for a later switch to dynamic.
            rb.setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        } else {
            btVector3 inertia(1, 1, 1);
            // A solid ball has the inertia 0.4 · m · r², which is 0.1 · m for r = 0.5; a mass of 5
            // gives 0.5 about each axis. The empty compound offers no volume to calculate from.
            if (b.rigidRecord.children.empty())
                inertia *= 0.1f * b.mass; // a 0.5-radius ball, so a body without colliders still turns sanely
            else
                rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
            rb.setMassProps(b.mass, inertia);
        }
        // Written after setMassProps, which marks a body without mass as static. Setting the flags
        // last removes that mark, so a kinematic body stays among the bodies whose velocity the
        // library derives from their movement.
        rb.setCollisionFlags(flags);
        // Gravity is set per body before each step. Gyroscopic torque is left out: the library applies it
        // past the angular factor, so it would turn a body about a frozen axis.
        rb.setFlags((rb.getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // setMassProps changes only the inertia in the body's own frame. The world-space tensor is
        // refreshed here because AddTorque may read it before the next step.
        rb.updateInertiaTensor();
        ApplyConstraints(b);
    }

    void ApplyConstraints(BodyRecord& b) {
        // Gives 0 for a frozen axis and 1 for a free one. The mask 10 (FREEZE_POSITION_X and
        // FREEZE_POSITION_Z) makes the linear factor (0, 1, 0) and leaves the angular one at (1,
        // 1, 1).
        auto freeAxis = [&](BodyConstraint c) { return (b.constraints & ConstraintMask(c)) ? 0.0f : 1.0f; };
        btVector3 linear(freeAxis(BodyConstraint::FREEZE_POSITION_X),
                         freeAxis(BodyConstraint::FREEZE_POSITION_Y),
                         freeAxis(BodyConstraint::FREEZE_POSITION_Z));
        btVector3 angular(freeAxis(BodyConstraint::FREEZE_ROTATION_X),
                          freeAxis(BodyConstraint::FREEZE_ROTATION_Y),
                          freeAxis(BodyConstraint::FREEZE_ROTATION_Z));
        btRigidBody& rb = *b.rigid;
        rb.setLinearFactor(linear);
        rb.setAngularFactor(angular);
        if (b.type == BodyType::DYNAMIC) {
            // The factors act on later forces and impulses only, so a speed the body already has
            // along a newly frozen axis must be taken away here.
            rb.setLinearVelocity(rb.getLinearVelocity() * linear);
            rb.setAngularVelocity(rb.getAngularVelocity() * angular);
        }
    }

    // Puts a collider where its flags say: own object, compound child, or nowhere when disabled.
    void Place(ColliderRecord& c) {
        // Looks around before and after the change: what leaned on the collider where it was and
        // what it reaches now both have to notice.
        WakeAroundCollider(c);
        RemoveOwnObject(c);
        if (WantsOwnObject(c)) AddOwnObject(c);
        // `inCompound` still tells the old state here, so the compound is rebuilt when the
        // collider leaves it as well as when it joins. RebuildRigid then brings the flag up to
        // date.
        if (c.inCompound || WantsChild(c)) RebuildRigid(*c.body);
        WakeAroundCollider(c);
    }

    void ShapeChanged(ColliderRecord& c) {
        WakeAroundCollider(c);
        std::unique_ptr<ShapeStorage> old = std::move(c.shape);
        c.shape = PhysicsDetail::BuildShape(c.desc);
        // A newly built shape knows no collider. Without this pointer, ChildShapesMayTouch would
        // let all its pairs through, whatever their layers.
        c.shape->shape->setUserPointer(&c);
        // Remembered now because RemoveOwnObject clears the pointer. The object is made anew
        // rather than given the new shape, which also drops the pairs built for the old one. A
        // disabled collider has no object and only stores its shape.
        bool hadObject = c.object != nullptr;
        RemoveOwnObject(c);
        if (hadObject) AddOwnObject(c);
        if (c.inCompound) RebuildRigid(*c.body);
        WakeAroundCollider(c);
        // `old` goes only now: nothing in the library refers to it any more.
    }

    void SyncOwnObjects(BodyRecord& b, bool updateBounds) {
        btTransform pose = b.Pose();
        for (ColliderRecord* c : b.colliders)
            SyncOwnObject(*c, pose, updateBounds);
    }
    void SyncOwnObject(ColliderRecord& c, const btTransform& bodyPose, bool updateBounds) {
        // Compound children have no object of their own; the rigid body carries them along.
        if (!c.object) return;
        btTransform t = bodyPose * c.Local();
        c.object->setWorldTransform(t);
        c.object->setInterpolationWorldTransform(t);
        // Outside a step the bounds have to be refreshed at once, since rays and wake searches use
        // them before the library would update them.
        if (updateBounds) world->updateSingleAabb(c.object.get());
    }

    // Bodies --------------------------------------------------------------------------------------
    void DestroyBody(BodyId id) {
        BodyRecord* b = bodies.Get(id);
        if (!b) return;
        // Comes first, while the body and its colliders still have bounds to look around.
        WakeAroundBody(*b); // what rested on it falls
        // The joints are collected before any is removed, because RemoveJoint changes the table
        // that ForEach is walking.
        std::vector<JointId> attached;
        joints.ForEach([&](JointRecord& j) {
            if (j.bodyA == id || j.bodyB == id) attached.push_back(j.id);
        });
        for (JointId j : attached)
            RemoveJoint(j);
        for (ColliderRecord* c : b->colliders)
            RemoveOwnObject(*c);
        if (b->rigid) world->removeRigidBody(b->rigid.get());
        if (b->type == BodyType::DYNAMIC) --dynamicBodies;
        // Holding the record here keeps the body and its list of colliders alive after it has left
        // the table, so the rest can be taken apart in order.
        std::unique_ptr<BodyRecord> owned = bodies.Remove(id);
        // Released from the user to the used: the rigid body, then the compound it may have as its
        // shape, then the collider records that own the child shapes.
        owned->rigid.reset();
        owned->compound.reset();
        for (ColliderRecord* c : owned->colliders)
            colliders.Remove(c->id);
    }

    // Says nothing when the joint does not exist; the public method reports that. The record in
    // `j` keeps the constraint alive until the function returns, after the world has let go of it.
    void RemoveJoint(JointId id) {
        std::unique_ptr<JointRecord> j = joints.Remove(id);
        if (!j) return;
        world->removeConstraint(j->constraint.get());
        // A body that hung at rest from the joint would otherwise stay asleep in the air. A side
        // that is null or already gone is skipped.
        for (BodyId side : {j->bodyA, j->bodyB})
            if (BodyRecord* b = bodies.Get(side)) Wake(*b);
    }

    void SetPose(BodyRecord& b, const btTransform& t, bool teleport) {
        // What rested on it or against it where it was, and what it now touches.
        Wake(b);
        // Taken before anything moves; WakeAroundMove reads the new bounds itself.
        btVector3 oldMin, oldMax;
        bool had = BodyBounds(b, oldMin, oldMax);
        if (!b.rigid) {
            b.staticPose = t;
            SyncOwnObjects(b, true);
            WakeAroundMove(b, had, oldMin, oldMax);
            return;
        }
        btRigidBody& rb = *b.rigid;
        // For a dynamic body a teleport and an ordinary move are the same: the pose is set and the
        // velocity stays. Only kinematic bodies, whose velocity comes from their poses, tell them
        // apart.
        if (b.type == BodyType::DYNAMIC) {
            rb.setCenterOfMassTransform(t); // keeps the velocity
        } else {
            // The step derives the kinematic velocity from the last step's pose to this one.
            rb.setWorldTransform(t);
            // Makes the last pose equal to the new one, so the next step sees no movement and the
            // body pushes nothing along the way. Without it, a move of 0.1 units with a step of
            // 0.02 s counts as 5 units per second.
            if (teleport) rb.setInterpolationWorldTransform(t);
        }
        // The bounds of the rigid body and of its own objects must be fresh before WakeAroundMove
        // takes them as the new place.
        world->updateSingleAabb(&rb);
        SyncOwnObjects(b, true);
        WakeAroundMove(b, had, oldMin, oldMax);
    }

    // Forces --------------------------------------------------------------------------------------
    void AddForce(BodyRecord& b, const btVector3& f, ForceMode mode) {
        btRigidBody& rb = *b.rigid;
        Wake(b);
        switch (mode) {
        case ForceMode::FORCE:
            rb.applyCentralForce(f);
            break;
        case ForceMode::ACCELERATION:
            // The step divides by the mass again: an acceleration of 2 on a mass of 5 is applied
            // as a force of 10 and comes out as 2.
            rb.applyCentralForce(f * b.mass);
            break;
        case ForceMode::IMPULSE:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VELOCITY_CHANGE:
            // The library applies the freezes to forces and impulses but not to a velocity that is
            // set, so the frozen axes are masked here.
            rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
            break;
        }
    }

    // Stepping ------------------------------------------------------------------------------------
    void PrepareBodies(float dt) {
        btVector3 g = ToBt(gravity);
        bodies.ForEach([&](BodyRecord& b) {
            // Static bodies have nothing to prepare; their objects were placed when the body was
            // last moved.
            if (!b.rigid) return;
            btRigidBody& rb = *b.rigid;
            if (b.type == BodyType::DYNAMIC) {
                // Set again in each step, so a change of gravity, mass or the flag needs no
                // bookkeeping of its own.
                rb.setGravity(b.useGravity ? g : btVector3(0, 0, 0));
                // A sleeper's velocities are zero: drag has nothing to do.
                if (rb.isActive()) {
                    // With a drag of 0.5 and a step of 0.02 s, a speed of 10 becomes 10 / 1.01,
                    // about 9.9. The divisor is at least 1, so drag slows a body but cannot turn
                    // it back. The factor also removes speed along frozen axes, which
                    // SetLinearVelocity stores as given.
                    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor() /
                                         (1.0f + b.drag * dt));
                    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor() /
                                          (1.0f + b.angularDrag * dt));
                }
                // The library clears its forces after the step, so a constant force is applied
                // afresh each time.
                if (!(b.constantForce == Vector3::Zero())) rb.applyCentralForce(ToBt(b.constantForce));
                // Noted after drag but before gravity and contacts act, so an impact reports the
                // speed at which the bodies met and not what the solver left of it.
                b.startLinear = rb.getLinearVelocity();
                b.startAngular = rb.getAngularVelocity();
            } else {
                // The library works out a kinematic body's velocity during the step from the same
                // two poses. Doing so here lets contacts report it in the same way as for dynamic
                // bodies.
                btTransformUtil::calculateVelocity(rb.getInterpolationWorldTransform(),
                                                   rb.getWorldTransform(), dt, b.startLinear, b.startAngular);
            }
            b.startCentre = rb.getCenterOfMassPosition();
            SyncOwnObjects(b, false); // the step refreshes the bounds of moving objects itself
        });
    }

    // Turns the library's contact points into samples and closes the tracker's step. EndStep has
    // to run even when nothing touches, since a pair that is missing from the samples is what
    // makes an exit event.
    void GatherContacts() {
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            // The library keeps a manifold for pairs that are merely close, and an empty one means
            // they do not touch.
            if (count == 0) continue;
            const ObjectRecord* r0 = RecordOf(m->getBody0());
            const ObjectRecord* r1 = RecordOf(m->getBody1());
            if (!r0 || !r1 || !MayInteract(*r0, *r1)) continue;
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                ColliderRecord* c0 = r0->ColliderAt(p.m_index0);
                ColliderRecord* c1 = r1->ColliderAt(p.m_index1);
                if (!c0 || !c1) continue;
                // One trigger side is enough to make the pair a trigger pair.
                bool trigger = c0->desc.isTrigger || c1->desc.isTrigger;
                // Triggers count real overlap only; solid contacts count within the contact margin too,
                // so a resting body does not flicker in and out.
                if (trigger && p.getDistance() > 0) continue;
                // The older collider becomes side A whichever way the library stored the pair. If
                // the collider of body 0 has serial 7 and that of body 1 has serial 3, the sides
                // are swapped and the normal is negated, so that it still points towards side A.
                bool swap = c0->serial > c1->serial;
                ColliderRecord* a = swap ? c1 : c0;
                ColliderRecord* b = swap ? c0 : c1;
                // The library's normal points from body 1 towards body 0.
                btVector3 normal = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                // Halfway between the two surfaces, so the point does not depend on which collider
                // is side A.
                btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                ContactSample s;
                s.serialA = a->serial;
                s.serialB = b->serial;
                s.isTrigger = trigger;
                s.colliderA = a->id;
                s.colliderB = b->id;
                s.bodyA = a->body->id;
                s.bodyB = b->body->id;
                s.userIdA = a->desc.userId;
                s.userIdB = b->desc.userId;
                s.point = FromBt(point);
                s.normal = FromBt(normal);
                // A body falling at 5 units per second onto scenery, as side A, reports 5
                // downwards; as side B it reports 5 upwards.
                s.relativeVelocity =
                    FromBt(a->body->StartVelocityAt(point) - b->body->StartVelocityAt(point));
                s.separation = p.getDistance();
                tracker.Add(s);
            }
        }
        tracker.EndStep(events);
    }

    // Queries -------------------------------------------------------------------------------------
    struct RayFilter {
        // Tested against the collider's own layer bit. The collision matrix plays no part in ray
        // queries.
        LayerMask mask;
        bool includeTriggers;
        bool Accepts(const ColliderRecord& c) const {
            // Rays pass through disabled colliders and through bodies that do not detect
            // collisions. Triggers count only when asked for.
            return c.desc.enabled && c.body->detectCollisions && ((mask >> c.desc.layer) & 1u) &&
                   (includeTriggers || !c.desc.isTrigger);
        }
        // A first test on the whole object: one acceptable collider lets a compound through. Which
        // child the ray really meets is known only in addSingleResult, which tests again.
        bool AcceptsAny(const btCollisionObject* object) const {
            const ObjectRecord* r = RecordOf(object);
            if (!r) return false;
            bool any = false;
            r->ForEachCollider([&](const ColliderRecord& c) { any = any || Accepts(c); });
            return any;
        }
    };

    // Receives the library's ray hits, finds the collider for each and passes it to `onHit`. The
    // value addSingleResult returns limits how far along the ray the library goes on looking, and
    // this is what separates the nearest-hit query from the one that wants all hits.
    template <class OnHit> struct RayCollector : btCollisionWorld::RayResultCallback {
        RayFilter filter;
        btVector3 from, to;
        OnHit onHit;
        bool keepClosestOnly;
        RayCollector(RayFilter f, btVector3 a, btVector3 b, OnHit h, bool closest)
            : filter(f), from(a), to(b), onHit(h), keepClosestOnly(closest) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.AcceptsAny(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const ObjectRecord* record = RecordOf(r.m_collisionObject);
            // For a compound the library puts the child's index into m_triangleIndex. Without
            // shape details -1 is passed on, which objects with a single collider ignore.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRecord* c = record ? record->ColliderAt(child) : nullptr;
            // Returning the unchanged limit means a refused collider does not hide what lies
            // behind it.
            if (!c || !filter.Accepts(*c)) return m_closestHitFraction;
            btVector3 normal = normalInWorldSpace
                                   ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            onHit(*c, r.m_hitFraction, normal.normalized());
            // The limit stays where it was, at the end of the ray, so farther colliders are still
            // reported.
            if (!keepClosestOnly) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return r.m_hitFraction;
        }
    };

    bool RayInput(const char* where, Vector3 origin, Vector3 direction, float& maxDistance,
                  Vector3& dir) const {
        // The length is tested for NaN only, because infinity is a proper request; it is cut to
        // MAX_RAY_LENGTH below, as the library needs a finite end point.
        if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
            Fail(where, "ray origin, direction and length must be finite numbers");
            return false;
        }
        dir = direction.Normalized();
        if (dir == Vector3::Zero()) {
            Fail(where, "ray direction must not be zero");
            return false;
        }
        // A ray without length hits nothing and is no error. The caller returns its empty result,
        // just as after a reported mistake.
        if (maxDistance <= 0) return false;
        maxDistance = std::min(maxDistance, MAX_RAY_LENGTH);
        return true;
    }

    RaycastHit MakeHit(const ColliderRecord& c, float fraction, const btVector3& normal, Vector3 origin,
                       Vector3 dir, float length) const {
        RaycastHit h;
        // The library measures along the ray from 0 to 1: a fraction of 0.25 on a ray of 40 units
        // is a distance of 10. `dir` has to be of unit length for the point to agree with it.
        h.distance = fraction * length;
        h.point = origin + dir * h.distance;
        h.normal = FromBt(normal);
        h.collider = c.id;
        h.body = c.body->id;
        h.userId = c.desc.userId;
        return h;
    }
};

// ---- Construction and stepping ----

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl(std::make_unique<Impl>(settings)) {}
// Defined here because the unique_ptr can delete Impl only where that type is complete.
PhysicsWorld::~PhysicsWorld() = default;

// Batches do not nest. A second call joins the open batch, and the first EndMoves closes it.
void PhysicsWorld::BeginMoves() {
    Impl& w = *impl;
    if (w.inMoveBatch) return;
    w.inMoveBatch = true;
    ++w.moveBatch;
}

void PhysicsWorld::EndMoves() {
    Impl& w = *impl;
    if (!w.inMoveBatch) return;
    w.inMoveBatch = false;
    if (w.pendingWakes.empty()) return;
    // The stored boxes can only wake dynamic bodies, so a single one not yet woken in this batch
    // makes the searches worth doing; with none left they are skipped.
    bool allWoken = true;
    w.bodies.ForEach([&](BodyRecord& b) {
        if (b.type == BodyType::DYNAMIC && b.wokenInBatch != w.moveBatch) allWoken = false;
    });
    if (!allWoken)
        for (const Impl::WakeBox& box : w.pendingWakes)
            w.WakeAroundNow(box.min, box.max);
    w.pendingWakes.clear();
}

void PhysicsWorld::Step(float dt) {
    if (!Finite(dt) || dt <= 0) {
        Fail("Step", "time step must be a positive number, got ", dt);
        return;
    }
    Impl& w = *impl;
    // Closes a batch the caller left open, so that the sleepers it disturbed are awake for this
    // step.
    EndMoves();
    // However many layer pairs changed since the last step, the clean-up runs once.
    if (w.layers.Revision() != w.appliedLayerRevision) {
        w.CleanAllPairs();
        w.WakeAll(); // sleeping pairs would not be looked at again
        w.appliedLayerRevision = w.layers.Revision();
    }
    w.PrepareBodies(dt);
    // No substeps: exactly one step of dt, so the caller's fixed step is the simulation's.
    w.world->stepSimulation(dt, 0, dt);
    w.GatherContacts();
}

std::vector<ContactEvent> PhysicsWorld::DrainEvents() {
    std::vector<ContactEvent> out = std::move(impl->events);
    // A moved-from vector may hold anything valid, so it is emptied explicitly before the next
    // step appends to it.
    impl->events.clear();
    return out;
}

// Gives access to the live list: the next Step appends to it and DrainEvents empties it, so the
// reference is good for reading in between only.
const std::vector<ContactEvent>& PhysicsWorld::PendingEvents() const {
    return impl->events;
}

Vector3 PhysicsWorld::GetGravity() const {
    return impl->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    if (!Finite(gravity)) {
        Fail("SetGravity", "gravity must be finite");
        return;
    }
    // Setting the same gravity again leaves sleeping bodies asleep.
    if (impl->gravity == gravity) return;
    impl->gravity = gravity;
    impl->WakeAll();
}

// Changes made through this reference need no further call. The next Step notices them by the
// revision.
CollisionLayers& PhysicsWorld::Layers() {
    return impl->layers;
}
const CollisionLayers& PhysicsWorld::Layers() const {
    return impl->layers;
}

// ---- Bodies ----

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    const char* where = "CreateBody";
    // The checks come before anything is created, so a refused description leaves the world as it
    // was and returns the null handle.
    if (!Finite(desc.position) || !UsableRotation(desc.rotation)) {
        Fail(where, "position and rotation must be finite (and the rotation non-zero)");
        return {};
    }
    if (desc.type == BodyType::DYNAMIC && (!Finite(desc.mass) || desc.mass <= 0)) {
        Fail(where, "a dynamic body needs a positive mass, got ", desc.mass);
        return {};
    }
    if (!Finite(desc.drag) || desc.drag < 0 || !Finite(desc.angularDrag) || desc.angularDrag < 0) {
        Fail(where, "drag must be a non-negative number");
        return {};
    }
    if (int32_t(desc.type) < 0 || int32_t(desc.type) > 2) {
        Fail(where, "unknown body type ", int32_t(desc.type));
        return {};
    }
    Impl& w = *impl;
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& b = *record;
    b.layers = &w.layers;
    b.moveBatch = &w.moveBatch;
    b.type = desc.type;
    b.mass = desc.type == BodyType::DYNAMIC ? desc.mass : 1.0f;
    // A kinematic body keeps a usable mass for a later SetKinematic(false), but is not refused for
    // lacking one: 8 is kept, while 0 or NaN leaves it at 1.
    if (desc.type == BodyType::KINEMATIC && Finite(desc.mass) && desc.mass > 0) b.mass = desc.mass;
    b.useGravity = desc.useGravity;
    b.detectCollisions = desc.detectCollisions;
    // Bits that are no freeze are dropped: 67 (64 + 2 + 1) is stored as 66.
    b.constraints = desc.constraints & ConstraintMask(BodyConstraint::FREEZE_ALL);
    b.drag = desc.drag;
    b.angularDrag = desc.angularDrag;
    b.userId = desc.userId;
    btTransform pose = MakeTransform(desc.position, desc.rotation);
    // `b` stays good after the move, since only the ownership of the record changes hands.
    BodyId id = w.bodies.Insert(std::move(record));
    if (desc.type == BodyType::DYNAMIC) ++w.dynamicBodies;
    b.id = id;
    if (desc.type == BodyType::STATIC) {
        b.staticPose = pose;
        return id;
    }
    // Begins without children. The first solid collider replaces this compound through
    // RebuildRigid.
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    // The null is the library's optional motion state; poses are read from the body directly.
    // ApplyMotionType sets the inertia that counts.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = pose;
    info.m_linearDamping = 0; // drag is ours, applied before each step
    info.m_angularDamping = 0;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigidRecord = ObjectRecord{&b, nullptr, {}};
    b.rigid->setUserPointer(&b.rigidRecord);
    // The last pose equals the first one, so a kinematic body starts its first step without a
    // velocity.
    b.rigid->setInterpolationWorldTransform(pose);
    // Has to come before the body is added: the library then finds the flags for the body's type,
    // and the one that keeps the world's own gravity off it.
    w.ApplyMotionType(b);
    w.world->addRigidBody(b.rigid.get());
    Impl::Activate(b);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId body) {
    if (!impl->FindBody(body, "DestroyBody")) return;
    impl->DestroyBody(body);
}

// Asks the table directly instead of using FindBody, so testing a dead handle logs no error.
bool PhysicsWorld::IsValid(BodyId body) const {
    return impl->bodies.Get(body) != nullptr;
}
size_t PhysicsWorld::BodyCount() const {
    return impl->bodies.Size();
}

// A dead handle counts as STATIC, and IsKinematic is therefore false for it.
BodyType PhysicsWorld::GetBodyType(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetBodyType");
    return b ? b->type : BodyType::STATIC;
}

void PhysicsWorld::SetKinematic(BodyId body, bool kinematic) {
    BodyRecord* b = impl->FindBody(body, "SetKinematic");
    if (!b) return;
    if (b->type == BodyType::STATIC) {
        Fail("SetKinematic", "a static body cannot become kinematic or dynamic");
        return;
    }
    BodyType wanted = kinematic ? BodyType::KINEMATIC : BodyType::DYNAMIC;
    if (b->type == wanted) return;
    // Must come before the type and the count change, because Wake and OthersMayWake go by both.
    // It also finds what rests on the body while its contacts still hold.
    impl->WakeAroundBody(*b);
    b->type = wanted;
    // Unsigned arithmetic wraps around, so adding size_t(-1) subtracts one: 3 becomes 2. The count
    // has to follow each change of type, or wake searches would be skipped wrongly.
    impl->dynamicBodies += kinematic ? size_t(-1) : 1u;
    btRigidBody& rb = *b->rigid;
    // The body starts its new role at rest. Neither the speed it had nor forces still waiting for
    // the step are carried over.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    rb.setInterpolationWorldTransform(rb.getWorldTransform()); // no velocity from before the switch
    impl->RebuildRigid(*b);
    impl->SyncOwnObjects(*b, true);
    impl->CleanBodyPairs(*b); // kinematic pairs follow other rules
}

bool PhysicsWorld::IsKinematic(BodyId body) const {
    return GetBodyType(body) == BodyType::KINEMATIC;
}

uint64_t PhysicsWorld::GetBodyUserId(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetBodyUserId");
    return b ? b->userId : 0;
}

void PhysicsWorld::SetBodyUserId(BodyId body, uint64_t userId) {
    if (BodyRecord* b = impl->FindBody(body, "SetBodyUserId")) b->userId = userId;
}

float PhysicsWorld::GetMass(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetMass");
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId body, float mass) {
    BodyRecord* b = impl->FindBody(body, "SetMass");
    if (!b) return;
    if (!Finite(mass) || mass <= 0) {
        Fail("SetMass", "mass must be positive, got ", mass);
        return;
    }
    b->mass = mass;
    // The inertia grows with the mass and is worked out again with it. A kinematic body only
    // stores the value here and uses it once it becomes dynamic.
    if (b->rigid) impl->ApplyMotionType(*b);
    Impl::Wake(*b);
}

// The body's origin also serves as its centre of mass, wherever its colliders sit, so this is the
// point it turns about.
Vector3 PhysicsWorld::GetPosition(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetPosition");
    return b ? FromBt(b->Pose().getOrigin()) : Vector3::Zero();
}

Quaternion PhysicsWorld::GetRotation(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetRotation");
    return b ? FromBt(b->Pose().getRotation()) : Quaternion::Identity();
}

void PhysicsWorld::SetPose(BodyId body, Vector3 position, Quaternion rotation) {
    BodyRecord* b = impl->FindBody(body, "SetPose");
    if (!b) return;
    if (!Finite(position) || !UsableRotation(rotation)) {
        Fail("SetPose", "position and rotation must be finite");
        return;
    }
    // Passing false lets a kinematic body travel to the new pose: the next step gives it the
    // matching velocity, with which it pushes what it meets. Teleport passes true to avoid that.
    impl->SetPose(*b, MakeTransform(position, rotation), false);
}

void PhysicsWorld::SetPosition(BodyId body, Vector3 position) {
    BodyRecord* b = impl->FindBody(body, "SetPosition");
    // Goes through SetPose with the current rotation. Changing position and rotation by two calls
    // refreshes the bounds and wakes neighbours twice, where one SetPose does it once.
    if (b) SetPose(body, position, FromBt(b->Pose().getRotation()));
}

void PhysicsWorld::SetRotation(BodyId body, Quaternion rotation) {
    BodyRecord* b = impl->FindBody(body, "SetRotation");
    if (b) SetPose(body, FromBt(b->Pose().getOrigin()), rotation);
}

void PhysicsWorld::Teleport(BodyId body, Vector3 position, Quaternion rotation) {
    BodyRecord* b = impl->FindBody(body, "Teleport");
    if (!b) return;
    if (!Finite(position) || !UsableRotation(rotation)) {
        Fail("Teleport", "position and rotation must be finite");
        return;
    }
    impl->SetPose(*b, MakeTransform(position, rotation), true);
}

// For a kinematic body this is the velocity the last step derived from its poses. Static bodies
// and dead handles give zero.
Vector3 PhysicsWorld::GetLinearVelocity(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetLinearVelocity");
    return b && b->rigid ? FromBt(b->rigid->getLinearVelocity()) : Vector3::Zero();
}

void PhysicsWorld::SetLinearVelocity(BodyId body, Vector3 velocity) {
    if (!Finite(velocity)) {
        Fail("SetLinearVelocity", "velocity must be finite");
        return;
    }
    if (BodyRecord* b = impl->FindDynamic(body, "SetLinearVelocity")) {
        Impl::Wake(*b);
        b->rigid->setLinearVelocity(ToBt(velocity));
    }
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetAngularVelocity");
    return b && b->rigid ? FromBt(b->rigid->getAngularVelocity()) : Vector3::Zero();
}

void PhysicsWorld::SetAngularVelocity(BodyId body, Vector3 velocity) {
    if (!Finite(velocity)) {
        Fail("SetAngularVelocity", "velocity must be finite");
        return;
    }
    if (BodyRecord* b = impl->FindDynamic(body, "SetAngularVelocity")) {
        Impl::Wake(*b);
        // Masked at once, so GetAngularVelocity does not report a turn about a frozen axis.
        b->rigid->setAngularVelocity(ToBt(velocity) * b->rigid->getAngularFactor());
    }
}

bool PhysicsWorld::GetUseGravity(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetUseGravity");
    return b && b->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId body, bool useGravity) {
    BodyRecord* b = impl->FindBody(body, "SetUseGravity");
    if (!b || b->useGravity == useGravity) return;
    b->useGravity = useGravity;
    // The flag is read when the next step prepares the bodies, and a body at rest would not react
    // to it while asleep.
    Impl::Wake(*b);
}

bool PhysicsWorld::GetDetectCollisions(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetDetectCollisions");
    return b && b->detectCollisions;
}

void PhysicsWorld::SetDetectCollisions(BodyId body, bool detect) {
    BodyRecord* b = impl->FindBody(body, "SetDetectCollisions");
    if (!b || b->detectCollisions == detect) return;
    // Looks around while the old contacts still count. A body asleep on top of this one would
    // otherwise stay in the air once the two no longer touch.
    impl->WakeAroundBody(*b);
    b->detectCollisions = detect;
    // The old contacts go at once, and the tracker reports their exits at the end of the next
    // step.
    impl->CleanBodyPairs(*b);
}

ConstraintMask PhysicsWorld::GetConstraints(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetConstraints");
    return b ? b->constraints : 0;
}

void PhysicsWorld::SetConstraints(BodyId body, ConstraintMask constraints) {
    BodyRecord* b = impl->FindBody(body, "SetConstraints");
    if (!b) return;
    b->constraints = constraints & ConstraintMask(BodyConstraint::FREEZE_ALL);
    if (b->rigid) impl->ApplyConstraints(*b);
    Impl::Wake(*b);
}

float PhysicsWorld::GetDrag(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetDrag");
    return b ? b->drag : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId body, float drag) {
    BodyRecord* b = impl->FindBody(body, "SetDrag");
    if (!b) return;
    if (!Finite(drag) || drag < 0) {
        Fail("SetDrag", "drag must be a non-negative number, got ", drag);
        return;
    }
    // Nobody is woken: a sleeping body has no speed that drag could change.
    b->drag = drag;
}

float PhysicsWorld::GetAngularDrag(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetAngularDrag");
    return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId body, float angularDrag) {
    BodyRecord* b = impl->FindBody(body, "SetAngularDrag");
    if (!b) return;
    if (!Finite(angularDrag) || angularDrag < 0) {
        Fail("SetAngularDrag", "drag must be a non-negative number, got ", angularDrag);
        return;
    }
    b->angularDrag = angularDrag;
}

void PhysicsWorld::AddForce(BodyId body, Vector3 force, ForceMode mode) {
    if (!Finite(force)) {
        Fail("AddForce", "force must be finite");
        return;
    }
    if (BodyRecord* b = impl->FindDynamic(body, "AddForce")) impl->AddForce(*b, ToBt(force), mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId body, Vector3 force, Vector3 point, ForceMode mode) {
    if (!Finite(force) || !Finite(point)) {
        Fail("AddForceAtPosition", "force and point must be finite");
        return;
    }
    BodyRecord* b = impl->FindDynamic(body, "AddForceAtPosition");
    if (!b) return;
    Impl::Wake(*b);
    btRigidBody& rb = *b->rigid;
    btVector3 f = ToBt(force);
    // The library wants the point relative to the centre of mass. A force of 10 along z at an arm
    // of 2 along x turns the body with arm × force, a torque of 20 about negative y.
    btVector3 arm = ToBt(point) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::FORCE:
        rb.applyForce(f, arm);
        break;
    case ForceMode::ACCELERATION:
        rb.applyForce(f * b->mass, arm);
        break;
    case ForceMode::IMPULSE:
        rb.applyImpulse(f, arm);
        break;
    case ForceMode::VELOCITY_CHANGE:
        // As an impulse of mass × velocity the centre gains just the given velocity, and the arm
        // adds the spin that belongs to it.
        rb.applyImpulse(f * b->mass, arm);
        break;
    }
}

void PhysicsWorld::AddTorque(BodyId body, Vector3 torque, ForceMode mode) {
    if (!Finite(torque)) {
        Fail("AddTorque", "torque must be finite");
        return;
    }
    BodyRecord* b = impl->FindDynamic(body, "AddTorque");
    if (!b) return;
    Impl::Wake(*b);
    btRigidBody& rb = *b->rigid;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::FORCE:
        rb.applyTorque(t);
        break;
    case ForceMode::IMPULSE:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::ACCELERATION: {
        // Angular acceleration whatever the inertia: torque = inertia × acceleration.
        btMatrix3x3 invInertia = rb.getInvInertiaTensorWorld();
        // For an inertia of 10 about each axis the inverse has a determinant of 0.001 and is
        // easily turned back. At 1e-12 or below the result would be useless, so no torque is
        // applied.
        if (std::fabs(invInertia.determinant()) > 1e-12f) rb.applyTorque(invInertia.inverse() * t);
        break;
    }
    case ForceMode::VELOCITY_CHANGE:
        rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
        break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyId body, float force, Vector3 centre, float radius, float upModifier,
                                     ForceMode mode) {
    if (!Finite(force) || !Finite(centre) || !Finite(upModifier) || !Finite(radius) || radius <= 0) {
        Fail("AddExplosionForce", "force, centre and up modifier must be finite and the radius positive");
        return;
    }
    BodyRecord* b = impl->FindDynamic(body, "AddExplosionForce");
    if (!b) return;
    Vector3 position = FromBt(b->rigid->getCenterOfMassPosition());
    float distance = Vector3::Distance(position, centre);
    // The push falls evenly from full force at the centre to nothing at the radius, so from there
    // on the body is left alone and not even woken.
    if (distance >= radius) return;
    // Only the direction uses the lowered centre; the strength goes by the true distance. A body 3
    // to the side, with a modifier of 4, is pushed along (3 sideways, 4 up) / 5. With a radius of
    // 6 and a force of 100 the strength is 50, so it gets 30 sideways and 40 up.
    Vector3 direction = (position - (centre - Vector3::Up() * upModifier)).Normalized();
    // A body exactly at the lowered centre has no direction to be pushed in and goes straight up.
    if (direction == Vector3::Zero()) direction = Vector3::Up();
    impl->AddForce(*b, ToBt(direction * (force * (1.0f - distance / radius))), mode);
}

void PhysicsWorld::SetConstantForce(BodyId body, Vector3 force) {
    if (!Finite(force)) {
        Fail("SetConstantForce", "force must be finite");
        return;
    }
    BodyRecord* b = impl->FindBody(body, "SetConstantForce");
    if (!b) return;
    // A force acts on a sleeper only once it is awake; clearing a force that was never there is no news.
    if (!(force == Vector3::Zero() && b->constantForce == Vector3::Zero())) Impl::Wake(*b);
    // Stored for a body of any type but applied only while it is dynamic, so a force set on a
    // kinematic body begins to act after the switch.
    b->constantForce = force;
}

Vector3 PhysicsWorld::GetConstantForce(BodyId body) const {
    BodyRecord* b = impl->FindBody(body, "GetConstantForce");
    return b ? b->constantForce : Vector3::Zero();
}

// ---- Colliders ----

ColliderId PhysicsWorld::AddCollider(BodyId body, const ColliderDesc& desc) {
    BodyRecord* b = impl->FindBody(body, "AddCollider");
    if (!b) return {};
    std::string problem = PhysicsDetail::ValidateCollider(desc);
    // Later checks run only while no problem was found, so the first one is the one reported.
    if (problem.empty() && !UsableRotation(desc.localRotation))
        problem = "local rotation must be finite and non-zero";
    if (problem.empty() && desc.shape == ShapeType::MESH && b->type != BodyType::STATIC)
        problem = "triangle meshes can only be attached to static bodies";
    if (!problem.empty()) {
        Fail("AddCollider", problem);
        return {};
    }
    Impl& w = *impl;
    auto record = std::make_unique<ColliderRecord>();
    ColliderRecord& c = *record;
    c.desc = desc;
    // The copied description holds the rotation as given; this normalises it and fills the cached
    // transform, which Place needs.
    c.SetLocalPose(desc.localPosition, desc.localRotation);
    c.serial = w.nextColliderSerial++;
    c.body = b;
    c.shape = PhysicsDetail::BuildShape(c.desc);
    c.shape->shape->setUserPointer(&c);
    c.id = w.colliders.Insert(std::move(record));
    // The collider must be in the body's list before Place runs, because RebuildRigid builds the
    // compound from that list.
    b->colliders.push_back(&c);
    w.Place(c); // wakes what the new shape reaches
    return c.id;
}

void PhysicsWorld::RemoveCollider(ColliderId collider) {
    ColliderRecord* c = impl->FindCollider(collider, "RemoveCollider");
    if (!c) return;
    BodyRecord& b = *c->body;
    impl->WakeAroundCollider(*c);
    impl->RemoveOwnObject(*c);
    // Taken off the list before the rebuild, which would otherwise put the collider back into the
    // compound. It is found for certain, as AddCollider entered it.
    b.colliders.erase(std::find(b.colliders.begin(), b.colliders.end(), c));
    // The rebuild takes the shape out of the library's hands, so it has to precede the removal
    // that frees the record and the shape with it.
    if (c->inCompound) impl->RebuildRigid(b);
    impl->colliders.Remove(collider);
}

bool PhysicsWorld::IsValid(ColliderId collider) const {
    return impl->colliders.Get(collider) != nullptr;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetColliderBody");
    return c ? c->body->id : BodyId{};
}

ShapeType PhysicsWorld::GetShapeType(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetShapeType");
    return c ? c->desc.shape : ShapeType::BOX;
}

uint64_t PhysicsWorld::GetColliderUserId(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetColliderUserId");
    return c ? c->desc.userId : 0;
}

void PhysicsWorld::SetColliderUserId(ColliderId collider, uint64_t userId) {
    if (ColliderRecord* c = impl->FindCollider(collider, "SetColliderUserId")) c->desc.userId = userId;
}

int32_t PhysicsWorld::GetColliderLayer(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetColliderLayer");
    return c ? c->desc.layer : 0;
}

void PhysicsWorld::SetColliderLayer(ColliderId collider, int32_t layer) {
    ColliderRecord* c = impl->FindCollider(collider, "SetColliderLayer");
    if (!c) return;
    if (!CollisionLayers::IsValidLayer(layer)) {
        Fail("SetColliderLayer", "layer ", layer, " is outside 0-31");
        return;
    }
    if (c->desc.layer == layer) return;
    // Done under the old layer, so that bodies asleep against this collider get to notice when
    // they no longer touch it.
    impl->WakeAroundCollider(*c);
    c->desc.layer = layer;
    // A compound child shares the pairs of its rigid body. A disabled collider on a static body
    // has neither object, and CleanPairs accepts the null.
    impl->CleanPairs(c->object ? c->object.get() : c->body->rigid.get());
}

bool PhysicsWorld::IsColliderEnabled(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "IsColliderEnabled");
    return c && c->desc.enabled;
}

void PhysicsWorld::SetColliderEnabled(ColliderId collider, bool enabled) {
    ColliderRecord* c = impl->FindCollider(collider, "SetColliderEnabled");
    if (!c || c->desc.enabled == enabled) return;
    c->desc.enabled = enabled;
    // Place reads the new flag for where the collider belongs and `inCompound` for where it was,
    // so the flag has to be set first.
    impl->Place(*c);
}

bool PhysicsWorld::IsColliderTrigger(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "IsColliderTrigger");
    return c && c->desc.isTrigger;
}

void PhysicsWorld::SetColliderTrigger(ColliderId collider, bool trigger) {
    ColliderRecord* c = impl->FindCollider(collider, "SetColliderTrigger");
    if (!c || c->desc.isTrigger == trigger) return;
    c->desc.isTrigger = trigger;
    // On a moving body the collider changes between compound child and own object. On a static
    // body it has its own object either way, and that is made again with the other response flag.
    impl->Place(*c);
}

void PhysicsWorld::SetColliderLocalPose(ColliderId collider, Vector3 localPosition,
                                        Quaternion localRotation) {
    ColliderRecord* c = impl->FindCollider(collider, "SetColliderLocalPose");
    if (!c) return;
    if (!Finite(localPosition) || !UsableRotation(localRotation)) {
        Fail("SetColliderLocalPose", "local position and rotation must be finite");
        return;
    }
    impl->WakeAroundCollider(*c);
    c->SetLocalPose(localPosition, localRotation);
    // Only this collider moved on its body: the body's other objects stay where they are.
    if (c->object) impl->SyncOwnObject(*c, c->body->Pose(), true);
    // The whole body is rebuilt: moving a child changes the inertia, and may decide whether a lone
    // collider can be used without a compound.
    if (c->inCompound) impl->RebuildRigid(*c->body);
    impl->WakeAroundCollider(*c);
}

Vector3 PhysicsWorld::GetColliderScale(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetColliderScale");
    return c ? c->desc.scale : Vector3::One();
}

void PhysicsWorld::SetColliderScale(ColliderId collider, Vector3 scale) {
    ColliderRecord* c = impl->FindCollider(collider, "SetColliderScale");
    if (!c) return;
    if (!Finite(scale)) {
        Fail("SetColliderScale", "scale must be finite");
        return;
    }
    // An unchanged scale costs nothing. Otherwise the shape is built anew from the description,
    // where scale and sizes are kept apart, so repeated scaling does not add up.
    if (c->desc.scale == scale) return;
    c->desc.scale = scale;
    impl->ShapeChanged(*c);
}

Vector3 PhysicsWorld::GetBoxSize(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetBoxSize");
    // Gives the size before scaling. Zero stands for a dead handle or a collider that is not a
    // box.
    return c && c->desc.shape == ShapeType::BOX ? c->desc.halfExtents * 2.0f : Vector3::Zero();
}

void PhysicsWorld::SetBoxSize(ColliderId collider, Vector3 size) {
    ColliderRecord* c = impl->FindCollider(collider, "SetBoxSize");
    if (!c) return;
    if (c->desc.shape != ShapeType::BOX) {
        Fail("SetBoxSize", "the collider is not a box");
        return;
    }
    if (!Finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0) {
        Fail("SetBoxSize", "box size must be positive");
        return;
    }
    // The description stores half sizes: a box 2 wide is kept as 1.
    c->desc.halfExtents = size * 0.5f;
    impl->ShapeChanged(*c);
}

float PhysicsWorld::GetRadius(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetRadius");
    if (!c || (c->desc.shape != ShapeType::SPHERE && c->desc.shape != ShapeType::CAPSULE)) return 0.0f;
    return c->desc.radius;
}

void PhysicsWorld::SetRadius(ColliderId collider, float radius) {
    ColliderRecord* c = impl->FindCollider(collider, "SetRadius");
    if (!c) return;
    if (c->desc.shape != ShapeType::SPHERE && c->desc.shape != ShapeType::CAPSULE) {
        Fail("SetRadius", "the collider is neither a sphere nor a capsule");
        return;
    }
    if (!Finite(radius) || radius <= 0) {
        Fail("SetRadius", "radius must be positive");
        return;
    }
    // Serves spheres and capsules alike. The other sizes in the description stay, so a capsule
    // keeps its height value.
    c->desc.radius = radius;
    impl->ShapeChanged(*c);
}

float PhysicsWorld::GetCapsuleHeight(ColliderId collider) const {
    ColliderRecord* c = impl->FindCollider(collider, "GetCapsuleHeight");
    return c && c->desc.shape == ShapeType::CAPSULE ? c->desc.height : 0.0f;
}

void PhysicsWorld::SetCapsuleHeight(ColliderId collider, float height) {
    ColliderRecord* c = impl->FindCollider(collider, "SetCapsuleHeight");
    if (!c) return;
    if (c->desc.shape != ShapeType::CAPSULE) {
        Fail("SetCapsuleHeight", "the collider is not a capsule");
        return;
    }
    if (!Finite(height) || height < 0) {
        Fail("SetCapsuleHeight", "height must not be negative");
        return;
    }
    c->desc.height = height;
    impl->ShapeChanged(*c);
}

// ---- Queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                LayerMask mask, bool includeTriggers) const {
    Vector3 dir;
    if (!impl->RayInput("Raycast", origin, direction, maxDistance, dir)) return std::nullopt;
    // RayInput has already cut `maxDistance` in place, so this end point belongs to the same
    // length that MakeHit multiplies the fraction by.
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    std::optional<RaycastHit> best;
    // The library only offers hits nearer than the best so far.
    auto onHit = [&](const ColliderRecord& c, float fraction, const btVector3& normal) {
        best = impl->MakeHit(c, fraction, normal, origin, dir, maxDistance);
    };
    Impl::RayCollector<decltype(onHit)> callback({mask, includeTriggers}, from, to, onHit, true);
    impl->world->rayTest(from, to, callback);
    return best;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 LayerMask mask, bool includeTriggers) const {
    Vector3 dir;
    if (!impl->RayInput("RaycastAll", origin, direction, maxDistance, dir)) return {};
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    // The serial tells whether a collider was hit before and settles the order of equal distances;
    // the caller gets only the hit.
    struct Found {
        uint64_t serial;
        RaycastHit hit;
    };
    std::vector<Found> found;
    auto onHit = [&](const ColliderRecord& c, float fraction, const btVector3& normal) {
        RaycastHit h = impl->MakeHit(c, fraction, normal, origin, dir, maxDistance);
        // One hit per collider (a mesh can be crossed several times): the nearest.
        for (Found& f : found)
            if (f.serial == c.serial) {
                if (h.distance < f.hit.distance) f.hit = h;
                return;
            }
        found.push_back({c.serial, h});
    };
    Impl::RayCollector<decltype(onHit)> callback({mask, includeTriggers}, from, to, onHit, false);
    impl->world->rayTest(from, to, callback);
    // The library reports hits in the order of its own search, not by distance. Colliders hit at
    // the same distance come in creation order, so the result can be repeated.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.serial < b.serial;
    });
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (const Found& f : found)
        hits.push_back(f.hit);
    return hits;
}

// ---- Joints ----

JointId PhysicsWorld::AddJoint(const JointDesc& desc) {
    const char* where = "AddJoint";
    BodyRecord* a = impl->FindBody(desc.bodyA, where);
    if (!a) return {};
    // A null handle is a joint to the world and is allowed, while a handle that names a body no
    // longer there is an error.
    BodyRecord* b = desc.bodyB.IsNull() ? nullptr : impl->FindBody(desc.bodyB, where);
    if (!desc.bodyB.IsNull() && !b) return {};
    // Puts a moving body into `a` if there is one. A static body joined to the world leaves `a`
    // null after the swap, which the next test catches.
    if (!a->rigid) std::swap(a, b);
    if (!a || !a->rigid) {
        Fail(where, "at least one joined body must be dynamic or kinematic");
        return {};
    }
    if (a == b) {
        Fail(where, "a body cannot be joined to itself");
        return {};
    }
    if (!Finite(desc.anchor) || !Finite(desc.twistAxis) || !Finite(desc.swingLimitDeg) ||
        !Finite(desc.twistLimitDeg)) {
        Fail(where, "anchor, axis and limits must be finite");
        return {};
    }
    btRigidBody& ra = *a->rigid;
    // A static or missing partner is the world itself.
    bool partnerMoves = b && b->rigid;
    btRigidBody& rb = partnerMoves ? *b->rigid : btTypedConstraint::getFixedBody();
    // The library's fixed body sits at the origin unturned, so with it the partner's frame is
    // simply given in world space. That holds for a static partner too, whose joint therefore does
    // not follow when the static body is moved.
    btTransform partnerPose = partnerMoves ? b->rigid->getWorldTransform() : btTransform::getIdentity();
    btVector3 anchor = ToBt(desc.anchor);

    std::unique_ptr<btTypedConstraint> constraint;
    if (desc.type == JointType::CONE_TWIST) {
        Vector3 axis = desc.twistAxis.Normalized();
        if (axis == Vector3::Zero()) axis = Vector3::Up();
        // The library twists about the frame's x axis.
        btTransform frame(shortestArcQuat(btVector3(1, 0, 0), ToBt(axis)), anchor);
        // Both arguments describe the same world frame, each in the space of its own body. The
        // joint thus starts without strain, and the limits count from the pose at creation.
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, ra.getWorldTransform().inverse() * frame,
                                                            partnerPose.inverse() * frame);
        float swing = std::clamp(desc.swingLimitDeg, 0.0f, 180.0f) * SIMD_RADS_PER_DEG;
        float twist = std::clamp(desc.twistLimitDeg, 0.0f, 180.0f) * SIMD_RADS_PER_DEG;
        // The same swing in both directions makes the cone round. Limits outside 0 to 180 degrees
        // were cut before: 200 is taken as 180.
        cone->setLimit(swing, swing, twist);
        constraint = std::move(cone);
    } else if (desc.type == JointType::POINT) {
        // The anchor is kept in each body's own space: for an unturned body at x = 2, an anchor at
        // x = 5 is stored as 3.
        constraint = std::make_unique<btPoint2PointConstraint>(
            ra, rb, ra.getWorldTransform().inverse() * anchor, partnerPose.inverse() * anchor);
    } else {
        Fail(where, "unknown joint type ", int32_t(desc.type));
        return {};
    }
    // The library's argument switches collisions between the joined bodies off, the opposite of
    // `collideConnected`. The world keeps a plain pointer; the record made below owns the
    // constraint.
    impl->world->addConstraint(constraint.get(), !desc.collideConnected);
    Impl::Wake(*a);
    if (b) Impl::Wake(*b);
    auto record = std::make_unique<JointRecord>();
    // The handles are stored as given, not as swapped above. DestroyBody and RemoveJoint treat
    // both sides alike, so the order does not matter to them.
    record->bodyA = desc.bodyA;
    record->bodyB = desc.bodyB;
    record->constraint = std::move(constraint);
    JointRecord& j = *record;
    j.id = impl->joints.Insert(std::move(record));
    return j.id;
}

void PhysicsWorld::RemoveJoint(JointId joint) {
    // Checked here for the error message, as the inner RemoveJoint passes over unknown joints in
    // silence.
    if (!impl->joints.Get(joint)) {
        Fail("RemoveJoint", "no joint for handle ", joint.slot, ":", joint.generation);
        return;
    }
    impl->RemoveJoint(joint);
}

bool PhysicsWorld::IsValid(JointId joint) const {
    return impl->joints.Get(joint) != nullptr;
}

} // namespace Engine
