// Rules of the props the runner rides or ducks under: drawbridges, vaulting poles, bars, the skate rail,
// the crawl triggers and zones, and the podium. A real runner from the course template stands in a level
// loaded headless; the props are the course's own templates, entered through their volumes.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Rigidbody.h"
#include "heel/Character.h"
#include "heel/HeelLevel.h"
#include "heel/HeelStack.h"
#include "heel/props/Bridge.h"
#include "heel/props/BridgeTrigger.h"
#include "heel/props/HorizontalPole.h"
#include "heel/props/JumpOnManTrigger.h"
#include "heel/props/KneelTrigger.h"
#include "heel/props/KneelZone.h"
#include "heel/props/PodiumObstacle.h"
#include "heel/props/Pole.h"
#include "heel/props/SwingTrigger.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using State = Heel::Character::State;
using JumpType = Heel::Character::JumpType;

// The runner of level 1, loaded as the game loads it; the props under test are added to its level.
class RideProps : public HeelTest::RunnerFixture {
protected:
    // The base set-up comes first because it provides the character. A failed ASSERT here keeps
    // the test body from running, so the tests use character and feet without checking them again.
    void SetUp() override {
        RunnerFixture::SetUp();
        ASSERT_TRUE(character);
        feet = ChildCollider(character->GetSceneObject(), "Feet");
        ASSERT_TRUE(feet);
    }
    // A missing template is recorded as a failure and gives null. ASSERT cannot be used in a
    // function that returns a value, so callers check the pointer themselves.
    Engine::SceneObject* Make(const std::string& path) {
        auto tmpl = runtime->GetResources().LoadTemplate(path);
        EXPECT_TRUE(tmpl) << path;
        return tmpl ? runtime->Instantiate(*tmpl, nullptr) : nullptr;
    }
    // A course prop from its template, registered with the level as the level does at its begin.
    template <class T> T* MakeProp(const std::string& path, Engine::Vector3 at = {}) {
        Engine::SceneObject* o = Make(path);
        if (!o) return nullptr;
        o->GetTransform().SetPosition(at);
        T* prop = o->GetComponent<T>();
        EXPECT_TRUE(prop) << path;
        // Only a component that was found is registered; otherwise the failure is already recorded
        // and the caller gets null.
        if (prop) level->AddItem(prop);
        return prop;
    }
    // Accepts a child's name or a path such as "Body/Hitbox", and returns null when no such child
    // exists.
    static Engine::Collider* ChildCollider(Engine::SceneObject& o, const std::string& name) {
        Engine::Transform* t = o.GetTransform().Find(name);
        return t ? t->GetSceneObject().GetComponent<Engine::Collider>() : nullptr;
    }
    void Walk() { character->SetState(State::WALK); }
    // A collider of nobody's: a stray body entering a volume.
    Engine::Collider& Stray() {
        // The object carries nothing but the sphere, so a trigger that looks for a runner on it
        // finds none.
        Engine::SceneObject* o = runtime->CreateObject("Stray");
        return *o->AddComponent<Engine::SphereCollider>();
    }
    // Adds one segment to each stack per round, so AddHeels(3) leaves every stack three segments
    // high. An ASSERT that fails here leaves only this helper, not the calling test.
    void AddHeels(int pairs) {
        for (int i = 0; i < pairs; ++i)
            for (auto& h : character->heelObjects) {
                Engine::SceneObject* s = Make("Heel/Templates/HeelSegment");
                ASSERT_TRUE(s);
                level->AddItem(s->GetComponent<Heel::HeelSegment>());
                h->AttachHeelSegment(s->GetComponent<Heel::HeelSegment>());
            }
    }

    // Passed to the props' enter and exit calls by hand, in place of a contact found by the
    // physics.
    Engine::Collider* feet = nullptr;
};

// ---- Drawbridges ----

