// Body behaviour of the physics world: poses, velocities, gravity, freezes, forces and determinism.
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <cstring>

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Most tests share the fixture's world; those that compare several setups build a fresh
// PhysicsWorld for each, so nothing carries over.
class BodyMotion : public WorldFixture {};

void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(BodyMotion, KinematicBodyMovedByPosePushesADynamicOne) {
    AddGround();
    // The boxes have half extents of 0.5, so the pusher's front face starts at x = -1.5 and the
    // crate's near face at -0.5. They meet after one unit, around step 17.
    BodyId pusher = AddBox(BodyType::KINEMATIC, {-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    BodyId crate = AddBox(BodyType::DYNAMIC, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 2);
    for (int i = 1; i <= 50; ++i) {
        // The target is worked out from i instead of being added up, so rounding doesn't build up
        // over the 50 steps.
        world.SetPosition(pusher, {-2.0f + 0.06f * float(i), 0.5f, 0});
        Steps(1);
    }
    // The pusher went 3 units; the crate ahead of it must have been shoved along, never left inside it.
    EXPECT_NEAR(world.GetPosition(pusher).x, 1.0f, 1e-5f);
    // The pusher's front face ends at 1.5, so a crate just touching it has its centre at 2.0. The
    // limit of 1.8 allows a little overlap from the solver.
    EXPECT_GT(world.GetPosition(crate).x, 1.8f);
    // A kinematic body moved by pose takes its velocity from the distance covered in the step.
    EXPECT_NEAR(world.GetLinearVelocity(pusher).x, 0.06f / STEP, 1e-2f);
    EXPECT_GE(Count(ContactEventType::COLLISION_ENTER, 2), 1);
}

TEST_F(BodyMotion, TeleportedKinematicBodyHasNoVelocity) {
    BodyId body = AddBox(BodyType::KINEMATIC, {0, 0, 0});
    // Teleport and SetPosition both move the body, but only SetPosition counts as motion. The jump
    // of 5 leaves no velocity, while the later move of 1 gives 1 / STEP.
    world.Teleport(body, {5, 0, 0}, Quaternion::Identity());
    Steps(1);
    EXPECT_EQ(world.GetLinearVelocity(body), Vector3::Zero());
    world.SetPosition(body, {6, 0, 0});
    Steps(1);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 1.0f / STEP, 1e-2f);
    Steps(1); // not moved since: at rest again
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 0.0f, 1e-4f);
}

TEST_F(BodyMotion, GravityChangeTakesEffectAtTheNextStep) {
    BodyId body = AddBox(BodyType::DYNAMIC, {0, 10, 0});
    Steps(1);
    EXPECT_NEAR(world.GetLinearVelocity(body).y, -9.81f * STEP, 1e-4f);
    world.SetGravity({9.81f, 0, 0}); // the wall walk's sideways gravity
    EXPECT_EQ(world.GetGravity(), Vector3(9.81f, 0, 0));
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 0.0f, 1e-6f); // nothing until the world steps
    Steps(1);
    // The y speed from the first step is kept but doesn't grow, since the new gravity replaces the
    // old one and adds only along x.
    ExpectNear(world.GetLinearVelocity(body), {9.81f * STEP, -9.81f * STEP, 0}, 1e-4f);
}

TEST_F(BodyMotion, BodyWithGravityOffKeepsItsHeight) {
    BodyId floating = AddBox(BodyType::DYNAMIC, {0, 5, 0});
    world.SetUseGravity(floating, false);
    Steps(50);
    // The comparison is exact because nothing pushes the body; any trace of gravity over 50 steps
    // would show.
    EXPECT_EQ(world.GetPosition(floating).y, 5.0f);
    world.SetUseGravity(floating, true);
    Steps(1);
    EXPECT_LT(world.GetLinearVelocity(floating).y, 0.0f);
}

