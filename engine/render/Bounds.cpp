// Axis-aligned box helpers.
#include "engine/render/Bounds.h"

#include <cmath>

namespace Engine {

// A point already inside changes nothing. On one axis, a box from 0 to 2 given the point 5 becomes
// centre 2.5, extent 2.5.
void Bounds::Encapsulate(Vector3 point) {
    *this = FromMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

// Points exactly on a face count as inside.
bool Bounds::Contains(Vector3 p) const {
    Vector3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // Centre moves as a point; the extents are the sum of the absolute rotated-and-scaled axes.
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
        // The matrix is indexed column first, then row. A quarter turn about z swaps the x and y
        // extents.
        out.extents[row] = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
                           std::fabs(m.m[2][row]) * extents.z;
    }
    return out;
}

Bounds::Span Bounds::SpanAlong(const Vector4& p) const {
    float middle = p.x * center.x + p.y * center.y + p.z * center.z + p.w;
    // Absolute values reach the farthest corner whatever the plane's signs. Centre x 3, extent 1
    // and plane (1, 0, 0, -5) give middle -2, reach 1 and the span -3 to -1.
    float reach = std::fabs(p.x) * extents.x + std::fabs(p.y) * extents.y + std::fabs(p.z) * extents.z;
    return {middle - reach, middle + reach};
}

} // namespace Engine