TEST_F(RideProps, ABridgeWithTheDefaultValuesTipsDownIn4Point5Seconds) {
    // Built from bare objects instead of the course template, so the values under test are those
    // the component itself starts with.
    Engine::SceneObject* o = runtime->CreateObject("Bridge");
    Engine::SceneObject* plank = runtime->CreateObject("Plank", &o->GetTransform());
    Heel::Bridge* bridge = o->AddComponent<Heel::Bridge>();
    bridge->display = plank;
    level->AddItem(bridge);
    bridge->SetActive(true);
    struct Case {
        float seconds, pitch;
    };
    // The pitch goes from 315 to 360 in 4.5 s, which is 10 degrees a second: 2.25 s adds 22.5 and
    // gives 337.5. The row at 6 s shows that it stops at 360.
    const Case cases[] = {{0, 315}, {2.25f, 337.5f}, {4.5f, 360}, {6, 360}}; // cumulative
    float elapsed = 0;
    constexpr float dt = 1.0f / 100;
    for (const Case& c : cases) {
        // The half step of slack absorbs the rounding in the summed time, so that 4.5 s is 450
        // steps and not one more. The row at 0 s makes no update and checks the starting pitch.
        while (elapsed + dt / 2 < c.seconds) {
            bridge->UpdateLevel(dt);
            elapsed += dt;
        }
        EXPECT_NEAR(bridge->pitch, c.pitch, 0.05f) << "after " << c.seconds << " s";
    }
    EXPECT_NEAR(bridge->poleMaxRotateAngle, 7.125f, 0.01f);
}

TEST_F(RideProps, SteeringTurnsATippingBridgeNoFurtherThanItsLimitAndSheWalksAlongIt) {
    struct Case {
        float bridgeX, steer, expectedYaw;
    };
    // Full steering either way must end at the limit, and no steering must leave the yaw at 0. The
    // bridges off the centre line show that her x is counted from the bridge, not from the middle
    // of the course.
    const Case cases[] = {{0, 1, 7.125f}, {0, -1, -7.125f}, {2, 1, 7.125f}, {-1, 0, 0}};
    for (const Case& c : cases) {
        Heel::Bridge* bridge = MakeProp<Heel::Bridge>("Heel/Templates/Bridge", {c.bridgeX, 0, 10});
        ASSERT_TRUE(bridge);
        // The bridge stands at z 10, so z 14 puts her the four units past the hinge that the
        // expected x below relies on.
        character->SetPosition({c.bridgeX, 0, 14});
        character->BeginBridgeWalk(c.bridgeX, bridge);
        bridge->SetActiveCharacter(character);
        bridge->SetActive(true);
        bridge->MoveX(c.steer);
        for (int i = 0; i < 30; ++i)
            bridge->UpdateLevel(1.0f / 60);
        EXPECT_NEAR(bridge->yaw, c.expectedYaw, 0.01f) << c.bridgeX << " steer " << c.steer;
        // Four units past the hinge, along the plank, from wherever the bridge stands.
        float along = 4 * std::tan(c.expectedYaw * Engine::Mathf::DEG2RAD);
        // The tangent of 7.125 degrees is 0.125, so four units along the plank shift her by 0.5:
        // from 0 to 0.5, and from 2 to 2.5.
        EXPECT_NEAR(character->bridgeWalkX, c.bridgeX + along, 0.02f) << c.bridgeX << " steer " << c.steer;
        // Earlier bridges stay in the level while the loop makes new ones, so each is switched off
        // before the next one takes the runner.
        bridge->SetActive(false);
    }
}

