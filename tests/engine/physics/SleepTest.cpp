// Resting bodies sleep; everything that should set them going again wakes them, and their contacts
// carry on while they sleep.
#include "PhysicsFixture.h"

#include <functional>
#include <string>

using namespace PhysicsTest;

namespace {

// Lets boxes come to rest until their velocities are exactly zero, then makes one change and
// checks that they move, or keeps stepping and checks that their contact is still reported. Sleep
// is judged from outside, through the velocities, so a scene has to settle and the box be found at
// rest before the change is made. Tests that count contacts step the fixture's world through
// Steps(), which gathers the events. The two tests with a table of cases build a new world for
// each case, so a changed gravity or layer matrix cannot reach the next one.
class Sleeping : public WorldFixture {
protected:
    // Four seconds: long enough for a dropped box to land, rest and fall asleep.
    static constexpr int SETTLE_STEPS = 200;

    // A sleeping body's velocities are exactly zero; an awake one resting under gravity keeps a trace.
    bool Asleep(BodyId body) const {
        return world.GetLinearVelocity(body) == Vector3::Zero() &&
               world.GetAngularVelocity(body) == Vector3::Zero();
    }
};

} // namespace

TEST_F(Sleeping, ARestingBoxSleepsAndItsContactStaysWithoutExit) {
    AddGround();
    BodyId box = AddBox(BodyType::DYNAMIC, {0, 0.6f, 0});
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(box));
    // Drops the events of the landing, its ENTER among them, so the counts below cover just the 50
    // steps spent asleep: one STAY per step makes 50.
    events.clear();
    Steps(50);
    EXPECT_EQ(Count(ContactEventType::COLLISION_STAY, 1), 50);
    EXPECT_EQ(Count(ContactEventType::COLLISION_EXIT, 1), 0);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 1), 0);
}

