// Draw list filling and world bounds.
#include "engine/render/DrawList.h"

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <algorithm>

namespace Engine {

Bounds WorldBounds(const Mesh& mesh, const Matrix4x4& world) {
    return mesh.LocalBounds().Transformed(world);
}

const Bounds& DrawList::Add(const Mesh& mesh, const Material& material, const Matrix4x4& world,
                            int32_t layer) {
    DrawItem& item = items.emplace_back();
    item.mesh = &mesh;
    item.material = &material;
    item.world = world;
    item.layer = layer;
    item.worldBounds = WorldBounds(mesh, world);
    return item.worldBounds;
}

const Bounds& DrawList::AddSprite(const Material& material, const Matrix4x4& world, bool billboard,
                                  int32_t layer) {
    const Bounds& b = Add(SpriteQuad(), material, world, layer);
    DrawItem& item = items.back();
    item.billboard = billboard;
    if (billboard) {
        // It may turn any way: a cube around the centre that holds the quad in every orientation.
        Vector3 sx = world.MultiplyVector(Vector3::Right()), sy = world.MultiplyVector(Vector3::Up());
        float r = std::max(sx.Magnitude(), sy.Magnitude()) * 0.7072f;
        item.worldBounds = Bounds(world.MultiplyPoint3x4(Vector3::Zero()), Vector3::One() * (2.0f * r));
    }
    return billboard ? item.worldBounds : b;
}

const Mesh& SpriteQuad() {
    static const Mesh quad(Primitives::Quad(1.0f, 1.0f), "sprite quad");
    return quad;
}

} // namespace Engine