TEST_F(RideProps, ABridgeTriggerActsOnceAndOnlyWithItsBridge) {
    Heel::BridgeTrigger* unlinked = MakeProp<Heel::BridgeTrigger>("Heel/Templates/BridgeTrigger");
    Walk();
    // With no bridge linked, the entry changes neither her state nor the trigger, which stays
    // unused.
    unlinked->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_FALSE(unlinked->isActivated);

    Heel::Bridge* bridge = MakeProp<Heel::Bridge>("Heel/Templates/Bridge", {0, 0, 5});
    Heel::BridgeTrigger* in = MakeProp<Heel::BridgeTrigger>("Heel/Templates/BridgeTrigger", {0.5f, 0, 2});
    Heel::BridgeTrigger* out = MakeProp<Heel::BridgeTrigger>("Heel/Templates/BridgeTrigger", {0, 0, 14});
    in->pole = bridge;
    out->pole = bridge;
    // One component serves both ends: with active false it ends the walk instead of starting it.
    out->active = false;
    in->OnTriggerEnter(Stray()); // not the runner: the way in stays unused
    EXPECT_FALSE(in->isActivated);
    in->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::BRIDGE_WALK);
    EXPECT_TRUE(bridge->active);
    EXPECT_EQ(bridge->activeCharacter.Get(), character);
    // The value is the x of the entry trigger, 0.5, and not that of the bridge, which stands at 0.
    EXPECT_FLOAT_EQ(character->bridgeWalkX, 0.5f);
    out->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_FALSE(bridge->active);
    // The way out must also clear the bridge's hold on the runner, not just stop the bridge.
    EXPECT_FALSE(bridge->activeCharacter.Get());
    in->OnTriggerEnter(*feet); // spent
    EXPECT_EQ(character->state, State::WALK);
}

// ---- Crawling ----

TEST_F(RideProps, AKneelTriggerActsOnceAndNeverForADeadRunner) {
    Heel::KneelTrigger* down = MakeProp<Heel::KneelTrigger>("Heel/Templates/KneelTrigger");
    Walk();
    down->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::KNEEL);
    // She is put back to walking by hand, so that a second kneel would show.
    Walk();
    down->OnTriggerEnter(*feet); // once only
    EXPECT_EQ(character->state, State::WALK);

    // A fresh trigger is needed, as the first one is spent. A dead runner must leave it unused as
    // well as stay dead, so both are checked.
    Heel::KneelTrigger* late = MakeProp<Heel::KneelTrigger>("Heel/Templates/KneelTrigger");
    character->SetState(State::DEAD);
    late->OnTriggerEnter(*feet);
    EXPECT_FALSE(late->isActivated);
    EXPECT_EQ(character->state, State::DEAD);
}

TEST_F(RideProps, AKneelTriggerOfTheWayOutStandsHerUp) {
    Heel::KneelTrigger* up = MakeProp<Heel::KneelTrigger>("Heel/Templates/KneelTrigger");
    // The same component stands her up when active is false, and it is marked as used just like
    // the way in.
    up->active = false;
    Walk();
    character->BeginKneel();
    up->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_TRUE(up->isActivated);
}

TEST_F(RideProps, SwipingDownKneelsOnlyInsideACrawlZoneAndLeavingItStandsHerUp) {
    Heel::KneelZone* zone = MakeProp<Heel::KneelZone>("Heel/Templates/KneelZone");
    Walk();
    level->OnSwipeDown();
    EXPECT_EQ(character->state, State::WALK) << "outside a zone a swipe down does nothing";

    // Entering the zone only sets the flag; it is the swipe that makes her kneel.
    zone->OnTriggerEnter(*feet);
    EXPECT_TRUE(character->enterKneelZone);
    level->OnSwipeDown();
    EXPECT_EQ(character->state, State::KNEEL);
    // Standing up inside the zone leaves the flag set, so the next swipe down works again.
    level->OnSwipeUp();
    EXPECT_EQ(character->state, State::WALK);
    level->OnSwipeDown();
    EXPECT_EQ(character->state, State::KNEEL);

    // Kneeling switches her standing collider off; that is no way out of the zone.
    Engine::Collider* stand = ChildCollider(character->GetSceneObject(), "StandCollider");
    ASSERT_TRUE(stand);
    EXPECT_FALSE(stand->IsActiveAndEnabled());
    // Handed over by hand as the exit that the switched-off collider could cause. If the zone took
    // it for the runner leaving, each kneel would end itself at once.
    zone->OnTriggerExit(*stand);
    EXPECT_EQ(character->state, State::KNEEL);
    EXPECT_TRUE(character->enterKneelZone);

    // Her feet leaving does two things: it ends the kneel and clears the flag. Without the second,
    // the swipe below would put her down outside the zone.
    zone->OnTriggerExit(*feet);
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_FALSE(character->enterKneelZone);
    level->OnSwipeDown();
    EXPECT_EQ(character->state, State::WALK);
}