// Each change lets a box that sleeps on the ground move again within a second.
TEST_F(Sleeping, EveryChangeThatConcernsASleeperWakesIt) {
    struct Case {
        std::string name;
        std::function<void(PhysicsWorld&, BodyId box, BodyId ground, ColliderId groundCollider)> change;
        bool falls; // through where the ground was; otherwise it just moves
    } cases[] = {
        {"impulse",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.AddForce(b, {3, 0, 0}, ForceMode::IMPULSE);
         },
         false},
        {"force",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.AddForceAtPosition(b, {0, 400, 0}, {0.3f, 0.5f, 0});
         },
         false},
        {"torque",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.AddTorque(b, {0, 20, 0}, ForceMode::IMPULSE);
         },
         false},
        {"explosion",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             // The box rests near (5, 0.5, 0), about 4.03 away from (1, 0, 0) and so within the 5.
             w.AddExplosionForce(b, 10, {1, 0, 0}, 5);
         },
         false},
        {"constant force",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.SetConstantForce(b, {0, 20, 0});
         },
         false},
        {"velocity",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.SetLinearVelocity(b, {2, 0, 0});
         },
         false},
        {"angular velocity",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.SetAngularVelocity(b, {0, 3, 0});
         },
         false},
        {"teleport",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) {
             w.SetPosition(b, {0, 3, 0});
         },
         false},
        {"world gravity",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId) {
             // Gravity now points up, so the box rises instead of falling through the ground; that
             // is why this case is not marked as falling.
             w.SetGravity({0, 9.81f, 0});
         },
         false},
        {"ground removed", [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) { w.RemoveCollider(g); }, true},
        {"ground disabled",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) { w.SetColliderEnabled(g, false); }, true},
        {"ground a trigger",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) { w.SetColliderTrigger(g, true); }, true},
        {"ground shrunk",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) {
             w.SetBoxSize(g, {1, 1, 1});
         },
         true},
        {"ground scaled",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) {
             // The half width of 10 becomes 0.5, so the slab ends at x = 0.5, well short of the
             // box at x = 5.
             w.SetColliderScale(g, {0.05f, 1, 0.05f});
         },
         true},
        {"ground moved",
         [](PhysicsWorld& w, BodyId, BodyId ground, ColliderId) {
             // The slab's top face drops to y = -4.5, so a box that lands on it again still ends
             // near y = -4, below the -1 limit.
             w.SetPosition(ground, {0, -5, 0});
         },
         true},
        {"ground body destroyed",
         [](PhysicsWorld& w, BodyId, BodyId ground, ColliderId) { w.DestroyBody(ground); }, true},
        {"ground on another layer",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) {
             // The pair is switched off while the ground is still on layer 0, so it is the layer
             // change after it that takes the support away. The next case uses the opposite order,
             // to test a change of the matrix itself.
             w.Layers().SetCollides(0, 3, false);
             w.SetColliderLayer(g, 3);
         },
         true},
        {"layer matrix",
         [](PhysicsWorld& w, BodyId, BodyId, ColliderId g) {
             w.SetColliderLayer(g, 3); // still meets layer 0: nothing changes yet
             w.Layers().SetCollides(0, 3, false);
         },
         true},
        {"detection off",
         [](PhysicsWorld& w, BodyId b, BodyId, ColliderId) { w.SetDetectCollisions(b, false); }, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyId ground = w.CreateBody({.type = BodyType::STATIC, .position = {0, -0.5f, 0}});
        ColliderId groundCollider = w.AddCollider(ground, ColliderDesc::Box({10, 0.5f, 10}));
        // Off centre on purpose: at x = 5 the box loses its support when the ground is shrunk or
        // scaled around x = 0, yet it is well inside the full slab, which reaches x = 10.
        BodyId box = w.CreateBody({.position = {5, 0.6f, 0}});
        w.AddCollider(box, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
        for (int i = 0; i < SETTLE_STEPS; ++i)
            w.Step(STEP);
        // A failed ASSERT leaves the whole test, so the cases after this one would not run.
        ASSERT_EQ(w.GetLinearVelocity(box), Vector3::Zero()) << c.name << ": the box should sleep first";
        Vector3 before = w.GetPosition(box);
        Quaternion turnBefore = w.GetRotation(box);
        c.change(w, box, ground, groundCollider);
        for (int i = 0; i < 50; ++i)
            w.Step(STEP);
        Vector3 after = w.GetPosition(box);
        if (c.falls) {
            // The box rested at y = 0.5. One second of free fall at 9.81 is about 4.9 units, so -1
            // leaves plenty of room and cannot be reached while the ground holds.
            EXPECT_LT(after.y, -1.0f) << c.name;
        } else {
            // A torque about the vertical axis can turn the box without shifting its centre, so a
            // turn counts as moving too. The dot product is the cosine of half the angle: below
            // 0.999 means more than about 5 degrees. The absolute value is needed because a
            // quaternion and its negative are the same rotation.
            bool moved = Vector3::Distance(before, after) > 0.05f ||
                         std::fabs(Quaternion::Dot(turnBefore, w.GetRotation(box))) < 0.999f;
            EXPECT_TRUE(moved) << c.name;
        }
    }
}

