// Primitive mesh generators. Triangles wind clockwise seen from outside.
#include "engine/render/Primitives.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine::Primitives {

namespace {

void AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Quad a, b, c, d given clockwise as seen from its front.
void AddQuadIndices(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Triangle wound so that its front faces along `facing`.
void AddTriangleFacing(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vector3 facing) {
    Vector3 n = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (Vector3::Dot(n, facing) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Grid of (cols + 1) × (rows + 1) vertices already added from `base`, column-major by `col * (rows + 1) +
// row`, where a growing column goes to the viewer's left and a growing row goes up.
void AddGridIndices(MeshData& m, uint32_t base, int cols, int rows) {
    auto at = [&](int c, int r) { return base + uint32_t(c * (rows + 1) + r); };
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            AddQuadIndices(m, at(c + 1, r), at(c + 1, r + 1), at(c, r + 1), at(c, r));
}

// Length of `half` along an axis direction of a box face.
float AlongAxis(Vector3 axis, Vector3 half) {
    return std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y + std::fabs(axis.z) * half.z;
}

// One box face: `n` outwards at `distance`, `up` along the face; a vertex at every pair of coordinates along
// the face's right and up axes (each list ascending, from -extent to +extent).
void AddFace(MeshData& m, Vector3 n, Vector3 up, float distance, const std::vector<float>& us,
             const std::vector<float>& vs) {
    Vector3 right = Vector3::Cross(n, up); // the viewer's right when looking at the face from outside
    uint32_t base = uint32_t(m.positions.size());
    int cols = int(us.size()), rows = int(vs.size());
    float uExtent = us.back(), vExtent = vs.back();
    // Column index grows to the viewer's left, so walk `right` from + to -.
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            float u = us[size_t(cols - 1 - c)], v = vs[size_t(r)];
            AddVertex(m, n * distance + right * u + up * v, n,
                      {(u / uExtent + 1) * 0.5f, (v / vExtent + 1) * 0.5f});
        }
    }
    auto at = [&](int c, int r) { return base + uint32_t(c * rows + r); };
    for (int c = 0; c + 1 < cols; ++c)
        for (int r = 0; r + 1 < rows; ++r)
            AddQuadIndices(m, at(c + 1, r), at(c + 1, r + 1), at(c, r + 1), at(c, r));
}

struct FaceAxes {
    Vector3 normal, up;
};
constexpr FaceAxes BOX_FACES[] = {
    {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}},
};

// Ring of latitude: y and radius scale for each row of a lat-long surface.
struct Ring {
    float y, radius, normalY, normalRadius, v;
};

// Surface of revolution around y: one column per segment (+1 for the seam), one row per ring, bottom to top.
void AddRevolution(MeshData& m, const std::vector<Ring>& rings, int segments) {
    uint32_t base = uint32_t(m.positions.size());
    int rows = int(rings.size()) - 1;
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / float(segments);
        float theta = u * 2.0f * Mathf::PI;
        // x = sin, z = cos: a growing angle goes to the left of a viewer outside looking inwards.
        float sx = std::sin(theta), cz = std::cos(theta);
        for (const Ring& ring : rings) {
            Vector3 p(sx * ring.radius, ring.y, cz * ring.radius);
            Vector3 n = Vector3(sx * ring.normalRadius, ring.normalY, cz * ring.normalRadius).Normalized();
            AddVertex(m, p, n, {u, ring.v});
        }
    }
    AddGridIndices(m, base, segments, rows);
}

// Flat disc at height y facing up (+1) or down (-1).
void AddCap(MeshData& m, float y, float radius, int segments, float facing) {
    Vector3 n(0, facing, 0);
    uint32_t center = uint32_t(m.positions.size());
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float theta = float(s) / float(segments) * 2.0f * Mathf::PI;
        float sx = std::sin(theta), cz = std::cos(theta);
        AddVertex(m, {sx * radius, y, cz * radius}, n, {0.5f + sx * 0.5f, 0.5f + cz * 0.5f});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangleFacing(m, center, center + 1 + uint32_t(s), center + 2 + uint32_t(s), n);
}

// Rings of a hemisphere (or a whole sphere) of `radius`, offset along y, from angle phi0 to phi1 (0 = bottom
// pole).
void AppendSphereRings(std::vector<Ring>& rings, float radius, float yOffset, int count, float phi0,
                       float phi1, float v0, float v1) {
    for (int i = 0; i <= count; ++i) {
        float t = float(i) / float(count);
        float phi = phi0 + (phi1 - phi0) * t;
        float ny = -std::cos(phi), nr = std::sin(phi);
        rings.push_back({yOffset + ny * radius, nr * radius, ny, nr, v0 + (v1 - v0) * t});
    }
}

} // namespace

