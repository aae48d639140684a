// Colliders changed at run time: sizes, scales, readable capsule height, trigger flag, local pose.
#include "PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {
// These tests change colliders after they have been added and check that queries and contacts
// follow. A test builds its scene through the fixture helpers, which leave the newest box in
// lastCollider and the slab in groundCollider, then edits the collider by its id. Ray casts read
// the new shape straight away, while events and resting heights need Steps, which also gathers the
// drained events that Count searches. Expected numbers come from plain geometry, so changing a
// size or position means working out the matching distance or height again.
class Colliders : public WorldFixture {};
} // namespace

TEST_F(Colliders, BoxSizeChangesAtRunTime) {
    // Box takes half extents but GetBoxSize and SetBoxSize use full lengths, so halves of 0.5 read
    // back as 1.
    BodyId rail = AddBox(BodyType::STATIC, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, true);
    ColliderId volume = lastCollider;
    EXPECT_EQ(world.GetBoxSize(volume), Vector3(1, 1, 1));
    EXPECT_FALSE(world.Raycast({10, 5, 0}, Vector3::Down()));
    // The rail widens its volume to 50 across when ridden.
    world.SetBoxSize(volume, {50, 1, 1});
    EXPECT_EQ(world.GetBoxSize(volume), Vector3(50, 1, 1));
    EXPECT_EQ(world.Raycast({10, 5, 0}, Vector3::Down())->body, rail);
    // A width of 50 reaches 25 to each side of the origin, so the ray at x = 10 now hits while the
    // one at x = 30 still passes by. No step runs in between, so the query itself has to see the
    // new size.
    EXPECT_FALSE(world.Raycast({30, 5, 0}, Vector3::Down()));
}

TEST_F(Colliders, GrowingSphereTriggerEntersEachBodyOnce) {
    // A shockwave: a sphere trigger scaled up from nothing each frame.
    BodyId wave = world.CreateBody({.type = BodyType::KINEMATIC});
    ColliderDesc sphere = ColliderDesc::Sphere(1.0f);
    sphere.isTrigger = true;
    // Starting at zero scale means the sphere touches nothing when it is added, and such a
    // collider must be accepted.
    sphere.scale = Vector3::Zero();
    sphere.userId = 50;
    ColliderId collider = world.AddCollider(wave, sphere);
    for (int i = 0; i < 4; ++i)
        AddBox(BodyType::STATIC, {2.0f + 2.0f * float(i), 0, 0}, {0.25f, 0.25f, 0.25f}, 10 + i);
    for (int i = 1; i <= 50; ++i) {
        // The scale grows by 0.12 per step up to 6, and with a base radius of 1 that is also the
        // radius. The nearest box face, at x = 1.75, is first reached at i = 15, where the radius
        // is 1.8.
        world.SetColliderScale(collider, Vector3::One() * (float(i) / 50.0f * 6.0f));
        Steps(1);
    }
    EXPECT_NEAR(world.GetColliderScale(collider).x, 6.0f, 1e-5f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A box counts as reached when its near face lies within the final radius of 6. The faces
        // are at 1.75, 3.75, 5.75 and 7.75, so the first three boxes expect one enter and the last
        // none.
        int expected = 2.0f + 2.0f * float(i) - 0.25f < 6.0f ? 1 : 0;
        EXPECT_EQ(Count(ContactEventType::TRIGGER_ENTER, 10 + i), expected);
        // The sphere only grows, so an exit would mean that rescaling had dropped a pair that was
        // still overlapping.
        EXPECT_EQ(Count(ContactEventType::TRIGGER_EXIT, 10 + i), 0);
    }
}

TEST_F(Colliders, CapsuleHeightAndRadiusAreReadableAndChangeable) {
    BodyId body = world.CreateBody({.type = BodyType::STATIC});
    // The height includes both round caps: 1.8 puts the top 0.9 above the body and 3.0 puts it at
    // 1.5, which is what the two rays measure.
    ColliderId capsule = world.AddCollider(body, ColliderDesc::Capsule(0.4f, 1.8f));
    EXPECT_EQ(world.GetShapeType(capsule), ShapeType::CAPSULE);
    EXPECT_EQ(world.GetCapsuleHeight(capsule), 1.8f);
    EXPECT_EQ(world.GetRadius(capsule), 0.4f);
    EXPECT_NEAR(world.Raycast({0, 5, 0}, Vector3::Down())->point.y, 0.9f, 2e-3f);
    world.SetCapsuleHeight(capsule, 3.0f);
    EXPECT_NEAR(world.Raycast({0, 5, 0}, Vector3::Down())->point.y, 1.5f, 2e-3f);
}

