/*
 * Provides plane geometry on points and angles, and a thin layer over the engine's pointer input.
 * The geometry functions keep no state; most point tests build on Cross and compare against EPS.
 * The input functions look up the current runtime at each call, so they can be called when there
 * is none.
 */
#include "heel/MathUtils.h"

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace Heel {
namespace MathUtils {

namespace {
// The z part of the 3D cross product: positive when b lies counter-clockwise from a, zero when
// they are parallel.
float Cross(Engine::Vector2 a, Engine::Vector2 b) { return a.x * b.y - a.y * b.x; }
} // namespace

float NormalizeAngle(float a) {
    // A remainder, not repeated steps of 360: those never finish for angles too large to change by 360.
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -30 arrives here as -30 and becomes 330.
    if (a < 0) a += 360;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added; this brings
    // it back to 0.
    if (a >= 360) a -= 360;
    return a;
}

float GetNormalizeAngle(Engine::Vector2 d) { return NormalizeAngle(std::atan2(d.y, d.x) * Engine::Mathf::RAD2DEG); }
// Takes the angle in the ground plane, from x and z; y is ignored.
float GetNormalizeAngle2D(Engine::Vector3 d) { return NormalizeAngle(std::atan2(d.z, d.x) * Engine::Mathf::RAD2DEG); }

// Expects a0 <= a1. When they are more than 180 apart, the arc meant is the shorter one through 0:
// for 10 and 350, an angle of 5 is inside and 180 is not.
bool IsInBetweenAngle(float a, float a0, float a1) {
    if (a1 - a0 <= 180) return a0 - EPS <= a && a <= a1 + EPS;
    return a <= a0 + EPS || a >= a1 - EPS;
}

bool IsStrictlyInBetweenAngle(float a, float a0, float a1) {
    if (a1 - a0 <= 180) return a0 + EPS <= a && a <= a1 - EPS;
    return a <= a0 - EPS || a >= a1 + EPS;
}

bool IsCollinear(Engine::Vector2 p0, Engine::Vector2 p1, Engine::Vector2 p2) {
    return std::fabs(Cross(p1 - p0, p2 - p0)) < EPS;
}

bool IsOnSegment(Engine::Vector2 p, Engine::Vector2 p0, Engine::Vector2 p1) {
    if (!IsCollinear(p0, p1, p)) return false;
    Engine::Vector2 d = p1 - p0;
    // Every point is collinear with a segment of no length; only its own point lies on it.
    if (std::fabs(d.x) <= EPS && std::fabs(d.y) <= EPS) return IsSamePoint(p, p0);
    // Divides by x unless the segment is vertical, then by y. From (2,1) to (2,5), the point (2,3)
    // gives 2 / 4 = 0.5.
    float t = std::fabs(d.x) > EPS ? (p.x - p0.x) / d.x : (p.y - p0.y) / d.y;
    return -EPS < t && t < 1 + EPS;
}

float IsLeft(Engine::Vector2 p0, Engine::Vector2 p1, Engine::Vector2 p2) { return Cross(p1 - p0, p2 - p0); }

bool IsSamePoint(Engine::Vector2 a, Engine::Vector2 b) { return std::fabs(a.x - b.x) < EPS && std::fabs(a.y - b.y) < EPS; }
bool IsSamePoint(Engine::Vector3 a, Engine::Vector3 b) {
    return std::fabs(a.x - b.x) < EPS && std::fabs(a.y - b.y) < EPS && std::fabs(a.z - b.z) < EPS;
}

Engine::Vector2 ClosestPointToSegment(Engine::Vector2 p, Engine::Vector2 p0, Engine::Vector2 p1) {
    Engine::Vector2 d = p1 - p0;
    // t is still scaled by the squared length. For p (1,3) and a segment from (0,0) to (4,0), t is
    // 4 and len2 is 16, giving (1,0). A segment of no length has t = 0 and returns p0 before the
    // division.
    float t = Engine::Vector2::Dot(p - p0, d);
    if (t <= 0) return p0;
    float len2 = d.SqrMagnitude();
    if (t >= len2) return p1;
    return p0 + d * (t / len2);
}

Engine::Vector2 RaySegmentIntersection_Simple(Engine::Vector2 p, float angle, Engine::Vector2 p0, Engine::Vector2 p1) {
    Engine::Vector2 dir{std::cos(angle), std::sin(angle)};
    Engine::Vector2 seg = p1 - p0;
    float denom = Cross(dir, seg);
    // Parallel lines have no single crossing, so the result is the point along the ray as far away
    // as the nearer end.
    if (std::fabs(denom) < EPS) {
        float dist = std::max(0.0f, std::min(Engine::Vector2::Distance(p, p0), Engine::Vector2::Distance(p, p1)));
        return p + dir * dist;
    }
    // t is not limited, so the result may lie behind p or beyond the segment's ends. From (0,0) at
    // angle 0 towards (2,-1)-(2,1), t = 4 / 2 = 2, giving (2,0).
    float t = Cross(p0 - p, seg) / denom;
    return p + dir * t;
}

void ShuffleIntegerArray(std::vector<int>& array) {
    for (size_t i = 0; i < array.size(); ++i) {
        // j starts at i, so slots already filled are not touched again. Range must leave out its
        // upper bound, as j indexes the array.
        size_t j = size_t(Engine::Random::Range(int(i), int(array.size())));
        std::swap(array[i], array[j]);
    }
}

} // namespace MathUtils

namespace InputWrapper {

namespace {
Engine::Input* In() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    return rt ? &rt->GetInput() : nullptr;
}
} // namespace

bool IsTouchOnScreen(int) { return TouchCount() > 0; }
int TouchCount() { return In() ? In()->GetPointerCount() : 0; }
// Without a runtime the count is 0, so for an index of 0 or more In() is not dereferenced when
// null.
bool GetTouchDown(int index) { return index < TouchCount() && In()->WasPressedThisFrame(index); }
bool GetTouchUp(int index) { return TouchCount() > 0 && In()->WasReleasedThisFrame(index); }
Engine::Vector3 GetTouchPosition(int index) {
    Engine::Vector2 p = In() ? In()->GetPointerPosition(index) : Engine::Vector2::Zero();
    return {p.x, p.y, 0};
}

} // namespace InputWrapper
} // namespace Heel