TEST_F(RideProps, HeelsSwingingAcrossACrawlZonesEdgeNeitherEnterNorLeaveIt) {
    Heel::KneelZone* zone = MakeProp<Heel::KneelZone>("Heel/Templates/KneelZone");
    AddHeels(1);
    Walk();
    Engine::Collider* heel =
        character->heelObjects[0]->segments[0]->GetSceneObject().GetComponent<Engine::Collider>();
    ASSERT_TRUE(heel);
    // Her stride carries a heel over the zone's front edge and back before she reaches it.
    zone->OnTriggerEnter(*heel);
    EXPECT_FALSE(character->enterKneelZone);
    zone->OnTriggerEnter(*feet);
    EXPECT_TRUE(character->enterKneelZone);
    zone->OnTriggerExit(*heel);
    EXPECT_TRUE(character->enterKneelZone) << "a heel swinging back out is no way out of the zone";
    // The swipe confirms that the zone still works for her after the heel's exit, beyond the flag
    // having kept its value.
    level->OnSwipeDown();
    EXPECT_EQ(character->state, State::KNEEL);
    zone->OnTriggerExit(*feet);
    EXPECT_EQ(character->state, State::WALK);
}

// ---- The podium ----

TEST_F(RideProps, HeelsStrikingThePodiumAreCutAndTheRunnerStillWinsOnIt) {
    Heel::PodiumObstacle* podium = MakeProp<Heel::PodiumObstacle>("Heel/Templates/Podium", {0, 0, 4});
    AddHeels(3);
    Walk();
    // Index 1 is the second of three segments. The strike takes it and the one after it, and the
    // other stack is cut to match, so both go from 3 to 1.
    Heel::HeelSegment* second = character->heelObjects[0]->segments[1].Get();
    ASSERT_TRUE(second);
    Engine::Collider* strike = second->GetSceneObject().GetComponent<Engine::Collider>();
    podium->OnTriggerEnter(*strike);
    EXPECT_EQ(character->heelObjects[0]->GetTotalSegment(), 1);
    EXPECT_EQ(character->heelObjects[1]->GetTotalSegment(), 1);
    // A cut is not the finish: the podium stays unhit and she keeps walking, so the later contact
    // can still win.
    EXPECT_FALSE(podium->isHit);
    EXPECT_EQ(character->state, State::WALK);

    // The runner's own (solid) contact: she stands, and the win starts with the win camera.
    podium->OnTriggerEnter(*ChildCollider(character->GetSceneObject(), "Body/Hitbox"));
    EXPECT_EQ(character->state, State::WALK) << "the podium's volume takes heel strikes only";
    Engine::Collision touch;
    touch.collider = feet;
    // The two callbacks have separate jobs: the trigger one cuts heels, while the collision one
    // marks the podium as hit and starts the win.
    podium->OnCollisionEnter(touch);
    EXPECT_TRUE(podium->isHit);
    EXPECT_TRUE(level->hasWon);
    EXPECT_EQ(character->state, State::END);
}

// ---- Vaulting poles ----

TEST_F(RideProps, ASwingTriggerEnteredWhileNotWalkingIsSpentAndLaunchesNothing) {
    Heel::Pole* pole = MakeProp<Heel::Pole>("Heel/Templates/Pole", {1, 0, 6});
    Heel::SwingTrigger* swing = MakeProp<Heel::SwingTrigger>("Heel/Templates/SwingTrigger");
    swing->pole = pole;
    // A split stands for any state other than walking. The entry leaves it alone but uses the
    // trigger up, unlike a kneel trigger met by a dead runner.
    character->SetState(State::SPLIT);
    swing->OnTriggerEnter(*feet);
    EXPECT_FALSE(swing->isActive);
    EXPECT_EQ(character->state, State::SPLIT);
    Walk();
    swing->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
}

