// Draw list filling and world bounds.
#include "engine/render/DrawList.h"

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Fills the list of things to draw and gives each entry a box in world space. Add pushes one item,
// boxes it through this helper and hands back a reference to the stored box; AddSprite goes
// through Add with one shared quad and then adjusts the same item for billboards. The returned
// references point into the list's vector, so copy the box before the next add or clear, which may
// invalidate it. NormalMatrix stands apart from the list: it is pure arithmetic on a matrix.
Bounds WorldBounds(const Mesh& mesh, const Matrix4x4& world) {
    return mesh.LocalBounds().Transformed(world);
}

// The item keeps the addresses of the mesh and material but its own copy of the matrix, so
// changing the caller's matrix afterwards does not move the draw.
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
    // Add computes the box of the unturned quad, and b refers to that box inside the item just
    // pushed. Nothing else is pushed here, so b and items.back() name the same item until the
    // return.
    const Bounds& b = Add(SpriteQuad(), material, world, layer);
    DrawItem& item = items.back();
    item.billboard = billboard;
    if (billboard) {
        // It may turn any way: a cube around the centre that holds the quad in every orientation.
        Vector3 sx = world.MultiplyVector(Vector3::Right()), sy = world.MultiplyVector(Vector3::Up());
        // Half the diagonal of a unit square is about 0.70711, rounded up here so the cube is
        // never too tight. With axis lengths 2 and 1, r is 1.4144 and the cube's edge 2.8288,
        // while the quad's real half diagonal is about 1.118.
        float r = std::max(sx.Magnitude(), sy.Magnitude()) * 0.7072f;
        // Transforming the origin yields the matrix's translation, so the cube is centred where
        // the sprite stands.
        item.worldBounds = Bounds(world.MultiplyPoint3x4(Vector3::Zero()), Vector3::One() * (2.0f * r));
    }
    return billboard ? item.worldBounds : b;
}

// The nine letters a to i are the upper 3x3 read row by row, with the column as first index of
// m.m. The capitals are their cofactors, signs included. Scaling by (2, 1, 1) gives A = 1, E = 2,
// I = 2 and a determinant of 2, so the diagonal of the result is 0.5, 1, 1.
std::array<float, 9> NormalMatrix(const Matrix4x4& m) {
    float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
    float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A matrix flattened along an axis has determinant 0 and no inverse. All nine results then
    // become 0 instead of infinities or NaNs.
    float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix over the determinant; stored column-major.
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

const Mesh& SpriteQuad() {
    // Built on the first call and then kept, so the address that draw items store stays the same
    // from frame to frame.
    static const Mesh quad(Primitives::Quad(1.0f, 1.0f), "sprite quad");
    return quad;
}

} // namespace Engine
