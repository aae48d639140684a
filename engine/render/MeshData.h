// Vertex and index arrays on the CPU: what primitives and mesh files produce and what a Mesh uploads.
// Triangles wind clockwise when seen from their front (left-handed convention).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty or one per position
    std::vector<Vector2> uvs;      // empty or one per position
    std::vector<Color> colors;     // empty (white) or one per position
    std::vector<uint32_t> indices; // three per triangle

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return positions.empty() || indices.empty(); }
    Bounds ComputeBounds() const;
    // Empty when the arrays agree with each other; otherwise what is wrong, for an error message.
    std::string Validate() const;
    // Smooth normals from the triangles (area weighted), replacing any present.
    void RecalculateNormals();
    // Appends `other`, shifting its indices; both must carry the same optional arrays.
    void Append(const MeshData& other);
    // The indices with the flat triangles (whose three normals agree, so lighting is the same all over
    // them) first, each part in its original order; `flatIndexCount` receives how many indices are flat.
    std::vector<uint32_t> FlatTrianglesFirst(size_t& flatIndexCount) const;
};

} // namespace Engine
