// Ray casts against the physics world: length, layer masks, triggers, shapes and ordering.
#include "PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Ground on layer 1, a trigger volume on layer 2 hovering above it, a box on layer 3 above that.
class Raycasts : public WorldFixture {
protected:
    // Stacks three targets under a ray from y = 10: the crate's top is at 5.5, the zone's at 2.5
    // and the ground's at 0, giving distances of 4.5, 7.5 and 10. No test in this fixture steps
    // the world, so the dynamic crate stays in the air.
    void SetUp() override {
        AddGround(1, 100);
        zone = AddBox(BodyType::STATIC, {0, 2, 0}, {1, 0.5f, 1}, 200, true);
        // The next AddBox overwrites lastCollider, so the id has to be saved first.
        zoneCollider = lastCollider;
        // AddBox has no layer parameter, so the layer is set afterwards and ray masks must honour
        // the changed value.
        world.SetColliderLayer(zoneCollider, 2);
        crate = AddBox(BodyType::DYNAMIC, {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 300);
        crateCollider = lastCollider;
        world.SetColliderLayer(crateCollider, 3);
    }
    BodyId zone, crate;
    ColliderId zoneCollider, crateCollider;
};

} // namespace

TEST_F(Raycasts, DownwardRayHonoursLengthMaskAndTriggers) {
    const Vector3 origin{0, 10, 0};
    struct Case {
        const char* name;
        float length;
        LayerMask mask;
        bool triggers;
        uint64_t expected; // 0: no hit
        float distance;
    } cases[] = {
        {"everything", INFINITE_DISTANCE, ALL_LAYERS, true, 300, 4.5f},
        {"too short", 4.0f, ALL_LAYERS, true, 0, 0},
        {"just long enough", 4.6f, ALL_LAYERS, true, 300, 4.5f},
        {"mask skips the crate", INFINITE_DISTANCE, ~(1u << 3), true, 200, 7.5f},
        {"triggers skipped", INFINITE_DISTANCE, ~(1u << 3), false, 100, 10.0f},
        {"ground only", INFINITE_DISTANCE, 1u << 1, true, 100, 10.0f},
        {"no layer", INFINITE_DISTANCE, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RaycastHit> hit = world.Raycast(origin, Vector3::Down(), c.length, c.mask, c.triggers);
        // No collider in the scene uses user id 0, which lets 0 stand for a miss. The ASSERT stops
        // the test on a mismatch, and rows that expect a miss leave the loop body on the next
        // line.
        ASSERT_EQ(hit.has_value(), c.expected != 0);
        if (!hit) continue;
        EXPECT_EQ(hit->userId, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.y, origin.y - c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    }
    // With length, mask and trigger flag left out, the ray must reach the crate as in the first
    // row.
    std::optional<RaycastHit> hit = world.Raycast(origin, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, crate);
    EXPECT_EQ(hit->collider, crateCollider);
}

TEST_F(Raycasts, RaycastAllIsSortedByDistanceWithOneHitPerCollider) {
    std::vector<RaycastHit> hits = world.RaycastAll({0, 10, 0}, {0, -2, 0}); // direction need not be unit
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].userId, 300u);
    EXPECT_EQ(hits[1].userId, 200u);
    EXPECT_EQ(hits[2].userId, 100u);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    // Leaving out triggers drops the zone, so the crate and the ground remain, both within the
    // length of 20.
    EXPECT_EQ(world.RaycastAll({0, 10, 0}, Vector3::Down(), 20, ALL_LAYERS, false).size(), 2u);
}

TEST_F(Raycasts, RayStartingInsideAColliderPassesOutOfIt) {
    // The ray starts at the crate's centre, and the crate must not be reported. The next surface
    // is the zone's top at 2.5, which is 5 - 2.5 = 2.5 away.
    std::optional<RaycastHit> hit = world.Raycast({0, 5, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 200u);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

TEST_F(Raycasts, RaysMissDisabledCollidersAndBodiesWithoutDetection) {
    world.SetColliderEnabled(crateCollider, false);
    EXPECT_EQ(world.Raycast({0, 10, 0}, Vector3::Down())->userId, 200u);
    // The crate stays disabled, so the two changes add up and the ray reaches the ground. This
    // switch belongs to the body, the one above to a single collider.
    world.SetDetectCollisions(zone, false);
    EXPECT_EQ(world.Raycast({0, 10, 0}, Vector3::Down())->userId, 100u);
}

TEST_F(Raycasts, RaysSeeMovedBodiesBeforeTheNextStep) {
    world.SetPosition(crate, {5, 5, 0});
    EXPECT_EQ(world.Raycast({5, 10, 0}, Vector3::Down())->userId, 300u);
    world.SetPosition(zone, {-5, 2, 0}); // static scenery moved by the scene graph
    EXPECT_EQ(world.Raycast({-5, 10, 0}, Vector3::Down())->userId, 200u);
    // Both bodies have left the middle, so a ray there must find the ground and not a leftover at
    // their old places.
    EXPECT_EQ(world.Raycast({0, 10, 0}, Vector3::Down())->userId, 100u);
}

TEST_F(Raycasts, EachShapeIsHitAtItsSurface) {
    // A separate world keeps the fixture's stack at x = 0 away from the first shape, which stands
    // at the same spot.
    PhysicsWorld w;
    struct Case {
        const char* name;
        ColliderDesc desc;
        float top; // height of the top surface above the body
    };
    ColliderDesc scaledSphere = ColliderDesc::Sphere(0.5f);
    scaledSphere.scale = {1, 3, 1}; // the largest component scales a sphere
    ColliderDesc offsetBox = ColliderDesc::Box({0.5f, 0.5f, 0.5f});
    offsetBox.localPosition = {0, 1, 0};
    // Two triangles form a flat 2 × 2 square at height 0, wound so that they face up. The ray
    // comes down on the diagonal they share and must not slip through between them.
    ColliderDesc ramp =
        ColliderDesc::Mesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    std::vector<Case> cases = {
        {"box", ColliderDesc::Box({0.5f, 0.25f, 0.5f}), 0.25f},
        {"sphere", ColliderDesc::Sphere(0.75f), 0.75f},
        {"scaled sphere", scaledSphere, 1.5f},
        {"capsule", ColliderDesc::Capsule(0.3f, 2.0f), 1.0f},
        {"capsule along x", ColliderDesc::Capsule(0.3f, 2.0f, CapsuleAxis::X), 0.3f},
        {"box at a local offset", offsetBox, 1.5f},
        {"mesh", ramp, 0.0f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The shapes stand 10 apart and none is wider than 2, so each ray can meet only its own.
        BodyId body = w.CreateBody({.type = BodyType::STATIC, .position = {float(i) * 10, 0, 0}});
        cases[i].desc.userId = i + 1;
        w.AddCollider(body, cases[i].desc);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::optional<RaycastHit> hit = w.Raycast({float(i) * 10, 10, 0}, Vector3::Down());
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->userId, i + 1);
        // The capsule's top is half its height when it stands, 2.0 / 2 = 1, but only its radius of
        // 0.3 when it lies along x. The offset box adds its half extent to the offset, 1 + 0.5 =
        // 1.5.
        EXPECT_NEAR(hit->point.y, cases[i].top, 2e-3f);
    }
}
