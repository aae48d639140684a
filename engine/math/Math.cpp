/*
 * Implements the engine's arithmetic on vectors, scalars, rotations, matrices, colours and random
 * numbers. Rotation angles enter and leave in degrees and turn into radians only around the
 * trigonometric calls, and z is the forward axis. Euler, LookRotation and FromToRotation rest on
 * AngleAxis, FromBasis and Normalized, while the interpolating functions blend quaternion
 * components and renormalise. Degenerate input is caught by small thresholds that return zero or
 * identity before a division could produce NaN. The shared random generator is the one piece of
 * state kept between calls, so the order of draws decides the values.
 */
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"

#include <cstdio>

namespace Engine {

// ---- Vector3 ----

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    // A vector of zero or nearly zero length has no direction, so the angle is reported as 0
    // instead of dividing by almost nothing.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::RAD2DEG;
}

// Dividing by the squared length means onNormal need not be a unit vector: projecting (3, 4, 0) on
// (2, 0, 0) gives a factor of 6 / 4 and the result (3, 0, 0).
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    if (sq < Mathf::EPSILON) return Zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

// Removes the part of v along the normal. A zero normal projects to zero, so v comes back
// unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 normal) { return v - Project(v, normal); }

// Smooths the axes independently, so maxSpeed limits each component and not the length of the
// combined motion.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) { return out << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& out, const Vector4& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

// ---- Mathf ----

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // Critically damped spring with a cubic approximation of the exponential decay.
    smoothTime = std::max(0.0001f, smoothTime);
    // No time has passed: velocity stays as it is, and the division by deltaTime below is never
    // reached with zero.
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Stands in for exp(-x). With smoothTime 1 and deltaTime 0.1, x is 0.2 and decay about 0.819,
    // as the true exponential gives.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Kept because target is moved below, while the overshoot test needs the real one.
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // With the distance capped, the spring chases a point at most maxChange away from current.
    // Without a cap in effect this gives the target back.
    target = current - change;
    // Must be computed before velocity is overwritten, since both velocity and output build on the
    // incoming value. From rest at 0 towards 10 with smoothTime 1 and deltaTime 0.1, change is
    // -10, temp is -2, velocity becomes about 3.28 and output about 0.17.
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // Output now equals the target, so this leaves the velocity at zero and the next call
        // starts from rest.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

// ---- Quaternion ----

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    // The axis may have any length; a zero axis defines no rotation and yields identity.
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    // A quaternion stores half the angle: 90 degrees about y becomes y = sin 45 and w = cos 45,
    // both about 0.707.
    float half = deg * Mathf::DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied about z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

// Gives the same result as q * v * inverse(q) with two cross products instead of two quaternion
// products. It holds for unit quaternions only, and nothing is normalised here.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length carries no rotation, so identity replaces a division by
    // nearly zero.
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

// Brings an angle into [0, 360) for EulerAngles: -90 becomes 270 and 725 becomes 5. Results within
// 0.0001 of a full turn snap to 0, so rounding noise around zero does not read back as 359.99999.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

// Inverts Euler() by reading the angles out of the rotation matrix that the quaternion stands for.
// The angles may differ from those passed to Euler() while describing the same rotation: x is
// recovered by asin, so before wrapping it lies between -90 and 90.
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix entries needed for the y * x * z order.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // This entry equals minus the sine of x; the clamp keeps rounding from pushing asin out of its
    // domain.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = 90 or -90 the cosine of x is almost zero, and the four entries below, each scaled
    // by it, no longer tell y and z apart.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ex = std::asin(sx);
        // Both arguments carry the same factor cos x, which is positive here and cancels out in
        // atan2.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: put the whole yaw in y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::RAD2DEG), Wrap360(ey * Mathf::RAD2DEG), Wrap360(ez * Mathf::RAD2DEG)};
}

// Turns three perpendicular unit axes into a quaternion. Each branch takes the root of an
// expression that is four times the square of one component, picks a component that is not near
// zero, and derives the others by dividing by s.
static Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    // Columns are the rotated axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        // Here s is 4w. For the identity basis the trace is 3, so s is 4, w is 1 and the other
        // components are 0.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // The trace is zero or negative, so w may be too small to divide by; the largest diagonal
        // entry tells which of x, y and z is largest, and s is four times that one.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    // The order of the operands sets the handedness: y cross z gives x, so up and forward yield
    // the right axis. A zero up vector also gives a zero product and takes the fallback below.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Up and forward are parallel: take the rotation that turns z onto forward.
        return FromToRotation(Vector3::Forward(), f);
    }
    r = r.Normalized();
    // Rebuilds up from the other two axes, because the given up need not be perpendicular to
    // forward and FromBasis needs it to be.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite directions leave the cross product near zero, so any perpendicular axis serves for
    // the half turn. Crossing with the x axis provides one unless the vector lies along x itself,
    // in which case y is used.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the cosine and normalising halves the angle without trigonometry. For
    // perpendicular vectors the cross product has length 1 and w is 1, so w normalises to 0.707,
    // the cosine of 45 degrees.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