MeshData Box(Vector3 size) {
    MeshData m;
    Vector3 half = size * 0.5f;
    for (const FaceAxes& f : BOX_FACES) {
        float u = AlongAxis(Vector3::Cross(f.normal, f.up), half), v = AlongAxis(f.up, half);
        AddFace(m, f.normal, f.up, AlongAxis(f.normal, half), {-u, u}, {-v, v});
    }
    return m;
}

MeshData Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    std::vector<Ring> list;
    AppendSphereRings(list, radius, 0.0f, rings, 0.0f, Mathf::PI, 0.0f, 1.0f);
    AddRevolution(m, list, segments);
    return m;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    height = std::max(height, 2.0f * radius);
    float half = height * 0.5f - radius;
    float vSplit = radius / height;
    MeshData m;
    std::vector<Ring> list;
    AppendSphereRings(list, radius, -half, rings, 0.0f, Mathf::PI * 0.5f, 0.0f, vSplit);
    AppendSphereRings(list, radius, half, rings, Mathf::PI * 0.5f, Mathf::PI, 1.0f - vSplit, 1.0f);
    AddRevolution(m, list, segments);
    return m;
}

MeshData Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData m;
    AddRevolution(m, {{-h, radius, 0, 1, 0}, {h, radius, 0, 1, 1}}, segments);
    AddCap(m, h, radius, segments, 1.0f);
    AddCap(m, -h, radius, segments, -1.0f);
    return m;
}

MeshData Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // The side normal leans up by the slope: (height, radius) turned a quarter.
    float len = std::sqrt(height * height + radius * radius);
    float nr = height / len, ny = radius / len;
    MeshData m;
    AddRevolution(m, {{-h, radius, ny, nr, 0}, {h, 0, ny, nr, 1}}, segments);
    AddCap(m, -h, radius, segments, -1.0f);
    return m;
}

MeshData Plane(float width, float depth, int segmentsX, int segmentsZ) {
    segmentsX = std::max(segmentsX, 1);
    segmentsZ = std::max(segmentsZ, 1);
    MeshData m;
    uint32_t base = 0;
    // Seen from above (looking down -y with +z up on screen), the viewer's left is -x.
    for (int c = 0; c <= segmentsX; ++c) {
        float u = 1.0f - float(c) / float(segmentsX);
        for (int r = 0; r <= segmentsZ; ++r) {
            float v = float(r) / float(segmentsZ);
            AddVertex(m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
        }
    }
    AddGridIndices(m, base, segmentsX, segmentsZ);
    return m;
}

MeshData Quad(float width, float height) {
    MeshData m;
    float w = width * 0.5f, h = height * 0.5f;
    Vector3 n = Vector3::Back();
    AddVertex(m, {-w, -h, 0}, n, {0, 0});
    AddVertex(m, {-w, h, 0}, n, {0, 1});
    AddVertex(m, {w, h, 0}, n, {1, 1});
    AddVertex(m, {w, -h, 0}, n, {1, 0});
    AddQuadIndices(m, 0, 1, 2, 3);
    return m;
}

MeshData RoundedBox(Vector3 size, float radius, int segments) {
    segments = std::max(segments, 1);
    Vector3 half = size * 0.5f;
    radius = Mathf::Clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius <= 0.0f) return Box(size);
    // Coordinates along one face axis: a flat middle and, at each end, a band whose points turn the normal
    // through equal angles (each face carries half of a 90 degree round; its neighbour carries the rest).
    auto axisCoords = [&](float extent) {
        float inner = extent - radius;
        std::vector<float> out;
        for (int i = segments; i >= 0; --i)
            out.push_back(-inner - radius * std::tan(float(i) / float(segments) * Mathf::PI * 0.25f));
        for (int i = 0; i <= segments; ++i)
            out.push_back(inner + radius * std::tan(float(i) / float(segments) * Mathf::PI * 0.25f));
        if (inner <= 0.0f) out.erase(out.begin() + segments); // both bands meet: drop the doubled middle
        return out;
    };
    MeshData m;
    Vector3 inner = half - Vector3::One() * radius;
    for (const FaceAxes& f : BOX_FACES) {
        Vector3 right = Vector3::Cross(f.normal, f.up);
        uint32_t first = uint32_t(m.positions.size());
        AddFace(m, f.normal, f.up, AlongAxis(f.normal, half), axisCoords(AlongAxis(right, half)),
                axisCoords(AlongAxis(f.up, half)));
        // Pull each point of the sharp box onto the rounded surface around the inner box.
        for (size_t i = first; i < m.positions.size(); ++i) {
            Vector3 p = m.positions[i];
            Vector3 core(Mathf::Clamp(p.x, -inner.x, inner.x), Mathf::Clamp(p.y, -inner.y, inner.y),
                         Mathf::Clamp(p.z, -inner.z, inner.z));
            Vector3 n = (p - core).Normalized();
            m.positions[i] = core + n * radius;
            m.normals[i] = n;
        }
    }
    return m;
}

} // namespace Engine::Primitives
