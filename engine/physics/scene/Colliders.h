// The collider shapes scene files use: box, sphere, capsule and triangle mesh. Sizes are in the object's
// local space; the transform's scale applies on top.
#pragma once

#include "engine/physics/scene/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 GetSize() const { return size; }
    // Full edge lengths; may change at run time (a rail's volume widens when entered).
    void SetSize(Vector3 value);

    ColliderDesc BuildShape() const override;
    static void Bind(ClassBuilder<BoxCollider>& b);

protected:
    Vector3 ScaledHalfExtents(Vector3 scale) const override { return Vector3::Scale(size, scale) * 0.5f; }

private:
    Vector3 size = Vector3::One();
};

// The radius scales with the transform's largest scale axis.
class SphereCollider : public Collider {
public:
    float GetRadius() const { return radius; }
    void SetRadius(float value);

    ColliderDesc BuildShape() const override;
    static void Bind(ClassBuilder<SphereCollider>& b);

protected:
    Vector3 ScaledHalfExtents(Vector3 scale) const override;

private:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float GetRadius() const { return radius; }
    void SetRadius(float value);
    // End to end, caps included.
    float GetHeight() const { return height; }
    void SetHeight(float value);
    CapsuleAxis GetDirection() const { return direction; }
    void SetDirection(CapsuleAxis axis);

    ColliderDesc BuildShape() const override;
    static void Bind(ClassBuilder<CapsuleCollider>& b);

protected:
    Vector3 ScaledHalfExtents(Vector3 scale) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;
};

// Triangles given inline in data ("vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]). Always static
// scenery: it never joins a Rigidbody, and follows its transform like other scenery.
class MeshCollider : public Collider {
public:
    const std::vector<Vector3>& GetVertices() const { return vertices; }
    const std::vector<uint32_t>& GetIndices() const { return indices; }
    // Replaces the triangles (three indices per triangle).
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);

    ColliderDesc BuildShape() const override;
    Bounds GetBounds() const override;
    static void Bind(ClassBuilder<MeshCollider>& b);

protected:
    Vector3 ScaledHalfExtents(Vector3 scale) const override;

private:
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

} // namespace Engine
