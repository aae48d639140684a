// Axis-aligned boxes: a mesh's local bounds and a draw item's world bounds, for culling and for callers.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    // Grows the box so that it holds `point`.
    void Encapsulate(Vector3 point);
    bool Contains(Vector3 point) const;
    // The box that holds this one after `m` was applied to it (exact for affine matrices).
    Bounds Transformed(const Matrix4x4& m) const;

    // The least and greatest of dot(plane.xyz, p) + plane.w over the points p of the box: a plane's signed
    // distance range, or a view matrix row's depth range.
    struct Span {
        float low, high;
    };
    Span SpanAlong(const Vector4& plane) const;
};

} // namespace Engine
