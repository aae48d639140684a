// One frame's worth of things to draw: {mesh, material, world matrix, layer}. The component layer fills it,
// the renderer culls and sorts it. Items point at meshes and materials that their owners keep alive for the
// frame; the list holds no ownership.
//
// A mesh renderer component, once per frame:  bounds = list.Add(*mesh, *materialSlot.Get(), localToWorld,
// layer); a camera component turns its transform into Camera::position/rotation and calls Renderer::Render
// with the list.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/render/Bounds.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 world;
    int32_t layer = 0;      // 0..31, tested against the camera's culling mask
    bool billboard = false; // turned to face the camera; position and scale come from `world`
    Bounds worldBounds;     // the mesh's local bounds through `world`
};

class DrawList {
public:
    // Adds a draw and returns its world bounds (what a renderer component reports as its bounds).
    const Bounds& Add(const Mesh& mesh, const Material& material, const Matrix4x4& world, int32_t layer = 0);
    // A sprite: the unit quad (1 × 1, facing -z) scaled by `world`, drawn with a SPRITE or any material.
    const Bounds& AddSprite(const Material& material, const Matrix4x4& world, bool billboard = false,
                            int32_t layer = 0);
    void Clear() { items.clear(); }
    void Reserve(size_t count) { items.reserve(count); }
    const std::vector<DrawItem>& Items() const { return items; }
    size_t Size() const { return items.size(); }

private:
    std::vector<DrawItem> items;
};

// Bounds of `mesh` through `world`; what DrawList::Add computes.
Bounds WorldBounds(const Mesh& mesh, const Matrix4x4& world);

// Upper 3x3 of the inverse transpose of `world`, column-major: what normals go through, so they stay
// perpendicular under non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& world);

// The quad every sprite is drawn with (CPU mesh made once per process).
const Mesh& SpriteQuad();

} // namespace Engine
