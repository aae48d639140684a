/*
 * Keeps one 32-bit mask per layer as a symmetric matrix, beside a table of names. SetCollides
 * writes a pair into both rows, so a lookup from either side gives the same answer. A write that
 * changes a pair raises the revision, which the physics world compares before it steps. Layer
 * numbers out of range are refused, or answered with a neutral value.
 */
#include "engine/physics/CollisionLayers.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
const std::string EMPTY_NAME;
}

CollisionLayers::CollisionLayers() {
    matrix.fill(ALL_LAYERS);
    names[0] = "Default";
}

void CollisionLayers::SetName(int32_t layer, std::string name) {
    if (!IsValidLayer(layer)) {
        Log::Error("CollisionLayers::SetName: layer ", layer, " is outside 0-31");
        return;
    }
    names[size_t(layer)] = std::move(name);
}

const std::string& CollisionLayers::GetName(int32_t layer) const {
    return IsValidLayer(layer) ? names[size_t(layer)] : EMPTY_NAME;
}

int32_t CollisionLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty names, so an empty query would match the first of them.
    if (name.empty()) return -1;
    for (int32_t i = 0; i < COUNT; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

LayerMask CollisionLayers::GetMask(std::initializer_list<std::string_view> layerNames) const {
    LayerMask mask = 0;
    for (std::string_view name : layerNames) {
        int32_t layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("CollisionLayers::GetMask: no layer is named \"", name, "\"");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

void CollisionLayers::SetCollides(int32_t a, int32_t b, bool collides) {
    if (!IsValidLayer(a) || !IsValidLayer(b)) {
        Log::Error("CollisionLayers::SetCollides: layers ", a, " and ", b, " must be within 0-31");
        return;
    }
    // Returning here leaves the revision alone, so repeating a setting does not make the world
    // filter its pairs again.
    if (Collides(a, b) == collides) return;
    if (collides) {
        matrix[size_t(a)] |= 1u << b;
        matrix[size_t(b)] |= 1u << a;
    } else {
        matrix[size_t(a)] &= ~(1u << b);
        matrix[size_t(b)] &= ~(1u << a);
    }
    ++revision;
}

bool CollisionLayers::Collides(int32_t a, int32_t b) const {
    if (!IsValidLayer(a) || !IsValidLayer(b)) return false;
    // For a = 2 and b = 5 this reads bit 5 of row 2.
    return (matrix[size_t(a)] >> b) & 1u;
}

LayerMask CollisionLayers::CollisionMask(int32_t layer) const {
    return IsValidLayer(layer) ? matrix[size_t(layer)] : LayerMask{0};
}

} // namespace Engine
