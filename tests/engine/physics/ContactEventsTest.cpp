// Trigger and collision events of the physics world: counts, order, normals and exits on removal.
#include "PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// The tests drive a physics world step by step and check which contact events come out, how many,
// in which order and from whose side. Events are drained after each step, either by Steps into the
// shared list or by hand in tests that build a world per case. The collider created first is the
// event's own side, so tests create the ground or trigger first and look for the mover in
// otherUserId. Creation order is therefore part of each expectation and must not be shuffled.
class ContactEvents : public WorldFixture {};

constexpr uint64_t TRIGGER_ID = 77;
constexpr uint64_t MOVER_ID = 5;

// A 1 × 1 × 1 static trigger at the origin and a body that will pass through it.
struct TriggerCase {
    const char* name;
    BodyType moverType;
    bool moverIsTrigger;
};

} // namespace

TEST_F(ContactEvents, TriggerPassedOnceReportsOneEnterAndOneExit) {
    const TriggerCase cases[] = {
        {"dynamic", BodyType::DYNAMIC, false},
        {"kinematic", BodyType::KINEMATIC, false},
        {"trigger on a dynamic body", BodyType::DYNAMIC, true},
    };
    // Each case gets its own world, so no pair or event of one case can leak into the next.
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId trigger = w.CreateBody({.type = BodyType::STATIC});
        ColliderDesc volume = ColliderDesc::Box({0.5f, 0.5f, 0.5f});
        volume.isTrigger = true;
        volume.userId = TRIGGER_ID;
        w.AddCollider(trigger, volume);

        // Without gravity the dynamic mover stays on the line y = 0 and goes through the trigger
        // instead of falling past it.
        BodyId mover = w.CreateBody({.type = c.moverType, .position = {-3, 0, 0}, .useGravity = false});
        ColliderDesc box = ColliderDesc::Box({0.25f, 0.25f, 0.25f});
        box.userId = MOVER_ID;
        box.isTrigger = c.moverIsTrigger;
        w.AddCollider(mover, box);

        std::vector<ContactEvent> all;
        for (int i = 0; i < 60; ++i) {
            Vector3 target{-3.0f + 0.1f * float(i + 1), 0, 0};
            // Both ways of moving cover 0.1 per step, as 5 × 0.02 = 0.1. The boxes overlap while
            // |x| is below 0.5 + 0.25 = 0.75, so the run from -3 to 3 in 60 steps starts and ends
            // well clear of the trigger.
            if (c.moverType == BodyType::KINEMATIC)
                w.SetPosition(mover, target);
            else
                w.SetLinearVelocity(mover, {5, 0, 0});
            w.Step(STEP);
            for (const ContactEvent& e : w.DrainEvents())
                all.push_back(e);
        }
        // Exactly two events also rules out any stay event for triggers. The check has to abort
        // the test, since both elements are indexed next.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].type, ContactEventType::TRIGGER_ENTER);
        EXPECT_EQ(all[1].type, ContactEventType::TRIGGER_EXIT);
        for (const ContactEvent& e : all) {
            // The trigger was created first, so it is the event's own side.
            EXPECT_EQ(e.userId, TRIGGER_ID);
            EXPECT_EQ(e.otherUserId, MOVER_ID);
            EXPECT_EQ(e.otherBody, mover);
            EXPECT_EQ(e.body, trigger);
        }
    }
}

TEST_F(ContactEvents, LandingReportsEnterWithUpwardNormalThenStayThenExitWhenLifted) {
    AddGround();
    BodyId box = AddBox(BodyType::DYNAMIC, {0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, MOVER_ID);
    Steps(100);
    // This must be an ASSERT: the search below dereferences its result, which is valid only if an
    // enter exists.
    ASSERT_EQ(Count(ContactEventType::COLLISION_ENTER, MOVER_ID), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_EXIT, MOVER_ID), 0);
    // One pair gives at most one event per step, so more than 50 stays in 100 steps requires the
    // box to land by step 49 and keep its contact afterwards.
    EXPECT_GT(Count(ContactEventType::COLLISION_STAY, MOVER_ID), 50);

    auto enter = std::find_if(events.begin(), events.end(), [](const ContactEvent& e) {
        return e.type == ContactEventType::COLLISION_ENTER;
    });
    // The ground was created first; seen from the box the normal points up and the box was falling.
    ContactEvent fromBox = enter->Flipped();
    EXPECT_EQ(fromBox.userId, MOVER_ID);
    EXPECT_EQ(fromBox.body, box);
    EXPECT_NEAR(fromBox.normal.y, 1.0f, 1e-3f);
    // The velocity has to be the one from before the impact; after the contact is solved the box
    // would be almost at rest.
    EXPECT_LT(fromBox.relativeVelocity.y, -1.0f);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.05f);

    // With the list emptied, the counts below cover only the single step after the lift.
    events.clear();
    world.SetPosition(box, {0, 3, 0});
    world.SetLinearVelocity(box, {0, 0, 0});
    Steps(1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_EXIT, MOVER_ID), 1);
    // The step that reports the exit must not also report a stay for the same pair.
    EXPECT_EQ(Count(ContactEventType::COLLISION_STAY, MOVER_ID), 0);
}

