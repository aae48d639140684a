// Layer names and the collision matrix as content describes them ("Physics/layers.json"):
//   { "layers": ["Default", "Ground", "Player", ...],          // index = layer number, "" unnamed
//     "ignoreCollisions": [["Ragdoll", "Player"], ["UI", "*"]] } // "*": every layer
// Used by the physics system at start; bad entries are logged with the file and place and skipped.
#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/CollisionLayers.h"

#include <string>

namespace Engine {

class Resources;

namespace PhysicsLayers {

// The layers the game's scenes rely on, with their matrix; what a missing or broken file leaves.
void ApplyDefaults(CollisionLayers& layers);
// Replaces names and matrix with the file's; false (logged) when the document is unusable as a whole,
// in which case the layers are left untouched.
bool Apply(const Json& document, const std::string& file, CollisionLayers& layers);
// Reads "<path>.json" from content and applies it over the defaults.
void Load(Resources& resources, const std::string& path, CollisionLayers& layers);

} // namespace PhysicsLayers
} // namespace Engine
