// The runner's 2D geometry helpers, as tables of inputs and results.
#include "heel/MathUtils.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace M = Heel::MathUtils;
using Engine::Vector2;

// Rows with a known answer are compared to it, and every row must also land in the half-open range
// from 0 up to but not including 360.
TEST(HeelMathUtils, AnglesAreBroughtIntoTheCircle) {
    // -30 comes out as -30 + 360 = 330. Neighbouring floats near 1e10 lie 1024 apart, more than
    // two full circles, so those rows check only the range.
    const std::pair<float, float> cases[] = {
        {-30, 330}, {720, 0},    {359.5f, 359.5f}, {360, 0},
        {-720, 0},  {1e10f, -1}, {-1e12f, -1}}; // -1: anywhere in [0, 360)
    for (auto [a, expected] : cases) {
        float got = M::NormalizeAngle(a);
        EXPECT_GE(got, 0) << a;
        EXPECT_LT(got, 360) << a;
        if (expected >= 0) {
            // The comparison is not circular: for 720 a result of 359.9999 would pass the range
            // checks and still fail here against 0.
            EXPECT_NEAR(got, expected, 1e-4) << a;
        }
    }
    EXPECT_NEAR(M::GetNormalizeAngle({0, -1}), 270, 1e-4);
    EXPECT_NEAR(M::GetNormalizeAngle({-1, 0}), 180, 1e-4);
    // The three-component form reads x and z: the height of 5 plays no part, and (0, -1) gives 270
    // as above.
    EXPECT_NEAR(M::GetNormalizeAngle2D({0, 5, -1}), 270, 1e-4);
    // Infinity has no remainder, so a reduction that kept subtracting 360 would never end.
    EXPECT_TRUE(std::isnan(M::NormalizeAngle(std::numeric_limits<float>::infinity()))) << "and it returns";
}

struct BetweenCase {
    float a, a0, a1;
    bool between, strictly;
};

TEST(HeelMathUtils, AnglesInBetweenWithTheToleranceOutsideOrInside) {
    // For 350 in 300..10 the plain test fails at 350 <= 10, so a span through zero is not wrapped.
    // An angle equal to a bound counts as between, but not strictly.
    const BetweenCase cases[] = {
        {350, 300, 10, false, false}, // 10 - 300 <= 180: tests 300 <= a <= 10
        {5, 10, 200, true, true},     // 200 - 10 > 180: tests a <= 10 or a >= 200
        {10, 10, 200, true, false},   {250, 10, 200, true, true}, {100, 10, 200, false, false},
        {45, 0, 90, true, true},      {0, 0, 90, true, false},    {90.000001f, 0, 90, true, false},
        {91, 0, 90, false, false},
    };
    for (const BetweenCase& c : cases) {
        EXPECT_EQ(M::IsInBetweenAngle(c.a, c.a0, c.a1), c.between) << c.a << " in " << c.a0 << ".." << c.a1;
        EXPECT_EQ(M::IsStrictlyInBetweenAngle(c.a, c.a0, c.a1), c.strictly)
            << c.a << " in " << c.a0 << ".." << c.a1;
    }
}

struct SegmentCase {
    Vector2 p, p0, p1;
    bool onSegment;
    Vector2 closest;
};

TEST(HeelMathUtils, PointsOnAndClosestToSegments) {
    // The closest point is a projection clamped to the ends. For (1, 0) the parameter is 2 / 8 =
    // 0.25, giving (0.5, 0.5); for (3, 3) it is 1.5, held at 1, giving (2, 2).
    const SegmentCase cases[] = {
        {{1, 1}, {0, 0}, {2, 2}, true, {1, 1}},    {{3, 3}, {0, 0}, {2, 2}, false, {2, 2}},
        {{-1, -1}, {0, 0}, {2, 2}, false, {0, 0}}, {{1, 0}, {0, 0}, {2, 2}, false, {0.5f, 0.5f}},
        {{0, 1}, {0, 0}, {0, 2}, true, {0, 1}}, // vertical: the parameter comes from y
        {{0, 3}, {0, 0}, {0, 2}, false, {0, 2}},   {{2, 0}, {0, 0}, {2, 0}, true, {2, 0}},
        {{0, 0}, {1, 1}, {1, 1}, false, {1, 1}}, // a segment of no length holds only its point
        {{1, 1}, {1, 1}, {1, 1}, true, {1, 1}},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(M::IsOnSegment(c.p, c.p0, c.p1), c.onSegment) << c.p.x << "," << c.p.y;
        EXPECT_TRUE(M::IsSamePoint(M::ClosestPointToSegment(c.p, c.p0, c.p1), c.closest))
            << c.p.x << "," << c.p.y;
    }
    EXPECT_GT(M::IsLeft({0, 0}, {1, 0}, {0, 1}), 0);
    EXPECT_LT(M::IsLeft({0, 0}, {1, 0}, {0, -1}), 0);
    // The point lies past the segment's end and still gives 0, because the sign refers to the
    // endless line.
    EXPECT_FLOAT_EQ(M::IsLeft({0, 0}, {1, 0}, {5, 0}), 0);
}

struct RayCase {
    Vector2 p;
    float angleRad;
    Vector2 p0, p1, hit;
};

TEST(HeelMathUtils, ARayMeetsTheLineThroughASegment) {
    const float PI = 3.14159265f;
    // In the parallel row the nearer end (3, 1) is sqrt(9 + 1) = 3.162 away, and the start moves
    // that far along the ray.
    const RayCase cases[] = {
        {{0, 0}, 0, {2, -1}, {2, 1}, {2, 0}},         {{0, 0}, PI / 2, {-1, 3}, {1, 3}, {0, 3}},
        {{0, 0}, 0, {2, 5}, {2, 6}, {2, 0}},          // beyond the segment's ends: still its line
        {{0, 0}, 0, {3, 1}, {5, 1}, {3.1622777f, 0}}, // parallel: moved by the nearer end's distance
        {{0, 0}, PI, {-1, 0}, {-4, 0}, {-1, 0}},
    };
    for (const RayCase& c : cases) {
        Vector2 got = M::RaySegmentIntersection_Simple(c.p, c.angleRad, c.p0, c.p1);
        EXPECT_NEAR(got.x, c.hit.x, 1e-3) << c.angleRad;
        EXPECT_NEAR(got.y, c.hit.y, 1e-3) << c.angleRad;
    }
}

TEST(HeelMathUtils, AShuffleIsAPermutation) {
    Engine::Random::InitState(3);
    for (size_t n : {0u, 1u, 2u, 7u, 50u}) {
        std::vector<int> a(n);
        for (size_t i = 0; i < n; ++i)
            a[i] = int(i);
        M::ShuffleIntegerArray(a);
        // Sorting back to 0..n-1 shows that no value was lost or doubled. Whether the order
        // changed is not asked, as it cannot for sizes 0 and 1.
        std::vector<int> sorted = a;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(sorted[i], int(i)) << n;
    }
}

} // namespace