// Moves at constant angular speed from a to b, and t outside [0, 1] continues past the ends. Both
// inputs are expected to be unit quaternions.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0) {
        // A quaternion and its negative are the same rotation; flipping b selects the shorter way
        // round.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, so a straight blend takes over.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Blends the components directly along the shorter way. Cheaper than Slerp, with the same end
// points, but the angular speed varies in between.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, so the result lies between 0 and 180 degrees.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // Close to 1 acos magnifies rounding noise, so rotations less than about 0.16 degrees apart
    // count as equal. RotateTowards relies on the exact 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::RAD2DEG;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The fraction of the way that maxDegrees covers: 30 out of 90 degrees gives t = 1/3. The cap
    // at 1 stops at the target, while a negative maxDegrees turns away from it.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out;
    Vector3 xa = r * Vector3(s.x, 0, 0), ya = r * Vector3(0, s.y, 0), za = r * Vector3(0, 0, s.z);
    out.m[0][0] = xa.x, out.m[0][1] = xa.y, out.m[0][2] = xa.z, out.m[0][3] = 0;
    out.m[1][0] = ya.x, out.m[1][1] = ya.y, out.m[1][2] = ya.z, out.m[1][3] = 0;
    out.m[2][0] = za.x, out.m[2][1] = za.y, out.m[2][2] = za.z, out.m[2][3] = 0;
    out.m[3][0] = t.x, out.m[3][1] = t.y, out.m[3][2] = t.z, out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float nearZ, float farZ) {
    // Left-handed view space (z forward) into OpenGL clip space.
    Matrix4x4 p;
    float f = 1.0f / std::tan(fovDeg * Mathf::DEG2RAD * 0.5f);
    p.m[0][0] = f / aspect;
    p.m[1][1] = f;
    // Together with the -2fn/(f-n) term this maps depth to [-1, 1] after the divide by w. With
    // near 1 and far 3 the terms are 2 and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 =
    // 1.
    p.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
    // Copies the view depth into w, which makes the later divide shrink distant things. The 1 that
    // a default matrix holds at [3][3] has to be cleared for that.
    p.m[2][3] = 1.0f;
    p.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
    p.m[3][3] = 0.0f;
    return p;
}

// Fills only scale and depth offset and keeps the rest of the identity, so w stays 1. With
// halfHeight 5 and aspect 2, x = 10 lands on the clip edge at 1.
Matrix4x4 Matrix4x4::Orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    Matrix4x4 p;
    p.m[0][0] = 1.0f / (halfHeight * aspect);
    p.m[1][1] = 1.0f / halfHeight;
    p.m[2][2] = 2.0f / (farZ - nearZ);
    p.m[3][2] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

// Composes so that the right-hand matrix acts first: (A * B) * v equals A * (B * v).
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    // Points with w = 0 have no finite image; they are returned undivided.
    float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only for matrices whose bottom
// row is 0, 0, 0, 1, such as those from TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out the translation column: directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant with cofactors already computed in inv, so those must be filled in
    // first.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 out;
    // A matrix that cannot be inverted yields the identity that out starts with.
    if (std::fabs(det) < 1e-20f) return out;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return out;
}

// ---- Color ----

bool Color::ParseHex(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" gives 255, 128, 0, 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[1 + i * 2 + k];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i] = byte;
    }
    out = FromBytes(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
    return true;
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// ---- Random ----

Random::State::State(uint32_t seed) {
    // Each word follows from the one before, as the classic Mersenne seeding does.
    x = seed;
    // The added 1 keeps the state from being all zero, a state xorshift could never leave: seed 0
    // gives x = 0 but y = 1.
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

// Shifts the four words along by one and mixes the oldest with the newest into a new w, which is
// also the result.
uint32_t Random::State::Next() {
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

// Keeps 23 bits, which a float holds exactly, and divides by the largest such number, so both 0
// and 1 can occur.
float Random::State::Value() { return float(Next() & 0x7FFFFFu) / float(0x7FFFFFu); }

float Random::State::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::State::Range(int min, int max) {
    // Returns without a draw, so an empty range does not advance the sequence.
    if (min == max) return min;
    if (max > min) return min + int(Next() % uint32_t(int64_t(max) - min));
    // With min 5 and max 2 the remainder runs from 0 to 2, and the result from 3 to 5.
    return max + 1 + int(Next() % uint32_t(int64_t(min) - max));
}

Random::State& Random::Shared() {
    // Created with seed 0 on first use, so draws made before InitState follow a fixed sequence.
    static State state(0);
    return state;
}

void Random::InitState(uint32_t seed) { Shared() = State(seed); }
int Random::Range(int min, int max) { return Shared().Range(min, max); }
float Random::Range(float min, float max) { return Shared().Range(min, max); }
float Random::Value() { return Shared().Value(); }
uint32_t Random::NextUInt() { return Shared().Next(); }

} // namespace Engine
