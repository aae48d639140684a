/*
 * Checks rotations, angle and smoothing helpers, matrix inversion and random numbers, partly
 * against values worked out by hand and partly against properties such as staying in range. The
 * expected values pin down the conventions: degrees, y up, z forward, and integer ranges that
 * leave out their upper bound.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Math, EulerRotatesLeftHandedYUpZForward) {
    struct Case {
        Vector3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // z is applied first, then x, then y.
        {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
    };
    // Example for {90, 90, 0} on up: the x turn brings up to forward, then the y turn brings
    // forward to right. In the other order y would leave up alone and x would end at forward.
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 270, 0}, {45, 135, 315}, {80, 10, 5}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whatever representation came back.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.01f);
    }
    // Negative angles come back with 360 added, so -10 reads as 350.
    ExpectNear(Quaternion::Euler(-10, -20, -30).EulerAngles(), {350, 340, 330}, 1e-3f);
}

TEST(Math, LookRotationFacesForwardKeepsUp) {
    // The direction has length √2, so the input need not be normalised.
    Quaternion q = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(q * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
    ExpectNear(q * Vector3::Up(), Vector3::Up());
    ExpectNear(q.EulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Math, AngleHelpers) {
    // The short way from 350 to 10 crosses zero: +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The step of 50 exceeds the remaining 20, so the result is the target itself, not 370 or 40.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // The factor is clamped to 1; unclamped, 2 would give 20.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-1), 0);
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    float maxSeen = 0;
    for (int i = 0; i < 600; ++i) {
        // v carries the velocity from one call to the next. The 600 steps make 10 seconds, over 30
        // times the smoothing time.
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    EXPECT_LE(maxSeen, 10.0f);
}

TEST(Math, MatrixInverseRoundTrips) {
    // With unequal scales the 3x3 part is no pure rotation, so merely transposing it would not
    // invert it.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({5, -6, 7})), {5, -6, 7}, 1e-3f);
}

TEST(Math, RandomRangesAndRepeatability) {
    Random::InitState(42);
    std::vector<int> first;
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
        if (i < 10) first.push_back(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int expected : first) {
        EXPECT_EQ(Random::Range(3, 7), expected);
        // The first loop drew a float after each int, so the replay must do so too or the
        // sequences drift apart.
        Random::Range(-1.0f, 1.0f);
    }
}