TEST_F(Sleeping, AKinematicBodyMovedIntoASleeperPushesIt) {
    AddGround();
    BodyId box = AddBox(BodyType::DYNAMIC, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    BodyId pusher = AddBox(BodyType::KINEMATIC, {-3, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 2);
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(box));
    // The pusher advances 0.05 per step, from x = -3 to -0.5. Its front face meets the box's side
    // at x = -0.5 on step 40, and the last ten steps drive it 0.5 further, so the 0.3 below allows
    // for some lag.
    for (int i = 1; i <= 50; ++i) {
        world.SetPosition(pusher, {-3 + 0.05f * float(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_GT(world.GetPosition(box).x, 0.3f);
}

TEST_F(Sleeping, ABoxSleepingOnAnotherFallsWhenTheLowerOneGoes) {
    AddGround();
    BodyId lower = AddBox(BodyType::DYNAMIC, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    // Saved now because the next AddBox() overwrites lastCollider.
    ColliderId lowerCollider = lastCollider;
    BodyId upper = AddBox(BodyType::DYNAMIC, {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, 2);
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(lower));
    ASSERT_TRUE(Asleep(upper));
    // The lower body stays in the world but has no shape left, so nothing holds the upper box.
    world.RemoveCollider(lowerCollider);
    Steps(50);
    EXPECT_LT(world.GetPosition(upper).y, 0.6f); // down on the ground, where the lower box stood
    // The events were never cleared, so this covers the whole run: the one EXIT is the upper box
    // leaving the lower, and its landing adds an ENTER.
    EXPECT_EQ(Count(ContactEventType::COLLISION_EXIT, 2), 1);
}

TEST_F(Sleeping, StaticSceneryPutWhereABoxSleepsPushesItOut) {
    AddGround();
    BodyId box = AddBox(BodyType::DYNAMIC, {0, 0.5f, 0});
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(box));
    // The post spans x from 0.3 to 0.9 and the box reaches 0.5, an overlap of 0.2. That is less
    // than the overlap along y or z, so the shortest way out is towards negative x.
    BodyId post = world.CreateBody({.type = BodyType::STATIC, .position = {0.6f, 0.5f, 0}});
    world.AddCollider(post, ColliderDesc::Box({0.3f, 0.5f, 0.3f}));
    Steps(50);
    EXPECT_LT(world.GetPosition(box).x, -0.1f);
}

TEST_F(Sleeping, ABodyAtRestInTheAirFallsOnceItsGravityIsTurnedOn) {
    BodyId box = world.CreateBody({.position = {0, 3, 0}, .useGravity = false});
    world.AddCollider(box, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(box));
    world.SetUseGravity(box, true);
    // Half a second of free fall is about 1.2 units, from y = 3 to 1.8. The limit of 2 leaves
    // little slack, so the box has to wake almost at once.
    Steps(25);
    EXPECT_LT(world.GetPosition(box).y, 2.0f);
}

TEST_F(Sleeping, ABodyHangingAsleepFromAJointFallsWhenTheJointGoes) {
    BodyId box = world.CreateBody({.position = {0, 3, 0}});
    world.AddCollider(box, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
    // The anchor is at the middle of the box's top face, straight above its centre, so the box
    // hangs without swinging and can come to rest.
    JointId joint = world.AddJoint({.bodyA = box, .anchor = {0, 3.5f, 0}});
    Steps(SETTLE_STEPS);
    ASSERT_TRUE(Asleep(box));
    world.RemoveJoint(joint);
    Steps(25);
    EXPECT_LT(world.GetPosition(box).y, 2.0f);
}

// Scenery moved out from under a sleeper in a batch of moves wakes it once the batch ends, whether or not
// other bodies were moved (and so woken) in the same batch.
TEST_F(Sleeping, SceneryMovedAwayInABatchOfMovesWakesTheSleeperOnIt) {
    struct Case {
        const char* name;
        bool moveAnotherBody;
    } cases[] = {{"only the ground moves", false}, {"a body far off moves as well", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId ground = w.CreateBody({.type = BodyType::STATIC, .position = {0, -0.5f, 0}});
        w.AddCollider(ground, ColliderDesc::Box({10, 0.5f, 10}));
        BodyId box = w.CreateBody({.type = BodyType::DYNAMIC, .position = {0, 0.5f, 0}});
        w.AddCollider(box, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
        // Far beyond the slab's edge at x = 10 and without gravity, so it stays where it is and
        // touches nothing.
        BodyId other = w.CreateBody({.type = BodyType::DYNAMIC, .position = {40, 5, 0}, .useGravity = false});
        w.AddCollider(other, ColliderDesc::Box({0.5f, 0.5f, 0.5f}));
        for (int i = 0; i < SETTLE_STEPS; ++i)
            w.Step(STEP);
        ASSERT_EQ(w.GetLinearVelocity(box), Vector3::Zero());
        w.BeginMoves();
        // The slab now covers z from 20 to 40, and the box at z = 0 has nothing beneath it.
        w.SetPose(ground, {0, -0.5f, 30}, Quaternion::Identity());
        if (c.moveAnotherBody) w.SetPose(other, {41, 5, 0}, Quaternion::Identity());
        w.EndMoves();
        for (int i = 0; i < 50; ++i)
            w.Step(STEP);
        EXPECT_LT(w.GetPosition(box).y, -1.0f);
    }
}
