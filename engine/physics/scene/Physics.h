// What game code calls for physics: gravity, ray casts resolved to colliders, and layer names and masks,
// all on the running physics system. Without one, queries find nothing and changes are reported.
//   RayHit hit;
//   if (Physics::Raycast(origin, Vector3::Down(), hit, 2.0f, groundLayer)) landedOn = hit.collider;
#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/scene/PhysicsSystem.h"

#include <vector>

namespace Engine {

namespace Physics {

Vector3 GetGravity();
// Applies from the next step on (the runner turns it sideways in wall walks and restores it).
void SetGravity(Vector3 gravity);

// Nearest collider along the ray within maxDistance on the layers in `mask`, or null. Triggers count
// unless told otherwise; a ray starting inside a collider does not report it.
Collider* Raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance = INFINITE_DISTANCE,
                  LayerMask mask = ALL_LAYERS, bool includeTriggers = true);
Collider* Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                  LayerMask mask = ALL_LAYERS, bool includeTriggers = true);
// Every hit along the ray, nearest first.
std::vector<RayHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                               LayerMask mask = ALL_LAYERS, bool includeTriggers = true);

// Layer matrix: whether colliders on the two layers stop touching (and triggering) each other.
void IgnoreLayerCollision(int32_t a, int32_t b, bool ignore = true);
bool GetIgnoreLayerCollision(int32_t a, int32_t b);

} // namespace Physics

// Layer masks in data: a number, a layer name, or a list of layer names ("groundLayer": ["Ground"]).
template <> struct FieldCodec<LayerMask> {
    static bool Read(const Json& v, LayerMask& out, LoadContext& ctx);
};

} // namespace Engine
