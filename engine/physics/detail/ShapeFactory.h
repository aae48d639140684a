// Internal to the physics world: turns a collider description into a physics-library shape.
// Includes the physics library, so it must never be included from a public header.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine::PhysicsDetail {

// A shape together with the memory it points into (triangle meshes reference their arrays).
// Members are destroyed bottom-up: the shape before the mesh interface before the arrays.
struct ShapeStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> shape;
};

// Smallest size a scaled shape shrinks to, so a collider scaled to zero stays a valid shape.
inline constexpr float MIN_SHAPE_SIZE = 1e-4f;

// Empty when the description can be built; otherwise what is wrong with it.
std::string ValidateCollider(const ColliderDesc& desc);

// Builds the shape with the description's scale applied. The description must have passed validation.
std::unique_ptr<ShapeStorage> BuildShape(const ColliderDesc& desc);

} // namespace Engine::PhysicsDetail