TEST_F(ContactEvents, KinematicPileTouchingStaticGroundReportsCollisions) {
    AddGround();
    // Rests exactly on the ground, as a scripted pile does.
    AddBox(BodyType::KINEMATIC, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, MOVER_ID);
    Steps(3);
    // The box's bottom face lies exactly at y = 0, so contact at zero separation has to count.
    // Three steps then give one enter and two stays, although neither body is dynamic.
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, MOVER_ID), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_STAY, MOVER_ID), 2);
}

TEST_F(ContactEvents, TwoKinematicSolidsReportNothingButTheirTriggersDo) {
    AddBox(BodyType::KINEMATIC, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    // This box overlaps the first by 0.5 along x, so the missing collision comes from both being
    // kinematic and not from a gap.
    AddBox(BodyType::KINEMATIC, {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
    AddBox(BodyType::KINEMATIC, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 3, true);
    Steps(2);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 1), 0);
    // The trigger overlaps both solid boxes and gets one enter for each. The second step must not
    // add more.
    EXPECT_EQ(Count(ContactEventType::TRIGGER_ENTER, 3), 2);
}

// Five ways of ending a contact are run for a solid and for a trigger slab, ten cases in all. Each
// follows the same path: one step to enter, the removal, one step that reports the exit, and one
// step that must be silent.
TEST_F(ContactEvents, DisablingOrRemovingAColliderStopsContactsWithAnExit) {
    enum class Removal { DISABLE_COLLIDER, REMOVE_COLLIDER, DESTROY_BODY, DETECTION_OFF, LAYERS_APART };
    const Removal removals[] = {Removal::DISABLE_COLLIDER, Removal::REMOVE_COLLIDER, Removal::DESTROY_BODY,
                                Removal::DETECTION_OFF, Removal::LAYERS_APART};
    for (bool trigger : {false, true}) {
        for (Removal removal : removals) {
            SCOPED_TRACE(testing::Message() << "trigger " << trigger << ", removal " << int(removal));
            PhysicsWorld w;
            w.Layers().SetName(3, "Pile");
            BodyId ground = w.CreateBody({.type = BodyType::STATIC, .position = {0, -0.5f, 0}});
            ColliderDesc slab = ColliderDesc::Box({10, 0.5f, 10});
            slab.userId = 1000;
            slab.isTrigger = trigger;
            w.AddCollider(ground, slab);
            // The cube's bottom is at -0.05, so it already overlaps the slab by 0.05 and the very
            // first step reports the enter.
            BodyId box = w.CreateBody({.type = BodyType::KINEMATIC, .position = {0, 0.45f, 0}});
            ColliderDesc cube = ColliderDesc::Box({0.5f, 0.5f, 0.5f});
            cube.userId = MOVER_ID;
            cube.layer = 3;
            ColliderId collider = w.AddCollider(box, cube);

            // Runs exactly one step and counts the events of one type whose other side is the
            // cube. Each call moves the simulation on, so the number and order of calls matter.
            auto stepAndCount = [&](ContactEventType type) {
                w.Step(STEP);
                int n = 0;
                for (const ContactEvent& e : w.DrainEvents())
                    n += e.type == type && e.otherUserId == MOVER_ID;
                return n;
            };
            ContactEventType enter =
                trigger ? ContactEventType::TRIGGER_ENTER : ContactEventType::COLLISION_ENTER;
            ContactEventType exit =
                trigger ? ContactEventType::TRIGGER_EXIT : ContactEventType::COLLISION_EXIT;
            ASSERT_EQ(stepAndCount(enter), 1);

            switch (removal) {
            case Removal::DISABLE_COLLIDER:
                w.SetColliderEnabled(collider, false);
                break;
            case Removal::REMOVE_COLLIDER:
                w.RemoveCollider(collider);
                break;
            case Removal::DESTROY_BODY:
                // The exit is reported on the next step, when the body is gone, so the event must
                // still carry the user id its collider had.
                w.DestroyBody(box);
                break;
            case Removal::DETECTION_OFF:
                w.SetDetectCollisions(box, false);
                break;
            case Removal::LAYERS_APART:
                // The slab keeps its default layer, so this works only while that default is 0.
                w.Layers().SetCollides(0, 3, false);
                break;
            }
            EXPECT_EQ(stepAndCount(exit), 1);
            w.Step(STEP);
            // Once the exit is out the pair must be forgotten: no second exit and no stay.
            EXPECT_TRUE(w.DrainEvents().empty());

            // Only a disabled collider can come back under the same id, and its return has to
            // count as a new enter and not as a stay.
            if (removal == Removal::DISABLE_COLLIDER) {
                w.SetColliderEnabled(collider, true);
                EXPECT_EQ(stepAndCount(enter), 1);
            }
        }
    }
}

TEST_F(ContactEvents, LayerMatrixDecidesWhichPairsMeet) {
    // The slab will be on layer 1, so of the three boxes only the one on layer 2 is kept apart
    // from it.
    world.Layers().SetCollides(1, 2, false);
    struct Case {
        int32_t layer;
        bool meets;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    BodyId ground = world.CreateBody({.type = BodyType::STATIC, .position = {0, -0.5f, 0}});
    ColliderDesc slab = ColliderDesc::Box({20, 0.5f, 20});
    slab.layer = 1;
    world.AddCollider(ground, slab);
    std::vector<BodyId> boxes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The boxes are 1 wide and 3 apart, so they never touch each other and each collision
        // enter can only come from the ground.
        BodyId b = world.CreateBody({.position = {float(i) * 3.0f, 1, 0}});
        ColliderDesc cube = ColliderDesc::Box({0.5f, 0.5f, 0.5f});
        cube.layer = cases[i].layer;
        cube.userId = 10 + i;
        world.AddCollider(b, cube);
        boxes.push_back(b);
    }
    Steps(60);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].layer);
        EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 10 + i), cases[i].meets ? 1 : 0);
        // Layers apart fall through the ground.
        EXPECT_EQ(world.GetPosition(boxes[i]).y > 0, cases[i].meets);
    }
}

