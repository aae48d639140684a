/*
 * Checks a collider description and turns it into a Bullet shape with the scale already worked
 * into its sizes. ValidateCollider returns the first problem it finds as text, and BuildShape
 * relies on that check having passed, since it does not look at mesh indices or finite values
 * again. For a mesh, the returned storage also owns the arrays that the shape reads, so it must
 * live as long as the shape is in use.
 */
#include "engine/physics/detail/ShapeFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::PhysicsDetail {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The sign is dropped first, so a mirrored scale still gives a positive size: -2 becomes 2, and 0
// becomes MIN_SHAPE_SIZE.
float Size(float v) {
    return std::max(std::fabs(v), MIN_SHAPE_SIZE);
}

// Bullet keeps a collision margin inside boxes; it must stay below the smallest half extent.
void FitMargin(btConvexInternalShape& shape, float smallestHalfExtent) {
    // A half extent of 0.5 keeps the 0.04 cap, while one of 0.02 gets a margin of 0.01.
    shape.setMargin(std::min(0.04f, smallestHalfExtent * 0.5f));
}

} // namespace

std::string ValidateCollider(const ColliderDesc& desc) {
    if (!Finite(desc.scale)) return "scale is not finite";
    if (!Finite(desc.localPosition)) return "local position is not finite";
    // A layer is used as a bit position in a 32-bit mask, which leaves room for 32 of them.
    if (desc.layer < 0 || desc.layer > 31) return "layer " + std::to_string(desc.layer) + " is outside 0-31";
    switch (desc.shape) {
    case ShapeType::BOX:
        // The finite test is needed beside the comparisons: NaN <= 0 is false, so NaN would
        // otherwise pass as positive.
        if (!Finite(desc.halfExtents) || desc.halfExtents.x <= 0 || desc.halfExtents.y <= 0 ||
            desc.halfExtents.z <= 0)
            return "box half extents must be positive";
        return {};
    case ShapeType::SPHERE:
        if (!std::isfinite(desc.radius) || desc.radius <= 0) return "sphere radius must be positive";
        return {};
    case ShapeType::CAPSULE:
        if (!std::isfinite(desc.radius) || desc.radius <= 0) return "capsule radius must be positive";
        // Zero height is accepted: BuildShape then clamps the straight part to 0, which leaves
        // just the two caps, a sphere.
        if (!std::isfinite(desc.height) || desc.height < 0) return "capsule height must not be negative";
        // BuildShape indexes the scale vector with this value, so it has to be 0, 1 or 2.
        if (int32_t(desc.axis) < 0 || int32_t(desc.axis) > 2) return "capsule axis must be X, Y or Z";
        return {};
    case ShapeType::MESH:
        if (desc.vertices.empty() || desc.indices.empty()) return "mesh needs vertices and indices";
        if (desc.indices.size() % 3 != 0) return "mesh index count must be a multiple of 3";
        // BuildShape casts these counts to int for Bullet, so larger ones would not fit.
        if (desc.vertices.size() > size_t(INT_MAX) || desc.indices.size() > size_t(INT_MAX))
            return "mesh is too large";
        for (const Vector3& v : desc.vertices)
            if (!Finite(v)) return "mesh vertex is not finite";
        for (uint32_t i : desc.indices)
            if (i >= desc.vertices.size()) return "mesh index " + std::to_string(i) + " is out of range";
        return {};
    }
    return "unknown shape type";
}

std::unique_ptr<ShapeStorage> BuildShape(const ColliderDesc& desc) {
    auto storage = std::make_unique<ShapeStorage>();
    const Vector3 s = desc.scale;
    switch (desc.shape) {
    case ShapeType::BOX: {
        btVector3 half(Size(desc.halfExtents.x * s.x), Size(desc.halfExtents.y * s.y),
                       Size(desc.halfExtents.z * s.z));
        auto box = std::make_unique<btBoxShape>(half);
        FitMargin(*box, std::min({half.x(), half.y(), half.z()}));
        storage->shape = std::move(box);
        break;
    }
    case ShapeType::SPHERE: {
        // A sphere cannot be stretched, so the largest scale axis wins: radius 0.5 under scale (1,
        // 3, 2) becomes 1.5.
        float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        storage->shape = std::make_unique<btSphereShape>(Size(desc.radius * scale));
        break;
    }
    case ShapeType::CAPSULE: {
        int axis = int(desc.axis);
        // Length follows the scale on the capsule's own axis, thickness the larger of the other
        // two. With axis Y, radius 0.5, height 2 and scale (2, 3, 1), the radius becomes 1 and the
        // straight part 2 * 3 - 2 * 1 = 4.
        float along = std::fabs(s[axis]);
        float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
        float radius = Size(desc.radius * across);
        // Bullet's capsule height is the straight part between the caps.
        float straight = std::max(0.0f, desc.height * along - 2.0f * radius);
        if (axis == 0)
            storage->shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        else if (axis == 1)
            storage->shape = std::make_unique<btCapsuleShape>(radius, straight);
        else
            storage->shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        break;
    }
    case ShapeType::MESH: {
        // The scale keeps its sign here, unlike in the other shapes, so a negative axis mirrors
        // the triangles.
        storage->vertices.reserve(desc.vertices.size() * 3);
        for (const Vector3& v : desc.vertices) {
            storage->vertices.push_back(v.x * s.x);
            storage->vertices.push_back(v.y * s.y);
            storage->vertices.push_back(v.z * s.z);
        }
        storage->indices.assign(desc.indices.begin(), desc.indices.end());
        // The interface stores raw pointers into both vectors, so they must be complete by now;
        // growing one later could move its memory and leave the pointers dangling.
        storage->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            int(storage->indices.size() / 3), storage->indices.data(), int(3 * sizeof(int)),
            int(desc.vertices.size()), storage->vertices.data(), int(3 * sizeof(btScalar)));
        storage->shape = std::make_unique<btBvhTriangleMeshShape>(storage->meshInterface.get(), true);
        break;
    }
    }
    return storage;
}

} // namespace Engine::PhysicsDetail