TEST_F(BodyMotion, WritingADynamicPoseTeleportsAndKeepsVelocity) {
    BodyId body = AddBox(BodyType::DYNAMIC, {0, 10, 0});
    world.SetUseGravity(body, false);
    world.SetLinearVelocity(body, {1, 2, 3});
    world.SetAngularVelocity(body, {0, 1, 0});
    Quaternion turned = Quaternion::Euler(0, 90, 0);
    // Unlike a kinematic body, a dynamic one gains no velocity from a written pose. It keeps the
    // one it had, and the next step carries it on from the new place.
    world.SetPose(body, {4, 5, 6}, turned);
    EXPECT_EQ(world.GetPosition(body), Vector3(4, 5, 6));
    EXPECT_NEAR(Quaternion::Angle(world.GetRotation(body), turned), 0.0f, 0.1f);
    EXPECT_EQ(world.GetLinearVelocity(body), Vector3(1, 2, 3));
    Steps(1);
    ExpectNear(world.GetPosition(body), Vector3(4, 5, 6) + Vector3(1, 2, 3) * STEP, 1e-4f);
}

TEST_F(BodyMotion, RunnerHeightIsLeftToPhysicsWhileXAndZAreWritten) {
    // The runner writes x and z itself each step and reads y back: it must land and ride the ground.
    AddGround();
    BodyId runner = world.CreateBody(
        {.position = {0, 2, -5}, .constraints = ConstraintMask(BodyConstraint::FREEZE_ROTATION)});
    // The second argument is the capsule's full height with its caps, so the centre comes to rest
    // at 0.9 above the ground.
    world.AddCollider(runner, ColliderDesc::Capsule(0.3f, 1.8f));
    Vector3 position = world.GetPosition(runner);
    for (int i = 0; i < 150; ++i) {
        position.z += 5.0f * STEP;
        // The height is read back before each write. Writing the old y again would put the runner
        // back at its starting height of 2 every step, and it would never land.
        position.y = world.GetPosition(runner).y;
        world.SetPosition(runner, position);
        Steps(1);
    }
    EXPECT_NEAR(world.GetPosition(runner).y, 0.9f, 0.05f);
    EXPECT_NEAR(world.GetPosition(runner).z, -5.0f + 150 * 5.0f * STEP, 1e-3f);
}

