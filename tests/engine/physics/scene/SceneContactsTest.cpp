// Contacts as scene components see them: triggers, landings, compound bodies, and contacts that end
// because something was disabled or destroyed.
#include "PhysicsSceneFixture.h"

using namespace Engine;
using namespace PhysicsSceneTest;

namespace {

// Checks which contact callbacks scene components receive when colliders begin, keep and stop
// touching. The tests build objects with the fixture's helpers, attach recorders, advance the
// simulation with Steps and then read the recorded calls. Movement comes from a body's velocity,
// from gravity or from a Slider that rewrites the transform, and some tests disable, resize or
// destroy something mid-contact. Recorders go on before the first step, because a call made
// earlier would be missing from the counts.
class SceneContacts : public PhysicsScene {};

// Moves a kinematic body by its transform every physics step.
class Slider : public Component {
public:
    Vector3 velocity;
    void FixedUpdate() override {
        Transform& t = GetTransform();
        // At velocity 5 and a STEP of 0.02 s this moves 0.1 units per physics step, so 60 steps
        // carry a mover from x = -3 to x = 3.
        t.SetPosition(t.GetPosition() + velocity * STEP);
    }
};

} // namespace

// Both kinds of mover cross the gate completely. The half widths are 0.5 and 0.25, so they overlap
// while the mover's x is between -0.75 and 0.75, roughly steps 23 to 37 of 60, leaving time for
// the exit.
TEST_F(SceneContacts, TriggerPassedOnceReportsOneEnterAndOneExitOnBothSides) {
    struct Case {
        const char* name;
        bool kinematic; // moved by its transform; otherwise a dynamic body with a velocity
    } cases[] = {{"dynamic body", false}, {"kinematic body moved by its transform", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* gate = Make("Gate", {0, 0, 0});
        AddBox(gate, {1, 1, 1}, true);
        auto gateLog = Record(gate);
        SceneObject* mover = Make("Mover", {-3, 0, 0});
        AddBox(mover, {0.5f, 0.5f, 0.5f});
        Rigidbody* body = AddBody(mover, false, c.kinematic);
        if (c.kinematic)
            mover->AddComponent<Slider>()->velocity = {5, 0, 0};
        else
            body->SetVelocity({5, 0, 0});
        auto moverLog = Record(mover);

        Steps(60);
        for (auto* log : {gateLog.get(), moverLog.get()}) {
            EXPECT_EQ(log->Count("TriggerEnter"), 1);
            EXPECT_EQ(log->Count("TriggerExit"), 1);
            EXPECT_GT(log->Count("TriggerStay"), 0);
            EXPECT_EQ(log->Count("CollisionEnter"), 0);
        }
        EXPECT_EQ(gateLog->First("TriggerEnter")->otherName, "Mover");
        EXPECT_EQ(moverLog->First("TriggerEnter")->otherName, "Gate");
        rt().DestroyImmediate(gate);
        rt().DestroyImmediate(mover);
    }
}

// The crate's underside starts 0.5 above the ground, a fall of about 0.32 s or 16 steps, which
// leaves well over 20 steps for stay calls. The normal points towards the receiver: up for the
// crate, down for the ground.
TEST_F(SceneContacts, LandingReportsEnterWithUpwardNormalOnTheBody) {
    SceneObject* ground = MakeGround();
    auto groundLog = Record(ground);
    SceneObject* crate = Make("Crate", {0, 1.0f, 0});
    AddBox(crate, {1, 1, 1});
    Rigidbody* body = AddBody(crate);
    auto crateLog = Record(crate);

    Steps(60);
    ASSERT_EQ(crateLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(crateLog->Count("CollisionExit"), 0);
    EXPECT_GT(crateLog->Count("CollisionStay"), 20);
    const Call* landed = crateLog->First("CollisionEnter");
    EXPECT_EQ(landed->otherName, "Ground");
    EXPECT_GT(landed->normal.y, 0.9f);
    EXPECT_LT(landed->relativeVelocity.y, 0.0f); // it was falling onto the ground
    EXPECT_EQ(landed->otherBody, nullptr);       // scenery has no body

    const Call* hit = groundLog->First("CollisionEnter");
    ASSERT_NE(hit, nullptr);
    EXPECT_LT(hit->normal.y, -0.9f);
    EXPECT_EQ(hit->otherBody, body);
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.05f);
}

// The runner has the body but no collider; the shape is on its child. At 0.1 per step from z = -3
// the feet touch the obstacle at z = -0.5, after about 25 steps, and that one overlap must reach
// both objects.
TEST_F(SceneContacts, ChildCollidersReportTheirOwnTagAndReachTheBodyObject) {
    SceneObject* runner = Make("Runner", {0, 0, -3});
    AddBody(runner, false, true)->GetSceneObject().AddComponent<Slider>()->velocity = {0, 0, 5};
    auto runnerLog = Record(runner);
    SceneObject* feet = Make("Feet", {0, 0, -3}, runner);
    feet->SetTag("DeadCollider");
    feet->SetLayer(LayerMask::NameToLayer("Player"));
    AddBox(feet, {0.5f, 0.5f, 0.5f});
    auto feetLog = Record(feet);
    SceneObject* obstacle = Make("Obstacle", {0, 0, 0});
    AddBox(obstacle, {2, 2, 0.5f}, true);
    auto obstacleLog = Record(obstacle);

    Steps(40);
    const Call* seen = obstacleLog->First("TriggerEnter");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->otherName, "Feet");
    EXPECT_EQ(seen->otherTag, "DeadCollider");
    EXPECT_EQ(feetLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(runnerLog->Count("TriggerEnter"), 1); // the compound body's owner hears of it too
    EXPECT_EQ(runnerLog->First("TriggerEnter")->otherName, "Obstacle");
    EXPECT_EQ(feet->GetComponent<Collider>()->GetAttachedRigidbody(), runner->GetComponent<Rigidbody>());
}

// Neither side is dynamic: the wall has no body and the pusher is moved by its transform. The
// faces meet at x = -1 after about 20 steps, and after 30 the pusher is inside the wall, still in
// the same contact.
TEST_F(SceneContacts, KinematicAgainstStaticScenerySeesContacts) {
    SceneObject* wall = Make("Wall", {0, 0, 0});
    AddBox(wall, {1, 4, 4});
    auto wallLog = Record(wall);
    SceneObject* pusher = Make("Pusher", {-3, 0, 0});
    AddBox(pusher, {1, 1, 1});
    AddBody(pusher, false, true);
    pusher->AddComponent<Slider>()->velocity = {5, 0, 0};
    auto pusherLog = Record(pusher);
    Steps(30);
    EXPECT_EQ(wallLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(pusherLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(pusherLog->First("CollisionEnter")->otherName, "Wall");
}

TEST_F(SceneContacts, RemovingOneSideMidContactGivesTheOtherOneExitAndNeverCallsTheRemoved) {
    struct Case {
        const char* name;
        bool trigger;
        bool moverGone; // its components are gone or inactive, so nothing may reach them any more
        void (*remove)(Runtime&, SceneObject& mover);
    } cases[] = {
        {"collider disabled", true, false,
         [](Runtime&, SceneObject& m) { m.GetComponent<Collider>()->SetEnabled(false); }},
        {"object deactivated", true, true, [](Runtime&, SceneObject& m) { m.SetActive(false); }},
        {"object destroyed", true, true, [](Runtime& rt, SceneObject& m) { rt.Destroy(&m); }},
        {"collider destroyed", true, false,
         [](Runtime& rt, SceneObject& m) { rt.Destroy(m.GetComponent<Collider>()); }},
        {"resting body destroyed", false, true, [](Runtime& rt, SceneObject& m) { rt.Destroy(&m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* zone = Make("Zone", {0, 0, 0});
        AddBox(zone, {4, 1, 4}, c.trigger);
        auto zoneLog = Record(zone);
        // Resting inside the trigger, or on the solid slab.
        SceneObject* mover = Make("Mover", {0, c.trigger ? 0.0f : 1.0f, 0});
        AddBox(mover, {1, 1, 1});
        AddBody(mover, !c.trigger);
        auto moverLog = Record(mover);
        Steps(30);
        ASSERT_EQ(zoneLog->Count(c.trigger ? "TriggerEnter" : "CollisionEnter"), 1);

        c.remove(rt(), *mover);
        // Taken after the removal, so a call made while remove runs belongs to the baseline and
        // the check below judges the ten steps that follow.
        size_t moverCalls = moverLog->calls.size();
        Steps(10);
        const char* exit = c.trigger ? "TriggerExit" : "CollisionExit";
        EXPECT_EQ(zoneLog->Count(exit), 1);
        EXPECT_EQ(zoneLog->First(exit)->otherName, "Mover");
        // The removed side is not told of its own removal; a destroyed or inactive one hears nothing.
        EXPECT_EQ(moverLog->Count(exit), 0);
        // Where just the collider goes, the recorder on the mover is still alive, so its total is
        // not compared and the missing exit is the whole requirement.
        if (c.moverGone) {
            EXPECT_EQ(moverLog->calls.size(), moverCalls);
        }
        EXPECT_EQ(physics->TouchingCount(), 0u);
        rt().DestroyImmediate(zone);
        // The mover pointer may be stale here, since rt().Destroy has taken effect during the
        // steps in two of the cases. Looking the object up by name avoids touching it.
        if (SceneObject* left = rt().Find("Mover")) rt().DestroyImmediate(left);
        Steps(1);
    }
}

namespace {

// Turns off or destroys a neighbour component when the trigger is entered.
class Spoiler : public Component {
public:
    Component* victim = nullptr;
    bool destroy = false;
    void OnTriggerEnter(Collider&) override {
        if (destroy)
            Runtime::Current()->Destroy(victim);
        else
            victim->SetEnabled(false);
    }
};

} // namespace

TEST_F(SceneContacts, AComponentStoppedByAnEarlierCallIsNotCalledAfterwards) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        SceneObject* zone = Make("Zone", {0, 0, 0});
        AddBox(zone, {4, 4, 4}, true);
        // The spoiler is added before the victim because the test relies on calls following that
        // order. The other way round, the victim would record the enter before being stopped.
        auto* spoiler = zone->AddComponent<Spoiler>();
        auto* victim = zone->AddComponent<ContactRecorder>();
        // Holds the journal itself, because in the destroy case the victim is gone by the time its
        // calls are counted.
        auto victimLog = victim->journal;
        spoiler->victim = victim;
        spoiler->destroy = destroy;
        SceneObject* mover = Make("Mover", {0, 0, 0});
        AddBox(mover, {1, 1, 1});
        AddBody(mover, false);
        auto moverLog = Record(mover);
        Steps(5);
        EXPECT_EQ(victimLog->calls.size(), 0u);
        EXPECT_EQ(moverLog->Count("TriggerEnter"), 1); // the other side still hears of it
        rt().DestroyImmediate(zone);
        rt().DestroyImmediate(mover);
    }
}

// Six steps inside should give one enter and then five stays. If the resize rebuilt the contact,
// an exit and a second enter would show up and the stays would fall short of 5.
TEST_F(SceneContacts, ResizingATriggerWhileInsideKeepsTheContactGoing) {
    SceneObject* rail = Make("Rail", {0, 0, 0});
    BoxCollider* volume = AddBox(rail, {1, 1, 1}, true);
    auto railLog = Record(rail);
    SceneObject* surfer = Make("Surfer", {0, 0, 0});
    AddBox(surfer, {0.5f, 0.5f, 0.5f});
    AddBody(surfer, false, true);
    Steps(3);
    volume->SetSize({50, 1, 1});
    Steps(3);
    EXPECT_EQ(railLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(railLog->Count("TriggerExit"), 0);
    EXPECT_EQ(railLog->Count("TriggerStay"), 5);
}

// The mover stays in place, so the switch alone causes the changes: enter, exit on disabling,
// enter again on enabling. The second contact is still open at the end.
TEST_F(SceneContacts, AColliderEnabledAgainInsideATriggerEntersAgain) {
    SceneObject* zone = Make("Zone", {0, 0, 0});
    AddBox(zone, {4, 4, 4}, true);
    auto zoneLog = Record(zone);
    SceneObject* mover = Make("Mover", {0, 0, 0});
    Collider* box = AddBox(mover, {1, 1, 1});
    AddBody(mover, false);
    Steps(3);
    box->SetEnabled(false);
    Steps(3);
    box->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
}
