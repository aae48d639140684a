/*
 * Checks lengths, points, rotations and nearest points on a curve through given points, using
 * lines and circles whose answers are known in closed form. Make and Circle put a curve on a scene
 * object, and the tests then query it by distance, by fraction or by a nearby point. The answers
 * are in world space, so moving, turning or scaling the node changes them. Curves with too few
 * points and one read from JSON are covered too.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/core/SceneLoader.h"
#include "engine/math/Mathf.h"
#include "engine/path/PathCurve.h"

#include <cmath>

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

class Paths : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        rt().CreateScene("Test");
    }
    // The points are local to the new object, so the parent's transform carries the whole curve
    // with it.
    PathCurve* Make(std::vector<Vector3> points, Transform* parent = nullptr) {
        auto* p = rt().CreateObject("path", parent)->AddComponent<PathCurve>();
        p->points = std::move(points);
        return p;
    }
    // A full circle of radius r in the xz plane, starting at (r, 0, 0) and turning towards +z.
    PathCurve* Circle(float r, int segments) {
        std::vector<Vector3> pts;
        // The loop includes i == segments, so the last point falls back on the first and closes
        // the ring. 64 segments give 65 points; without the last one the final arc would be
        // missing from the length.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(segments);
            pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
        }
        return Make(pts);
    }
};

// Compares axis by axis, so eps bounds each component and not the length of the difference.
void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(Paths, AStraightLineMatchesItsClosedForm) {
    PathCurve* p = Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    EXPECT_NEAR(p->GetLength(), 20, 1e-3f);
    struct Case {
        float distance;
        float z;
    } cases[] = {{0, 0}, {5, 5}, {12.5f, 12.5f}, {20, 20}, {25, 20}, {-3, 0}};
    // Distances off either end are clamped: 25 gives the end at z = 20 and -3 gives the start.
    for (const Case& c : cases)
        ExpectNear(p->GetPointAtDistance(c.distance), {0, 0, c.z}, 1e-3f);
    ExpectNear(p->GetPointAtFraction(0.75f), {0, 0, 15}, 1e-3f);

    PathHit hit = p->GetClosestPoint({3, 1, 7});
    ExpectNear(hit.point, {0, 0, 7}, 1e-3f);
    // The hit's distance is measured along the path from its start. The gap between the query and
    // the path would be √10, about 3.16.
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
    EXPECT_NEAR(p->GetClosestDistanceAlongPath({0, 0, 40}), 20, 1e-3f);
    // Three points make two spans of samplesPerSpan vertices each, plus one vertex to close the
    // end.
    EXPECT_EQ(p->GetVertexCount(), 2 * p->samplesPerSpan + 1);
    ExpectNear(p->GetVertexPoint(p->GetVertexCount() - 1), {0, 0, 20}, 1e-4f);
}

// The surf mode rolls every path rotation by 90° about z; the result must stand upright.
TEST_F(Paths, RotationRolledByNinetyDegreesIsUpright) {
    struct Case {
        std::vector<Vector3> points;
        Vector3 forward, right;
    } cases[] = {
        {{{0, 0, 0}, {0, 0, 10}}, {0, 0, 1}, {1, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, {1, 0, 0}, {0, 0, -1}},
        {{{0, 0, 0}, {-10, 0, -10}}, {-0.7071068f, 0, -0.7071068f}, {-0.7071068f, 0, 0.7071068f}},
    };
    for (const Case& c : cases) {
        PathCurve* p = Make(c.points);
        // The roll is multiplied on the right, so it turns about the path's own forward axis. It
        // takes y to -x, which means the unrolled rotation has its right pointing down and its up
        // pointing level to the side.
        Quaternion pose = p->GetRotationAtDistance(1) * Quaternion::Euler(0, 0, 90);
        ExpectNear(pose * Vector3::Forward(), c.forward, 1e-4f);
        ExpectNear(pose * Vector3::Up(), {0, 1, 0}, 1e-4f);
        ExpectNear(pose * Vector3::Right(), c.right, 1e-4f);
    }
    // Up a slope the pose leans back with the path but keeps its right level.
    PathCurve* slope = Make({{0, 0, 0}, {0, 10, 10}});
    Quaternion pose = slope->GetRotationAtFraction(0.5f) * Quaternion::Euler(0, 0, 90);
    ExpectNear(pose * Vector3::Forward(), Vector3(0, 1, 1).Normalized(), 1e-4f);
    ExpectNear(pose * Vector3::Right(), {1, 0, 0}, 1e-4f);
    // The slope is 45°, so the y of up is cos 45°, about 0.7071, just over the limit.
    EXPECT_GT((pose * Vector3::Up()).y, 0.7f);
}

TEST_F(Paths, ACircleMatchesItsClosedForm) {
    // The open ends bend the first and last spans slightly off the circle, which shifts distances by a
    // few thousandths; the tolerances allow for that and nothing more.
    const float r = 5;
    PathCurve* p = Circle(r, 64);
    EXPECT_NEAR(p->GetLength(), 2 * Mathf::PI * r, 2e-3f);
    // An angle a in radians lies a * r along the ring, so 1.0 is 5 units. The largest, 6.0, stays
    // short of 2π, where start and end meet and the nearest point could report either distance.
    for (float a : {0.3f, 1.0f, 2.5f, 4.0f, 6.0f}) {
        ExpectNear(p->GetPointAtDistance(a * r), {r * std::cos(a), 0, r * std::sin(a)}, 1e-2f);
        // From outside and from inside the ring.
        for (float k : {2.0f, 0.5f}) {
            // The queries lie at radius 10 and 2.5, three units up. Both share the angle a, so
            // both must find the same point on the ring.
            PathHit hit = p->GetClosestPoint({k * r * std::cos(a), 3, k * r * std::sin(a)});
            ExpectNear(hit.point, {r * std::cos(a), 0, r * std::sin(a)}, 1e-2f);
            EXPECT_NEAR(hit.distance, a * r, 1e-2f);
        }
        // Tangent of a circle turning towards +z.
        ExpectNear(p->GetDirectionAtDistance(a * r), {-std::sin(a), 0, std::cos(a)}, 2e-3f);
    }
}

TEST_F(Paths, QueriesFollowTheNodeWhenItMoves) {
    SceneObject* section = rt().CreateObject("section");
    PathCurve* p = Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, &section->GetTransform());
    EXPECT_NEAR(p->GetPointAtDistance(5).z, 5, 1e-3f); // builds the table at the origin
    section->GetTransform().SetPosition({100, 2, 0});
    section->GetTransform().SetEulerAngles({0, 90, 0});
    // The 90° turn takes +z to +x, so 5 along the path is now x = 100 + 5. A table that kept world
    // positions from the first query would still answer z = 5.
    ExpectNear(p->GetPointAtDistance(5), {105, 2, 0}, 1e-3f);
    PathHit hit = p->GetClosestPoint({112, 0, 4});
    ExpectNear(hit.point, {112, 2, 0}, 1e-3f);
    EXPECT_NEAR(hit.distance, 12, 1e-3f);
    ExpectNear(p->GetRotationAtDistance(3) * Vector3::Forward(), {1, 0, 0}, 1e-4f);
    ExpectNear(p->GetVertexPoint(p->GetVertexCount() - 1), {120, 2, 0}, 1e-3f);
    // A scaled section is measured in world units.
    section->GetTransform().SetLocalScale({2, 2, 2});
    // The local length of 20 is doubled by the scale of 2.
    EXPECT_NEAR(p->GetLength(), 40, 1e-3f);
}

TEST_F(Paths, TooFewPointsGiveTheNodeOrThePointWithoutFailing) {
    PathCurve* none = Make({});
    none->GetTransform().SetPosition({1, 2, 3});
    EXPECT_EQ(none->GetLength(), 0);
    // With no points, the node's own position stands in for the curve at any distance.
    EXPECT_EQ(none->GetPointAtDistance(4), Vector3(1, 2, 3));
    EXPECT_EQ(none->GetClosestPoint({9, 9, 9}).point, Vector3(1, 2, 3));
    PathCurve* one = Make({{0, 5, 0}});
    EXPECT_EQ(one->GetPointAtFraction(0.5f), Vector3(0, 5, 0));
    EXPECT_EQ(one->GetVertexCount(), 1);
}

TEST_F(Paths, ReadFromASceneFile) {
    // The types are registered before loading, so that the type name in the JSON can be resolved.
    RegisterEngineTypes(rt().GetRegistry());
    WriteContent("Scenes/Rail.json", R"({"objects": [{"name": "Rail", "position": [0, 1, 0],
        "components": [{"type": "Engine.PathCurve", "points": [[0, 0, 0], [0, 0, 4]], "samplesPerSpan": 4}]}]})");
    ASSERT_NE(rt().LoadSceneNow("Rail"), nullptr);
    auto* p = rt().FindObjectOfType<PathCurve>();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->GetLength(), 4, 1e-4f);
    // The object stands at y = 1, which lifts the local points by one.
    ExpectNear(p->GetPointAtDistance(2), {0, 1, 2}, 1e-4f);
}