TEST_F(BodyMotion, RotationFreezeHoldsPerAxis) {
    // Each case pairs a freeze mask with the axes that may still spin.
    struct Case {
        ConstraintMask freeze;
        bool xFree, yFree, zFree;
    } cases[] = {
        {ConstraintMask(BodyConstraint::NONE), true, true, true},
        {ConstraintMask(BodyConstraint::FREEZE_ROTATION_Z), true, true, false},
        {BodyConstraint::FREEZE_ROTATION_Y | BodyConstraint::FREEZE_ROTATION_Z, true, false, false},
        {ConstraintMask(BodyConstraint::FREEZE_ROTATION), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze);
        PhysicsWorld w;
        // Angular drag is off so that it plays no part in the spin that is left after ten steps.
        BodyId body = w.CreateBody({.useGravity = false, .constraints = c.freeze, .angularDrag = 0});
        w.AddCollider(body, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
        // Off-centre blows try to spin it about every axis.
        w.AddForceAtPosition(body, {0, 0, 10}, {0.5f, 0.5f, 0}, ForceMode::IMPULSE);
        w.AddForceAtPosition(body, {10, 0, 0}, {0, 0.5f, 0.5f}, ForceMode::IMPULSE);
        // About the origin, the first blow gives a torque of (5, -5, 0) and the second (0, 5, -5),
        // so their y parts cancel. This extra torque brings the sum to (6, 1, -4), which is
        // non-zero on every axis.
        w.AddTorque(body, {1, 1, 1}, ForceMode::IMPULSE);
        for (int i = 0; i < 10; ++i)
            w.Step(STEP);
        Vector3 spin = w.GetAngularVelocity(body);
        // The test is for exactly zero, so a frozen axis may not keep even a tiny spin.
        EXPECT_EQ(spin.x != 0.0f, c.xFree);
        EXPECT_EQ(spin.y != 0.0f, c.yFree);
        EXPECT_EQ(spin.z != 0.0f, c.zFree);
        if (!c.xFree && !c.yFree && !c.zFree) {
            EXPECT_EQ(w.GetRotation(body), Quaternion::Identity());
        }
    }
}

TEST_F(BodyMotion, ClearingAFreezeLetsTheBodyTurnAgain) {
    BodyId body = world.CreateBody(
        {.useGravity = false, .constraints = ConstraintMask(BodyConstraint::FREEZE_ROTATION_Z)});
    world.AddCollider(body, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
    world.AddTorque(body, {0, 0, 5}, ForceMode::IMPULSE);
    Steps(1);
    EXPECT_EQ(world.GetAngularVelocity(body).z, 0.0f);
    // The torque given while frozen must be lost, not saved up. A second one is applied after the
    // freeze is cleared to start the turn.
    world.SetConstraints(body, ConstraintMask(BodyConstraint::NONE));
    world.AddTorque(body, {0, 0, 5}, ForceMode::IMPULSE);
    Steps(1);
    EXPECT_GT(world.GetAngularVelocity(body).z, 0.0f);
}

TEST_F(BodyMotion, PositionFreezeHoldsPerAxis) {
    BodyId body = world.CreateBody(
        {.constraints = BodyConstraint::FREEZE_POSITION_X | BodyConstraint::FREEZE_POSITION_Y});
    world.AddCollider(body, ColliderDesc::Sphere(0.5f));
    world.AddForce(body, {3, 3, 3}, ForceMode::IMPULSE);
    Steps(20);
    Vector3 p = world.GetPosition(body);
    // The push has an equal share on all three axes, so x and y stay at exactly zero only through
    // the freeze, while z moves on freely.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f); // gravity too
    EXPECT_GT(p.z, 0.5f);
}

TEST_F(BodyMotion, ForceModesScaleByMassAndTimeAsDocumented) {
    // For mass 2 and a push of 10, FORCE divides by mass and scales by STEP, ACCELERATION only
    // scales by STEP, IMPULSE only divides by mass and gives 5, and VELOCITY_CHANGE gives the full
    // 10.
    struct Case {
        ForceMode mode;
        float expectedVelocity; // after one step with mass 2 and a push of 10
    } cases[] = {
        {ForceMode::FORCE, 10.0f / 2.0f * STEP},
        {ForceMode::ACCELERATION, 10.0f * STEP},
        {ForceMode::IMPULSE, 10.0f / 2.0f},
        {ForceMode::VELOCITY_CHANGE, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        PhysicsWorld w;
        BodyId body = w.CreateBody({.mass = 2.0f, .useGravity = false});
        w.AddCollider(body, ColliderDesc::Sphere(0.5f));
        w.AddForce(body, {10, 0, 0}, c.mode);
        w.Step(STEP);
        EXPECT_NEAR(w.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f);
        w.Step(STEP); // forces last one step only
        EXPECT_NEAR(w.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f);
    }
}

TEST_F(BodyMotion, ConstantForceActsInEveryStepUntilCleared) {
    BodyId body = world.CreateBody({.useGravity = false});
    world.AddCollider(body, ColliderDesc::Sphere(0.5f));
    world.SetConstantForce(body, {0, 0, 1000});
    Steps(5);
    // Five steps each add 1000 * STEP, which holds for a mass of 1.
    EXPECT_NEAR(world.GetLinearVelocity(body).z, 1000.0f * STEP * 5, 1e-2f);
    // Clearing the force ends the push but doesn't brake the body, so the speed must be the same
    // five steps later.
    world.SetConstantForce(body, Vector3::Zero());
    Steps(5);
    EXPECT_NEAR(world.GetLinearVelocity(body).z, 1000.0f * STEP * 5, 1e-2f);
}

TEST_F(BodyMotion, DragSlowsLinearAndAngularMotion) {
    BodyId body = world.CreateBody({.useGravity = false, .drag = 5.0f, .angularDrag = 5.0f});
    world.AddCollider(body, ColliderDesc::Sphere(0.5f));
    world.SetLinearVelocity(body, {10, 0, 0});
    world.SetAngularVelocity(body, {0, 10, 0});
    Steps(1);
    // Drag divides the speed by 1 + drag * STEP. That form can't turn the motion around however
    // large the drag is, which multiplying by 1 - drag * STEP could.
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 10.0f / (1.0f + 5.0f * STEP), 1e-4f);
    EXPECT_NEAR(world.GetAngularVelocity(body).y, 10.0f / (1.0f + 5.0f * STEP), 1e-4f);
}

TEST_F(BodyMotion, ExplosionPushesNearbyBodiesAwayAndLeavesFarOnesAlone) {
    Vector3 centre{0, 0, -1};
    struct Case {
        Vector3 position;
        bool pushed;
    } cases[] = {{{0, 0, 1}, true}, {{3, 0, -1}, true}, {{0, 0, 9.5f}, false}, {{0, 20, 0}, false}};
    std::vector<BodyId> bodies;
    for (const Case& c : cases) {
        BodyId b = world.CreateBody({.position = c.position, .useGravity = false});
        world.AddCollider(b, ColliderDesc::Sphere(0.2f));
        bodies.push_back(b);
        // The velocities are read below without a step in between, so an impulse must act at once.
        world.AddExplosionForce(b, 15.0f, centre, 10.0f, 0.0f, ForceMode::IMPULSE);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        Vector3 v = world.GetLinearVelocity(bodies[i]);
        if (!cases[i].pushed) {
            EXPECT_EQ(v, Vector3::Zero());
            continue;
        }
        Vector3 away = (cases[i].position - centre).Normalized();
        // The push fades linearly to zero at the radius. At 2 units the factor is 0.8 and the
        // speed 15 * 0.8 = 12; at 3 units it is 0.7 and 10.5.
        float falloff = 1.0f - Vector3::Distance(cases[i].position, centre) / 10.0f;
        ExpectNear(v, away * 15.0f * falloff, 1e-4f);
    }
    // The up modifier moves the centre down, so a body level with it is lifted too.
    BodyId lifted = world.CreateBody({.position = {2, 0, 0}, .useGravity = false});
    world.AddCollider(lifted, ColliderDesc::Sphere(0.2f));
    world.AddExplosionForce(lifted, 10.0f, {0, 0, 0}, 5.0f, 2.0f, ForceMode::IMPULSE);
    Vector3 v = world.GetLinearVelocity(lifted);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_NEAR(v.x, v.y, 1e-4f); // centre shifted to (0, -2, 0): the push is at 45°
    // The fading uses the distance to the centre as given, 2 of 5, which leaves 6. Measured from
    // the shifted centre, √8 away, it would leave only about 4.3.
    EXPECT_NEAR(v.Magnitude(), 10.0f * (1.0f - 2.0f / 5.0f), 1e-4f);
}

TEST_F(BodyMotion, BodyWithDetectionOffPassesThroughButStillMoves) {
    AddGround();
    BodyId ghost = AddBox(BodyType::DYNAMIC, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 9);
    world.SetDetectCollisions(ghost, false);
    Steps(60);
    // A box held by the ground would rest with its centre at 0.5, so a height below -2 means it
    // fell through.
    EXPECT_LT(world.GetPosition(ghost).y, -2.0f);
    // Switching detection off silences contact events as well as the push from the ground.
    EXPECT_TRUE(events.empty());
}

TEST_F(BodyMotion, SwitchingKinematicAtRunTime) {
    AddGround();
    BodyId cube = AddBox(BodyType::KINEMATIC, {0, 3, 0});
    Steps(10);
    // A kinematic body ignores gravity, so its height is exactly unchanged.
    EXPECT_EQ(world.GetPosition(cube).y, 3.0f);
    EXPECT_TRUE(world.IsKinematic(cube));
    world.SetKinematic(cube, false); // a cube dropped from the pile falls and stays behind
    Steps(80);
    EXPECT_FALSE(world.IsKinematic(cube));
    // The half extent of 0.5 on ground whose top is at y = 0 gives the resting height.
    EXPECT_NEAR(world.GetPosition(cube).y, 0.5f, 0.05f);
    world.SetKinematic(cube, true);
    Steps(10);
    EXPECT_EQ(world.GetLinearVelocity(cube), Vector3::Zero());
}

TEST_F(BodyMotion, SameSetupRunTwiceGivesBitIdenticalTrajectories) {
    // Each run builds its own world and writes its contacts and poses into one list of floats, so
    // the two lists can be compared as a whole.
    auto run = [](std::vector<float>& trace) {
        PhysicsWorld w;
        BodyId ground = w.CreateBody({.type = BodyType::STATIC});
        w.AddCollider(ground, ColliderDesc::Box({20, 0.5f, 20}));
        std::vector<BodyId> bodies;
        for (int i = 0; i < 30; ++i) {
            // The small sideways offsets and different turns keep the bodies from forming a neat
            // stack, so the run is full of uneven contacts.
            Vector3 p{float(i % 3) * 0.4f, 1.5f + float(i) * 0.9f, float(i % 5) * 0.3f};
            BodyId b =
                w.CreateBody({.position = p, .rotation = Quaternion::Euler(float(i) * 7, float(i) * 13, 0)});
            w.AddCollider(b,
                          i % 2 ? ColliderDesc::Box({0.4f, 0.3f, 0.5f}) : ColliderDesc::Capsule(0.3f, 1.0f));
            bodies.push_back(b);
        }
        for (int s = 0; s < 200; ++s) {
            // An explosion at step 50 and a gravity change at step 100 bring outside changes into
            // the compared run.
            if (s == 50) w.AddExplosionForce(bodies[3], 40, {0, 0, 0}, 10);
            if (s == 100) w.SetGravity({2, -9.81f, 0});
            w.Step(STEP);
            // The events are recorded in the order they are drained, so a changed order fails the
            // test even if the poses agree. Slots 3 and 12 are stored as 3012, which stays unique
            // while slots are below 1000.
            for (const ContactEvent& e : w.DrainEvents())
                trace.push_back(float(e.collider.slot * 1000 + e.otherCollider.slot));
            for (BodyId b : bodies) {
                Vector3 p = w.GetPosition(b);
                Quaternion q = w.GetRotation(b);
                trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
    };
    std::vector<float> first, second;
    run(first);
    run(second);
    // This has to stop the test on a mismatch, since memcmp below reads first.size() floats from
    // both lists and would run past a shorter second one.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats with ==, which takes 0 and -0 as equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(BodyMotion, BadInputIsReportedAndChangesNothing) {
    int errors = 0;
    // The sink holds a reference to the local counter, so it has to be removed before the test
    // returns.
    int sink = Log::AddSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::ERROR; });
    BodyId body = AddBox(BodyType::DYNAMIC, {0, 0, 0});
    BodyId stale = AddBox(BodyType::DYNAMIC, {0, 0, 0});
    // The body is destroyed at once, so that its id can stand for a stale handle in the calls
    // below.
    world.DestroyBody(stale);
    const float nan = std::nanf("");

    EXPECT_TRUE(world.CreateBody({.mass = 0}).IsNull());
    EXPECT_TRUE(world.CreateBody({.position = {nan, 0, 0}}).IsNull());
    EXPECT_TRUE(world.AddCollider(body, ColliderDesc::Box({0, 1, 1})).IsNull());
    EXPECT_TRUE(world.AddCollider(body, ColliderDesc::Mesh({{0, 0, 0}}, {0, 0, 0})).IsNull()); // not static
    EXPECT_TRUE(world.AddCollider(stale, ColliderDesc::Sphere(1)).IsNull());
    world.SetPose(body, {nan, 0, 0}, Quaternion::Identity());
    world.SetPosition(stale, {1, 2, 3});
    world.SetLinearVelocity(body, {INFINITY, 0, 0});
    // A step that did run would let gravity move the body, which the checks for zero position and
    // velocity would catch.
    world.Step(-1);
    world.SetMass(body, -2);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, Vector3::Zero()).has_value());
    Log::RemoveSink(sink);

    // Eleven bad calls were made, and at least ten errors must have been logged.
    EXPECT_GE(errors, 10);
    EXPECT_FALSE(world.IsValid(stale));
    EXPECT_EQ(world.GetPosition(body), Vector3::Zero());
    EXPECT_EQ(world.GetLinearVelocity(body), Vector3::Zero());
    EXPECT_EQ(world.GetMass(body), 1.0f);
    // Only the first body is left: the stale one was destroyed, and the failed CreateBody calls
    // must not leave half-made bodies behind.
    EXPECT_EQ(world.BodyCount(), 1u);
}

TEST_F(BodyMotion, StaleHandlesNeverReachAReusedSlot) {
    BodyId first = AddBox(BodyType::DYNAMIC, {1, 0, 0});
    world.DestroyBody(first);
    BodyId second = AddBox(BodyType::DYNAMIC, {2, 0, 0});
    // The test means something only if the slot really is reused. The two ids then share a slot,
    // and IsValid has to tell them apart by something else in the id.
    EXPECT_EQ(first.slot, second.slot);
    EXPECT_FALSE(world.IsValid(first));
    EXPECT_TRUE(world.IsValid(second));
    int sink = Log::AddSink([](LogLevel, std::string_view) {});
    world.SetPosition(first, {9, 9, 9});
    Log::RemoveSink(sink);
    // The write through the old id must not land on the new owner of the slot, which stays where
    // it was created.
    EXPECT_EQ(world.GetPosition(second), Vector3(2, 0, 0));
}
