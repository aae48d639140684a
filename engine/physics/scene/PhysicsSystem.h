// The physics of the running scenes: owns the world, keeps Rigidbody and Collider components in step
// with it and hands contacts to components. Added once by the game's start-up (and by tests):
//   runtime.AddSystem(std::make_unique<PhysicsSystem>());
// Game code reaches it through the Physics facade (Physics.h). Main thread only.
//
// Each fixed step, after the components' FixedUpdate: kinematic bodies and moved scenery take their poses
// from their transforms, dynamic bodies whose transform was written since the last step are teleported
// (keeping their velocity), the world steps, dynamic bodies write their poses back, then the step's
// contacts are delivered: for each touching pair in the world's order, first to the components of the
// collider created first, then to the other side's; a collider on a child of a Rigidbody also tells the
// components of the Rigidbody's object. Trigger stays follow, in registration order of the pairs.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Collider;
struct Collision;
class RagdollController;
class Rigidbody;
class Resources;

// A ray hit resolved to components. The pointers are valid until objects are destroyed.
struct RayHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body; null for static scenery
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    SceneObject* GetSceneObject() const;
    Transform* GetTransform() const;
};

class PhysicsSystem : public RuntimeSystem {
public:
    static constexpr const char* LAYERS_FILE = "Physics/layers";

    // Reads the layer names and matrix from the content file `layersFile` of the current runtime,
    // or starts with the default layers when there is none.
    explicit PhysicsSystem(const PhysicsSettings& settings = {}, std::string layersFile = LAYERS_FILE);
    ~PhysicsSystem() override;

    // The physics system of the current runtime, or null when none was added.
    static PhysicsSystem* Current();

    PhysicsWorld& GetWorld() { return world; }
    const PhysicsWorld& GetWorld() const { return world; }

    // Brings the world in line with transforms written since the last step. The step does this itself;
    // ray casts call it so that they see objects moved this frame.
    void SyncTransforms();

    // Queries: nearest hit, or every hit nearest first.
    bool Raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance = INFINITE_DISTANCE,
                 LayerMask mask = ALL_LAYERS, bool includeTriggers = true);
    std::vector<RayHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                                   LayerMask mask = ALL_LAYERS, bool includeTriggers = true);

    // Number of touching pairs being tracked (for tests and the debug console).
    size_t TouchingCount() const { return touching.size(); }

    // RuntimeSystem
    void FixedStep(float dt) override;
    void ObjectDestroyed(SceneObject& object) override;

    // Called by the components as they are enabled and disabled ----------------------------------------
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    // Exits go to everything the collider touches; the collider's own side is not called.
    void RemoveCollider(Collider& collider);
    // Rebuilds the collider in the world after its trigger flag, centre or shape changed.
    void RefreshCollider(Collider& collider);
    // A limp ragdoll takes over the shapes of its bone colliders, and gives them back.
    void LendToRagdoll(Collider& collider);
    void ReturnFromRagdoll(Collider& collider);
    void AddRagdoll(RagdollController& ragdoll);
    void RemoveRagdoll(RagdollController& ragdoll);
    // The collider with this user id, or null (ragdoll bodies carry their bone collider's id).
    Collider* FindCollider(uint64_t userId) const;

private:
    struct PairKey {
        uint64_t low = 0, high = 0; // collider keys, low < high
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Touch {
        ContactEvent event;    // the latest, oriented as the world gave it
        uint64_t seenStep = 0; // the last step whose world events named this pair
    };
    enum class Phase : int32_t { ENTER = 0, STAY = 1, EXIT = 2 };

    // Registered components by key. Keys only grow, so appending keeps the list in key order
    // (registration order); contacts look their colliders up by binary search, which is far cheaper
    // than walking a tree for every event.
    template <class T> class KeyedList {
    public:
        struct Entry {
            uint64_t key = 0;
            Handle<T> handle;
        };
        T* Find(uint64_t key) const {
            auto it = LowerBound(key);
            return it != entries.end() && it->key == key ? it->handle.Get() : nullptr;
        }
        void Add(uint64_t key, T* value) { entries.push_back({key, value}); }
        void Remove(uint64_t key) {
            auto it = LowerBound(key);
            if (it != entries.end() && it->key == key) entries.erase(it);
        }
        // Drops the entries of components destroyed without unregistering.
        void DropDestroyed() {
            std::erase_if(entries, [](const Entry& e) { return !e.handle; });
        }
        std::vector<Entry>& Entries() { return entries; }
        const std::vector<Entry>& Entries() const { return entries; }

    private:
        typename std::vector<Entry>::const_iterator LowerBound(uint64_t key) const {
            return std::lower_bound(entries.begin(), entries.end(), key,
                                    [](const Entry& e, uint64_t k) { return e.key < k; });
        }
        std::vector<Entry> entries;
    };

    // One pair's events of a step, netted per component pair.
    struct Net {
        PairKey key;
        ContactEvent event;
        bool present = false;
        bool exited = false;
        bool merged = false; // folded into an earlier event of the same pair
    };

    void AdoptExisting();
    void PlaceCollider(Collider& collider);
    void UnplaceCollider(Collider& collider);
    // Where a collider sits relative to its body (or its own object for scenery), and with what scale.
    void MeasureCollider(const Collider& collider, const Rigidbody* body, Vector3& position,
                         Quaternion& rotation, Vector3& scale) const;
    Rigidbody* FindBodyFor(const Collider& collider) const;
    void ReattachUnder(SceneObject& root);
    void SyncColliders();
    void SyncBodies();
    void WriteBack();
    void DeliverContacts();
    void Deliver(Phase phase, const ContactEvent& event);
    void DeliverSide(Phase phase, bool trigger, Collider& own, Collider& other,
                     const ContactEvent& seenFromOwn);
    void ForgetContactsOf(Collider& collider);

    PhysicsWorld world;
    std::string layersFile;
    bool adopted = false;
    uint64_t nextKey = 1;
    KeyedList<Collider> colliders;
    KeyedList<Rigidbody> bodies;
    std::vector<Handle<RagdollController>> ragdolls;
    std::map<PairKey, Touch> touching;
    uint64_t stepCount = 0;
    // Kept between steps so that delivering contacts allocates nothing once warmed up.
    std::vector<Net> nets;
    std::vector<uint32_t> netOrder;
    std::vector<PairKey> staying;
    // One collision record per nesting level of deliveries (a callback may remove a collider, which
    // delivers exits from inside the outer delivery); each keeps its contact list's storage.
    std::vector<std::unique_ptr<Collision>> collisionPool;
    size_t collisionDepth = 0;
};

} // namespace Engine