TEST_F(Colliders, TriggerFlagSwitchesBetweenCollidingAndOverlapping) {
    AddGround();
    BodyId box = AddBox(BodyType::DYNAMIC, {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 7);
    // The flag is changed before the first step, so the box, whose bottom starts 0.1 above the
    // slab, never gets a solid contact in the first phase.
    world.SetColliderTrigger(groundCollider, true);
    Steps(30);
    EXPECT_LT(world.GetPosition(box).y, 0.0f); // fell into the ground
    EXPECT_EQ(Count(ContactEventType::TRIGGER_ENTER, 7), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 7), 0);
    world.SetPosition(box, {0, 0.6f, 0});
    // Moving the box does not stand in for stopping it; without this it could start the second
    // phase with the speed of its fall.
    world.SetLinearVelocity(box, Vector3::Zero());
    world.SetColliderTrigger(groundCollider, false);
    // Clearing after the switch but before the next step keeps the old enter out of the counts
    // below and leaves the pending exit in them.
    events.clear();
    Steps(30);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.05f);
    // The exit ends the overlap from the first phase, so the box must still have been inside the
    // slab when it was lifted out.
    EXPECT_EQ(Count(ContactEventType::TRIGGER_EXIT, 7), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 7), 1);
}

TEST_F(Colliders, CompoundBodyRestsOnItsLowestColliderAndStaysBalanced) {
    AddGround();
    // A runner root with a heel segment below the body's origin.
    BodyId runner = world.CreateBody(
        {.position = {0, 3, 0}, .constraints = ConstraintMask(BodyConstraint::FREEZE_ROTATION)});
    world.AddCollider(runner, ColliderDesc::Capsule(0.3f, 1.6f));
    ColliderDesc heel = ColliderDesc::Box({0.1f, 0.25f, 0.1f});
    // The heel's bottom is 1.05 + 0.25 = 1.3 below the origin and the capsule's is 0.8 below, so
    // the body first rests at 1.3 on the heel.
    heel.localPosition = {0, -1.05f, 0};
    ColliderId heelCollider = world.AddCollider(runner, heel);
    Steps(100);
    EXPECT_NEAR(world.GetPosition(runner).y, 1.3f, 0.05f);
    // Moving the heel up drops the runner onto its capsule.
    world.SetColliderLocalPose(heelCollider, {0, 0, 0}, Quaternion::Identity());
    Steps(100);
    EXPECT_NEAR(world.GetPosition(runner).y, 0.8f, 0.05f);
    world.RemoveCollider(heelCollider);
    EXPECT_FALSE(world.IsValid(heelCollider));
    Steps(10);
    // The heel carried no load any more, so removing it must leave the body resting where it was.
    EXPECT_NEAR(world.GetPosition(runner).y, 0.8f, 0.05f);
}

TEST_F(Colliders, StaticSceneryMovedByTheCallerCarriesItsColliders) {
    BodyId scenery = world.CreateBody({.type = BodyType::STATIC});
    ColliderDesc wall = ColliderDesc::Box({0.5f, 2, 5});
    wall.localPosition = {3, 0, 0};
    world.AddCollider(scenery, wall);
    // The wall's centre is at x = 3 with a half width of 0.5, which puts its near face 2.5 from
    // the origin.
    EXPECT_NEAR(world.Raycast({0, 0, 0}, Vector3::Right())->distance, 2.5f, 1e-3f);
    // Rolling the scenery by -90° about z turns the wall into a floor below the origin.
    world.SetRotation(scenery, Quaternion::Euler(0, 0, -90));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, Vector3::Right(), 10));
    std::optional<RaycastHit> down = world.Raycast({0, 0, 0}, Vector3::Down(), 10);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
}