TEST_F(RideProps, APoleCarriesHerAtItsTipWithoutFallSpeedUntilTheWayOut) {
    Heel::Pole* pole = MakeProp<Heel::Pole>("Heel/Templates/Pole", {1, 0, 6});
    Heel::SwingTrigger* in = MakeProp<Heel::SwingTrigger>("Heel/Templates/SwingTrigger");
    // The release template carries the same component as the way in, and it too must be linked to
    // the pole it lets go of.
    Heel::SwingTrigger* out = MakeProp<Heel::SwingTrigger>("Heel/Templates/SwingRelease", {1, 0, 9});
    in->pole = pole;
    out->pole = pole;
    Walk();
    // The trigger only starts the jump towards the pole and notes the pole's x, 1. The pole itself
    // becomes active when that jump ends.
    in->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::JUMP);
    EXPECT_EQ(character->jumpType, JumpType::SWING);
    EXPECT_FLOAT_EQ(character->poleX, 1);

    // Called directly in place of flying the jump, so the test does not depend on its timing.
    character->EndJumpStartSwing(pole);
    EXPECT_EQ(character->state, State::SWING);
    EXPECT_TRUE(pole->active);
    // A fall speed is planted so that the update has something to clear. If it stayed, she would
    // be pulled away from the tip between updates.
    character->body->SetVelocity({0, -12, 0});
    pole->UpdateLevel(1.0f / 60);
    Engine::Vector3 tip = pole->poleTip->GetTransform().GetPosition();
    Engine::Vector3 at = character->GetTransform().GetPosition();
    EXPECT_NEAR(at.x, tip.x, 1e-4f);
    EXPECT_NEAR(at.y, tip.y - character->heelHeight, 1e-4f);
    EXPECT_NEAR(at.z, tip.z, 1e-4f);
    EXPECT_FLOAT_EQ(character->body->GetVelocity().y, 0);

    // Letting go must undo the whole ride: she walks, the pole stops and forgets her, and its
    // display is hidden.
    out->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_FALSE(pole->active);
    EXPECT_FALSE(pole->activeCharacter.Get());
    EXPECT_FALSE(pole->display->GetActiveSelf());
}

// ---- Bars ----

TEST_F(RideProps, ABarSwingsARunnerHangingOnBarsOnceAndHoldsHerByTheHand) {
    Engine::SceneObject* o = Make("Heel/Templates/HorizontalBar");
    ASSERT_TRUE(o);
    o->GetTransform().SetPosition({0, 3.5f, 8});
    auto* bar = o->GetComponent<Heel::HorizontalPole>();
    level->AddItem(bar);
    // Set to a kind other than the jump she arrives with, so that the check on her landing kind
    // below can tell the two apart.
    bar->jumpType = JumpType::NORMAL;
    Walk();
    // The refusal must not use the bar up, since the same bar swings her a few lines later.
    EXPECT_FALSE(bar->Swing(*character)) << "only a runner already hanging on bars";
    character->BeginJump(JumpType::HORIZONTAL_POLE_SWING, 7, 9);
    // Ends the jump by hand, which puts her in the hanging state that Swing requires.
    character->EndJumpStartHorizontalSwing();
    ASSERT_EQ(character->state, State::HORIZONTAL_POLE_SWING);
    EXPECT_TRUE(bar->Swing(*character));
    EXPECT_FALSE(bar->Swing(*character)) << "each bar swings her once";
    EXPECT_EQ(character->jumpType, JumpType::NORMAL) << "the bar's kind decides her landing";
    EXPECT_FLOAT_EQ(character->body->GetVelocity().y, 7);

    // After 0.1 s the bar still holds her, and after 0.25 s in all it has let go, so the hold ends
    // somewhere between the two.
    bar->LateUpdateLevel(0.1f);
    Engine::Vector3 hand = character->GetHandDistanceToBody();
    // Her position is worked back from the hand, which stays on the bar at height 3.5 and z 8; her
    // heels and the hand's offset are taken off.
    EXPECT_NEAR(character->position.y, 3.5f - character->heelHeight - hand.y, 1e-3f);
    EXPECT_NEAR(character->position.z, 8 - hand.z, 1e-3f);
    EXPECT_TRUE(bar->isSwing);
    bar->LateUpdateLevel(0.15f); // past the hold
    EXPECT_FALSE(bar->isSwing);
    EXPECT_FALSE(bar->activeCharacter.Get());
}

