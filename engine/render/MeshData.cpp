// Checks and helpers on CPU meshes.
#include "engine/render/MeshData.h"

#include <cmath>

namespace Engine {

// Computes bounds and normals, checks consistency, and joins or reorders triangles, all directly
// on the mesh arrays. Validate() is the gate for the rest: RecalculateNormals() and
// FlatTrianglesFirst() index the arrays without range checks, so the arrays must pass it first. An
// empty mesh gets default bounds.
Bounds MeshData::ComputeBounds() const {
    if (positions.empty()) return Bounds();
    // Starting from a real point rather than zero keeps the origin out of the box: x values from 5
    // to 7 give 5..7, not 0..7.
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

std::string MeshData::Validate() const {
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n)
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!uvs.empty() && uvs.size() != n)
        return "has " + std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " vertices";
    if (!colors.empty() && colors.size() != n)
        return "has " + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " vertices";
    if (indices.size() % 3 != 0)
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i) {
        // With 4 vertices the largest valid index is 3.
        if (indices[i] >= n)
            return "index " + std::to_string(indices[i]) + " at " + std::to_string(i) + " is out of range (" +
                   std::to_string(n) + " vertices)";
    }
    return {};
}

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Clockwise front faces: this cross product points out of the front side.
        Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised, and its length is twice the triangle's area. A
        // right triangle with legs of 2 adds a vector of length 4, one with legs of 1 adds length
        // 1, so larger triangles weigh more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = n.Normalized();
}

void MeshData::Append(const MeshData& other) {
    // Must be read before the insert: with 4 vertices present, an appended index 2 becomes 6.
    uint32_t base = uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

std::vector<uint32_t> MeshData::FlatTrianglesFirst(size_t& flatIndexCount) const {
    // A normal differing by this little lights the triangle differently by well under a colour step.
    constexpr float SAME = 1e-4f;
    auto same = [](Vector3 a, Vector3 b) {
        return std::fabs(a.x - b.x) <= SAME && std::fabs(a.y - b.y) <= SAME && std::fabs(a.z - b.z) <= SAME;
    };
    std::vector<uint32_t> out;
    out.reserve(indices.size());
    std::vector<uint32_t> smooth;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Without normals every triangle counts as flat, matching the single up normal Mesh::Gpu()
        // fills in. Testing for that first also avoids indexing an empty array.
        bool flat = normals.empty() || (same(normals[a], normals[b]) && same(normals[a], normals[c]));
        std::vector<uint32_t>& part = flat ? out : smooth;
        part.insert(part.end(), {a, b, c});
    }
    // Taken before the smooth part is added. Triangles flat, smooth, flat come out in the order 0,
    // 2, 1 with a count of 6.
    flatIndexCount = out.size();
    out.insert(out.end(), smooth.begin(), smooth.end());
    return out;
}

} // namespace Engine
