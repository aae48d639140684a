// Camera matrices and coordinate conversions.
#include "engine/render/Camera.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace Engine {

namespace {

// w is divided by the normal's length too, so the plane stays in place and its result becomes a
// true distance. A plane with a zero normal is returned unchanged to avoid dividing by zero.
Vector4 Normalize(Vector4 p) {
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return len > 0 ? Vector4(p.x / len, p.y / len, p.z / len, p.w / len) : p;
}

} // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the matrix; clip-space tests -w <= x, y, z <= w give the planes (Gribb and Hartmann).
    auto row = [&](int r) { return Vector4(m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // The order is left, right, bottom, top, near, far; r3 + r0, for instance, is the test w + x
    // >= 0.
    f.planes = {Normalize(r3 + r0), Normalize(r3 - r0), Normalize(r3 + r1),
                Normalize(r3 - r1), Normalize(r3 + r2), Normalize(r3 - r2)};
    return f;
}

// This errs towards visible: a box outside near a corner of the frustum can still pass, because no
// single plane has it wholly behind.
bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes)
        if (box.SpanAlong(p).high < 0) return false;
    return true;
}

Vector4 Camera::PixelRect() const {
    return {viewport.x * float(targetWidth), viewport.y * float(targetHeight),
            viewport.width * float(targetWidth), viewport.height * float(targetHeight)};
}

// The default 720 by 1280 target with a full viewport gives 0.5625. A viewport without height
// gives 1 instead of a division by zero.
float Camera::Aspect() const {
    Vector4 r = PixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::ViewMatrix() const {
    // Inverse of a rotation and translation: transpose the rotation, rotate the negated position.
    Quaternion inv = Quaternion::Inverse(rotation.Normalized());
    // For a point p this gives inv * p + inv * -position, which equals inv * (p - position).
    return Matrix4x4::TRS(inv * -position, inv, Vector3::One());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (projection == Projection::ORTHOGRAPHIC)
        return Matrix4x4::Orthographic(orthographicSize, Aspect(), nearClip, farClip);
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
    Vector4 clip = ProjectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    // A point exactly in the camera's plane has no projection; keep it finite.
    float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    // x and y go from -1..1 to 0..1, so the view's centre lands on 0.5. z is the camera-space
    // depth, not the clip depth; it is negative behind the camera, where x and y alone do not show
    // that.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    // Camera-space point at depth z along +z through the viewport point.
    float ndcX = vp.x * 2.0f - 1.0f, ndcY = vp.y * 2.0f - 1.0f;
    Vector3 local;
    if (projection == Projection::ORTHOGRAPHIC) {
        local = {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, vp.z};
    } else {
        // Half the view height at depth z is tanHalf * z: with 60 degrees and z = 10, the top edge
        // lies about 5.77 above the axis. At z = 0 every viewport point falls on the camera's
        // position.
        float tanHalf = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
        local = {ndcX * tanHalf * Aspect() * vp.z, ndcY * tanHalf * vp.z, vp.z};
    }
    return position + rotation.Normalized() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Vector4 r = PixelRect();
    // An empty viewport gives 0 instead of dividing by zero. With x and width both 0.5 on a 720
    // wide target, the rect starts at 360 and pixel 540 maps to 0.5.
    return {r.z > 0 ? (s.x - r.x) / r.z : 0.0f, r.w > 0 ? (s.y - r.y) / r.w : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Vector4 r = PixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// z must hold the wanted depth in front of the camera; with a perspective camera, 0 just returns
// the camera's position.
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

// Orthographic rays are parallel and differ only in origin. Perspective rays fan out from the
// camera, so nearClip must not be 0, or the near point would equal the position and leave no
// direction.
Ray Camera::ViewportPointToRay(Vector2 vp) const {
    Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClip});
    Vector3 direction =
        projection == Projection::ORTHOGRAPHIC ? Forward().Normalized() : (nearPoint - position).Normalized();
    return {nearPoint, direction};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    // The depth passed here is a filler, as ViewportPointToRay puts the point at nearClip itself.
    Vector3 vp = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({vp.x, vp.y});
}

} // namespace Engine
