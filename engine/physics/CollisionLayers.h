// The 32 named collision layers and the matrix of which layer pairs interact. Owned by the physics world;
// content fills in names and the matrix at start-up.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class CollisionLayers {
public:
    static constexpr int32_t COUNT = 32;

    // Layer 0 is named "Default"; every pair of layers interacts.
    CollisionLayers();

    static bool IsValidLayer(int32_t layer) { return layer >= 0 && layer < COUNT; }

    // Names
    void SetName(int32_t layer, std::string name);
    // Empty for unnamed or invalid layers.
    const std::string& GetName(int32_t layer) const;
    // -1 when no layer has this name.
    int32_t NameToLayer(std::string_view name) const;
    // Mask of the named layers; unknown names are reported and left out.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    // Matrix (symmetric): whether colliders on these layers touch and trigger each other.
    void SetCollides(int32_t a, int32_t b, bool collides);
    bool Collides(int32_t a, int32_t b) const;
    // Every layer that interacts with `layer`.
    LayerMask CollisionMask(int32_t layer) const;

    // Grows with every matrix change, so the world can tell when its pairs need filtering again.
    uint64_t Revision() const { return revision; }

private:
    std::array<std::string, COUNT> names;
    std::array<LayerMask, COUNT> matrix;
    uint64_t revision = 0;
};

} // namespace Engine
