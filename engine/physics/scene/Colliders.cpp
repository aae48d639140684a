/*
 * Supplies the sizes of box, sphere, capsule and mesh colliders. BuildShape hands over unscaled
 * sizes, while ScaledHalfExtents applies the scale for Collider::GetBounds. Its rules have to
 * match those in ShapeFactory.cpp, or the bounds would no longer fit the shape in the world.
 * Meshes leave that path and measure their own vertices.
 */
#include "engine/physics/scene/Colliders.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

// ---- Box ----

void BoxCollider::SetSize(Vector3 value) {
    if (size == value) return;
    size = value;
    ShapeChanged();
}

ColliderDesc BoxCollider::BuildShape() const {
    return ColliderDesc::BoxSize(size);
}

void BoxCollider::Bind(ClassBuilder<BoxCollider>& b) {
    b.Base<Collider>().Field("size", &BoxCollider::size);
}

// ---- Sphere ----

void SphereCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

ColliderDesc SphereCollider::BuildShape() const {
    return ColliderDesc::Sphere(radius);
}

Vector3 SphereCollider::ScaledHalfExtents(Vector3 scale) const {
    // Takes the largest axis, as BuildShape in ShapeFactory.cpp does: radius 2 under scale (1,
    // 0.5, 3) gives 6 in every direction. GetBounds passes absolute scales, so no sign handling is
    // needed.
    float r = radius * std::max({scale.x, scale.y, scale.z});
    return {r, r, r};
}

void SphereCollider::Bind(ClassBuilder<SphereCollider>& b) {
    b.Base<Collider>().Field("radius", &SphereCollider::radius);
}

// ---- Capsule ----

void CapsuleCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height == value) return;
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
    if (direction == axis) return;
    direction = axis;
    ShapeChanged();
}

ColliderDesc CapsuleCollider::BuildShape() const {
    return ColliderDesc::Capsule(radius, height, direction);
}

Vector3 CapsuleCollider::ScaledHalfExtents(Vector3 scale) const {
    // The modulo keeps the index inside the vector when direction holds a value above 2, for
    // example 4 becomes 1.
    int axis = int(direction) % 3;
    float r = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    Vector3 half{r, r, r};
    // The height includes the caps, so half of it is the reach along the axis, but never less than
    // the radius: at scale 1, radius 0.5 and height 0.6 give 0.5, not 0.3.
    half[axis] = std::max(r, height * 0.5f * scale[axis]);
    return half;
}

void CapsuleCollider::Bind(ClassBuilder<CapsuleCollider>& b) {
    b.Base<Collider>().Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
    b.Field("direction", &CapsuleCollider::direction);
}

// ---- Mesh ----

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<uint32_t> newIndices) {
    // There is no equality check here, so each call on a registered collider asks for a refresh,
    // even with the same triangles.
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ShapeChanged();
}

ColliderDesc MeshCollider::BuildShape() const {
    return ColliderDesc::Mesh(vertices, indices);
}

Vector3 MeshCollider::ScaledHalfExtents(Vector3) const {
    return Vector3::Zero(); // the triangles' own box is used instead, see GetBounds
}

Bounds MeshCollider::GetBounds() const {
    const Transform& t = GetTransform();
    // An empty mesh gets a box of zero size at its center; front() below needs at least one
    // vertex.
    if (vertices.empty()) return Bounds(t.TransformPoint(center), Vector3::Zero());
    // Both corners start at a real vertex, because starting at zero would stretch the box to the
    // world origin.
    Vector3 lo = t.TransformPoint(vertices.front() + center), hi = lo;
    for (const Vector3& v : vertices) {
        // The center is added before the transform, so it turns and scales with the object.
        // Nothing is cached: each call transforms all vertices.
        Vector3 p = t.TransformPoint(v + center);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

void MeshCollider::Bind(ClassBuilder<MeshCollider>& b) {
    b.Base<Collider>().Field("vertices", &MeshCollider::vertices).Field("indices", &MeshCollider::indices);
}

} // namespace Engine
