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

Bounds CapsuleCollider::LocalBounds() const {
    Vector3 half{radius, radius, radius};
    half[int(direction) % 3] = std::max(radius, height * 0.5f);
    return {center, half};
}

void CapsuleCollider::Bind(ClassBuilder<CapsuleCollider>& b) {
    b.Base<Collider>().Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
    b.Field("direction", &CapsuleCollider::direction);
}

// ---- Mesh ----

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<uint32_t> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ShapeChanged();
}

ColliderDesc MeshCollider::BuildShape() const {
    return ColliderDesc::Mesh(vertices, indices);
}

Bounds MeshCollider::LocalBounds() const {
    if (vertices.empty()) return {center, Vector3::Zero()};
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return {center + (lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void MeshCollider::Bind(ClassBuilder<MeshCollider>& b) {
    b.Base<Collider>().Field("vertices", &MeshCollider::vertices).Field("indices", &MeshCollider::indices);
}

} // namespace Engine
