/*
 * Builds collider descriptions by setting the shape and the sizes that shape uses, leaving the
 * other members at their defaults. Nothing is checked here; PhysicsWorld::AddCollider validates
 * the description. Mesh takes its arrays by value and moves them in.
 */
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

ColliderDesc ColliderDesc::Box(Vector3 halfExtents) {
    ColliderDesc d;
    d.shape = ShapeType::BOX;
    d.halfExtents = halfExtents;
    return d;
}

ColliderDesc ColliderDesc::Sphere(float radius) {
    ColliderDesc d;
    d.shape = ShapeType::SPHERE;
    d.radius = radius;
    return d;
}

ColliderDesc ColliderDesc::Capsule(float radius, float height, CapsuleAxis axis) {
    ColliderDesc d;
    d.shape = ShapeType::CAPSULE;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    return d;
}

ColliderDesc ColliderDesc::Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    ColliderDesc d;
    d.shape = ShapeType::MESH;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

} // namespace Engine