TEST_F(ContactEvents, EventsOfAStepComeInColliderCreationOrder) {
    AddGround();
    // Created in an order unlike their positions, so the broadphase would list them differently.
    std::vector<uint64_t> ids = {30, 10, 20, 40};
    for (size_t i = 0; i < ids.size(); ++i)
        AddBox(BodyType::KINEMATIC, {float(3 - int(i)) * 2.0f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, ids[i]);
    Steps(1);
    // The boxes touch only the ground, so one step gives one enter per box; the size must match
    // before the events are indexed.
    ASSERT_EQ(events.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(events[i].type, ContactEventType::COLLISION_ENTER);
        EXPECT_EQ(events[i].otherUserId, ids[i]);
    }
}

TEST_F(ContactEvents, TriggerOnADynamicBodyFollowsItAndCompoundCollidersReportSeparately) {
    AddGround();
    // One body, two solid boxes side by side and a trigger above them.
    BodyId body = world.CreateBody(
        {.position = {0, 2, 0}, .constraints = ConstraintMask(BodyConstraint::FREEZE_ROTATION)});
    ColliderDesc left = ColliderDesc::Box({0.25f, 0.25f, 0.25f});
    left.localPosition = {-1, 0, 0};
    left.userId = 1;
    // The copy takes over the size, so only the position and the user id need replacing to tell
    // the two boxes apart.
    ColliderDesc right = left;
    right.localPosition = {1, 0, 0};
    right.userId = 2;
    ColliderDesc sensor = ColliderDesc::Sphere(0.3f);
    sensor.localPosition = {0, 0.4f, 0};
    sensor.isTrigger = true;
    sensor.userId = 3;
    world.AddCollider(body, left);
    world.AddCollider(body, right);
    world.AddCollider(body, sensor);
    // A static trigger slab the whole body falls through.
    BodyId zone = world.CreateBody({.type = BodyType::STATIC, .position = {0, 1.5f, 0}});
    ColliderDesc zoneBox = ColliderDesc::Box({3, 0.1f, 3});
    zoneBox.isTrigger = true;
    zoneBox.userId = 4;
    world.AddCollider(zone, zoneBox);

    Steps(120);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 1), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 2), 1);
    EXPECT_EQ(Count(ContactEventType::COLLISION_ENTER, 3), 0); // a trigger never collides
    // The sensor follows the falling body through the zone: trigger against trigger counts.
    EXPECT_EQ(Count(ContactEventType::TRIGGER_ENTER, 3), 1);
    // At rest the sensor spans y = 0.35 to 0.95, above the ground and below the zone, which starts
    // at 1.4. Its only partner is thus the zone, giving one enter and one exit.
    EXPECT_EQ(Count(ContactEventType::TRIGGER_EXIT, 3), 1);
    // The box's contact with the ground is a collision, so its single trigger enter comes from the
    // zone.
    EXPECT_EQ(Count(ContactEventType::TRIGGER_ENTER, 1), 1);
    EXPECT_NEAR(world.GetPosition(body).y, 0.25f, 0.05f);
}
