/*
 * Forwards ray casts, gravity and layer settings to the current PhysicsSystem, and reads layer
 * masks from JSON. The system is looked up again on each call, so no pointer to it is kept here.
 * Without one, casts find nothing and changes are dropped after a single logged error, while
 * reading gravity or layers quietly falls back to defaults.
 */
#include "engine/physics/scene/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/scene/PhysicsLayers.h"

namespace Engine {

namespace {

// Reported once: code that asks for physics without a running system is a start-up mistake, not a
// per-frame condition.
PhysicsSystem* Running(const char* what) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Shared by all callers: the first failing call is named in the log, and later ones stay
    // silent even if they are different functions.
    static bool reported = false;
    if (!system && !reported) {
        reported = true;
        Log::Error("Physics::", what,
                   ": no physics system is running; nothing is hit and changes are dropped");
    }
    return system;
}

const CollisionLayers& CurrentLayers() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) return system->GetWorld().Layers();
    // Built on first use and then kept. IgnoreLayerCollision does not reach this table, so it
    // stays at the defaults.
    static const CollisionLayers defaults = [] {
        CollisionLayers layers;
        PhysicsLayers::ApplyDefaults(layers);
        return layers;
    }();
    return defaults;
}

} // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
    return CurrentLayers().NameToLayer(name);
}

std::string LayerMask::LayerToName(int32_t layer) {
    return CurrentLayers().GetName(layer);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return CurrentLayers().GetMask(names);
}

bool FieldCodec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& ctx) {
    if (v.is_number_integer()) {
        // The value is cut to its low 32 bits, so -1 in the data becomes a mask with all bits set.
        out = LayerMask(uint32_t(v.get<int64_t>()));
        return true;
    }
    // A bad name reports an error and adds no bit, but reading goes on: an array with one known
    // and one unknown name still yields the known layer's bit, and Read returns true.
    auto bit = [&](const Json& name) -> uint32_t {
        if (!name.is_string()) {
            ctx.Error("expected a layer name, got " + name.dump());
            return 0;
        }
        int32_t layer = LayerMask::NameToLayer(name.get<std::string>());
        if (layer < 0) {
            ctx.Error("unknown layer '" + name.get<std::string>() + "'");
            return 0;
        }
        return 1u << layer;
    };
    if (v.is_string()) {
        out = bit(v);
        return true;
    }
    // Other JSON types return false and leave out untouched.
    if (!v.is_array()) return false;
    // Collected in a fresh mask, so the array replaces what out held before instead of adding to
    // it.
    LayerMask mask;
    for (const Json& name : v)
        mask |= bit(name);
    out = mask;
    return true;
}

namespace Physics {

Vector3 GetGravity() {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Uses Current() rather than Running(), so asking for gravity before start-up logs nothing and
    // does not use up the one error report.
    return system ? system->GetWorld().GetGravity() : PhysicsSettings{}.gravity;
}

void SetGravity(Vector3 gravity) {
    if (PhysicsSystem* system = Running("SetGravity")) system->GetWorld().SetGravity(gravity);
}

Collider* Raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance, LayerMask mask,
                  bool includeTriggers) {
    PhysicsSystem* system = Running("Raycast");
    if (!system || !system->Raycast(origin, direction, hit, maxDistance, mask, includeTriggers))
        return nullptr;
    // Callers should test the returned pointer to tell a hit from a miss, since this function does
    // not reset hit itself.
    return hit.collider;
}

Collider* Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                  bool includeTriggers) {
    RayHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

std::vector<RayHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                               bool includeTriggers) {
    PhysicsSystem* system = Running("RaycastAll");
    return system ? system->RaycastAll(origin, direction, maxDistance, mask, includeTriggers)
                  : std::vector<RayHit>{};
}

void IgnoreLayerCollision(int32_t a, int32_t b, bool ignore) {
    // The layer table records which pairs collide, the opposite of ignoring, hence the negation
    // here and in GetIgnoreLayerCollision.
    if (PhysicsSystem* system = Running("IgnoreLayerCollision"))
        system->GetWorld().Layers().SetCollides(a, b, !ignore);
}

bool GetIgnoreLayerCollision(int32_t a, int32_t b) {
    return !CurrentLayers().Collides(a, b);
}

} // namespace Physics
} // namespace Engine