TEST_F(RideProps, LandingFromBarsFollowsTheLastBarsKindOnceSheNoLongerClearlyRises) {
    Engine::SceneObject* floor = Make("Heel/Templates/Ground");
    ASSERT_TRUE(floor);
    Engine::Collision touch;
    touch.collider = floor->GetComponent<Engine::Collider>();
    struct Case {
        JumpType kind;
        float upwards; // her vertical speed as the ground touches her
        State expected;
    };
    // The cut-off for rising lies between 0.05 and 3. Below it the last bar's kind decides: the
    // normal kind walks on, while the kind that leads to another bar dies on the ground.
    const Case cases[] = {
        {JumpType::NORMAL, 0, State::WALK},
        {JumpType::NORMAL, 0.05f, State::WALK},              // the ground pushing her out: she has landed
        {JumpType::NORMAL, 3, State::HORIZONTAL_POLE_SWING}, // still rising off a bar
        {JumpType::HORIZONTAL_POLE_SWING, 0.05f, State::DEAD},
    };
    for (const Case& c : cases) {
        // The field is written directly, so no transition runs and every case starts from the same
        // state, even after one that ended in death.
        character->state = State::JUMP;
        character->jumpType = c.kind;
        character->SetState(State::HORIZONTAL_POLE_SWING);
        character->body->SetVelocity({0, c.upwards, 0});
        character->OnCollisionEnter(touch);
        EXPECT_EQ(character->state, c.expected) << int(c.kind) << " at " << c.upwards;
        character->state = State::WALK;
    }
}

// ---- The skate rail ----

TEST_F(RideProps, TheSkaterIsBoardedOnTheWayInAndDroppedOnTheWayOut) {
    Engine::SceneObject* board = Make("Heel/Models/Props/SkateBoard");
    ASSERT_TRUE(board);
    board->GetTransform().SetPosition({0.7f, 0, 3});
    Heel::JumpOnManTrigger* in =
        MakeProp<Heel::JumpOnManTrigger>("Heel/Templates/JumpOnManTrigger", {0.7f, 0, 2});
    Heel::JumpOnManTrigger* out =
        MakeProp<Heel::JumpOnManTrigger>("Heel/Templates/JumpOnManTrigger", {0.7f, 1, 20});
    in->skate = board;
    // Turns this one into the way out, which takes her off the board instead of putting her on it.
    out->isTriggerIn = false;
    Walk();
    in->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::JUMP);
    EXPECT_FLOAT_EQ(character->beamWalkX, 0.7f);
    Engine::SceneObject* holder = character->skateRoot.Get();
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->GetActiveSelf());
    // The board is moved under the runner's own holder, 0.25 below its origin, so it travels with
    // her.
    EXPECT_EQ(board->GetParent(), holder);
    EXPECT_NEAR(board->GetTransform().GetLocalPosition().y, -0.25f, 1e-5f);

    // The landing is set by hand, as nothing here flies the jump onto the rail.
    character->SetState(State::SKATE); // landed on the rail
    out->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::JUMP);
    EXPECT_FALSE(holder->GetActiveSelf());
    EXPECT_NE(board->GetParent(), holder) << "the board falls away as she jumps off";
}

TEST_F(RideProps, ALaunchTriggerFirstEnteredBySomethingElseIsSpent) {
    Heel::JumpOnManTrigger* in = MakeProp<Heel::JumpOnManTrigger>("Heel/Templates/JumpOnManTrigger");
    Walk();
    // The stray body uses the trigger up even though it launches nobody. Bridge triggers differ:
    // there a stray entry leaves the trigger unused for the runner.
    in->OnTriggerEnter(Stray());
    EXPECT_FALSE(in->isActive);
    in->OnTriggerEnter(*feet);
    EXPECT_EQ(character->state, State::WALK);
}

} // namespace
