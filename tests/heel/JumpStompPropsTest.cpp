// The rules of the runner's launch, split, beam, bounce, dead-zone, win and stomp props, played against the
// real runner template in a headless runtime: which entries launch her, which are used up, how a landing
// ends, what a stomp floor counts.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/SceneRendering.h"
#include "game/GameTypes.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelStack.h"
#include "heel/props/BeamWalkTrigger.h"
#include "heel/props/Bouncer.h"
#include "heel/props/DeadZone.h"
#include "heel/props/JumpSplitTrigger.h"
#include "heel/props/JumpTrigger.h"
#include "heel/props/SplitTrigger.h"
#include "heel/props/StompTrigger.h"
#include "heel/props/WinZone.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using State = Heel::Character::State;
using JumpType = Heel::Character::JumpType;

// Places the runner template in an empty scene and calls the props' trigger and collision handlers
// directly, so no test has to simulate frames or move her into a volume. Tests set her state by
// hand, hand a prop one of the colliders kept here (her body, a heel segment or the crate), then
// read back her state and the prop's flags.
class JumpStompProps : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RuntimeConfig config;
        config.contentDir = TALL_TEST_CONTENT_DIR;
        config.headless = true;
        runtime = std::make_unique<Engine::Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
        runtime->AddSystem(std::make_unique<Engine::PhysicsSystem>());
        runtime->SetActiveScene(runtime->CreateScene("Test"));
        // The super multiplier and the other shared game data are not tied to a runtime, so they
        // are reset both here and after the runtime is gone.
        Heel::HeelGameData::ResetLocalState();
        runner = Make("Heel/Templates/HeelCharacter");
        ASSERT_TRUE(runner);
        character = runner->GetComponent<Heel::Character>();
        ASSERT_TRUE(character);
        Engine::SceneObject* left = runtime->CreateObject("LeftHeel", &runner->GetTransform());
        Engine::SceneObject* right = runtime->CreateObject("RightHeel", &runner->GetTransform());
        // Two empty feet replace whatever the template held, left at index 0. AddSegment relies on
        // that order, and no heel is worn until it is called.
        character->heelObjects = {left->AddComponent<Heel::HeelObject>(),
                                  right->AddComponent<Heel::HeelObject>()};
        character->state = State::WALK;
        body = Child(*runner, "StandCollider")->GetComponent<Engine::Collider>();
        ASSERT_TRUE(body);
        // The crate is not part of the runner's hierarchy, so a prop that looks for her from this
        // collider finds nothing.
        Engine::SceneObject* crate = runtime->CreateObject("Crate");
        stranger = crate->AddComponent<Engine::BoxCollider>();
    }
    void TearDown() override {
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
    }
    // A missing template is recorded as a failure and gives null. The expectation does not stop
    // the test, so callers assert on the result before using it.
    Engine::SceneObject* Make(const std::string& path) {
        auto tmpl = runtime->GetResources().LoadTemplate(path);
        EXPECT_TRUE(tmpl) << path;
        return tmpl ? runtime->Instantiate(*tmpl, nullptr) : nullptr;
    }
    // Looks at direct children only and returns the first with that name, or null.
    static Engine::SceneObject* Child(Engine::SceneObject& o, const std::string& name) {
        for (auto& c : o.GetChildren())
            if (c->GetName() == name) return c.get();
        return nullptr;
    }
    // A heel segment hanging on her left foot; its collider is what stomps floors.
    Engine::Collider* AddSegment() {
        Engine::SceneObject* o = Make("Heel/Templates/HeelSegment");
        auto* s = o ? o->GetComponent<Heel::HeelSegment>() : nullptr;
        if (!s) return nullptr;
        character->heelObjects[0]->AttachHeelSegment(s);
        return o->GetComponent<Engine::Collider>();
    }
    // The handlers are called directly, so the distance ahead does not decide whether a prop
    // fires. Only x matters to a test: the beam triggers pass it on as the line she walks.
    template <class T> T* MakeProp(const std::string& name, float x = 0) {
        Engine::SceneObject* o = runtime->CreateObject(name);
        o->GetTransform().SetPosition({x, 0, 20});
        return o->AddComponent<T>();
    }
    // A landing contact on `ground` while her body moves up or down at `vy`.
    void Land(Engine::SceneObject& ground, float vy) {
        // The velocity has to be set before the contact is reported, since the outcome of a
        // landing depends on whether she is still rising.
        character->body->SetVelocity({0, vy, 0});
        Engine::Collision c;
        c.collider = ground.GetComponent<Engine::Collider>();
        character->OnCollisionEnter(c);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::SceneObject* runner = nullptr;
    Heel::Character* character = nullptr;
    Engine::Collider* body = nullptr;
    Engine::Collider* stranger = nullptr; // something else rolling into a volume
};

// One entry into a launch trigger: the state she arrives in, whether the crate gets there first,
// and the state she must be in afterwards.
struct LaunchCase {
    const char* name;
    bool split;       // a split jump trigger rather than a plain one
    bool isTriggerIn; // split trigger only
    State before;
    bool strangerFirst;
    State after;
};

// Any first entry spends the trigger, even one that launches nobody. In "split jump while
// kneeling" she stays in KNEEL, yet isActive must be false; in the crate cases her own entry comes
// second and leaves her walking. The way out of a split jump works in reverse, taking her from
// JUMP to WALK.
TEST_F(JumpStompProps, ALaunchTriggerIsUsedUpByTheFirstEntryAndLaunchesOnlyFromItsStates) {
    const LaunchCase cases[] = {
        {"jump", false, true, State::WALK, false, State::JUMP},
        {"jump from a split", false, true, State::SPLIT, false, State::JUMP},
        {"jump spent by a crate", false, true, State::WALK, true, State::WALK},
        {"split jump from walking", true, true, State::WALK, false, State::JUMP},
        {"split jump while kneeling", true, true, State::KNEEL, false, State::KNEEL},
        {"split jump spent by a crate", true, true, State::WALK, true, State::WALK},
        {"split way out", true, false, State::JUMP, false, State::WALK},
    };
    for (const LaunchCase& c : cases) {
        Heel::LaunchTrigger* t = nullptr;
        if (c.split) {
            auto* s = MakeProp<Heel::JumpSplitTrigger>(c.name);
            s->isTriggerIn = c.isTriggerIn;
            s->jumpType = JumpType::SPLIT;
            t = s;
        } else {
            t = MakeProp<Heel::JumpTrigger>(c.name);
        }
        // The two speeds differ so that a mix-up of the upward and forward values would show.
        t->jumpVelY = 7;
        t->jumpVelZ = 9;
        character->state = c.before;
        if (c.strangerFirst) t->OnTriggerEnter(*stranger);
        t->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, c.after) << c.name;
        EXPECT_FALSE(t->isActive) << c.name;
        if (c.after == State::JUMP) {
            EXPECT_FLOAT_EQ(character->jumpVel.y, 7) << c.name;
            EXPECT_FLOAT_EQ(character->jumpVel.z, 9) << c.name;
        }
        // Spent: a second pass does nothing.
        character->state = State::WALK;
        t->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, State::WALK) << c.name;
    }
}

// Unlike the launch triggers, these are not used up, which the second pass over the same four
// props proves. The active flag picks the direction: set, it enters the split or beam state;
// cleared, it returns her to WALK.
TEST_F(JumpStompProps, SplitAndBeamTriggersActEveryTimeTheyAreEntered) {
    auto* splitOn = MakeProp<Heel::SplitTrigger>("SplitOn");
    auto* splitOff = MakeProp<Heel::SplitTrigger>("SplitOff");
    splitOff->active = false;
    auto* beamOn = MakeProp<Heel::BeamWalkTrigger>("BeamOn", 1.5f);
    auto* beamOff = MakeProp<Heel::BeamWalkTrigger>("BeamOff", 1.5f);
    beamOff->active = false;
    for (int pass = 0; pass < 2; ++pass) {
        splitOn->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, State::SPLIT) << pass;
        splitOff->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, State::WALK) << pass;
        // A leftover tilt is planted so that the zero checked below can only come from entering
        // the beam.
        character->beamRoll = 20;
        beamOn->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, State::BEAM_WALK) << pass;
        EXPECT_FLOAT_EQ(character->beamWalkX, 1.5f) << pass;
        EXPECT_FLOAT_EQ(character->beamRoll, 0) << pass;
        beamOff->OnTriggerEnter(*body);
        EXPECT_EQ(character->state, State::WALK) << pass;
    }
    // She is walking when the loop ends, so staying in WALK shows that splitOn ignored the crate.
    splitOn->OnTriggerEnter(*stranger);
    EXPECT_EQ(character->state, State::WALK);
}

// Her body offset has two sources: standing, it equals the heel height; in a split, it is minus
// splitBodyDrop. The test checks that recounting the heels during a split does not bring the
// standing offset back, and that leaving the split does.
TEST_F(JumpStompProps, InASplitSheRestsOnTheWideSupportWithTheBodySunkWhateverTheHeels) {
    Engine::SceneObject* support = character->splitCollider.Get();
    ASSERT_TRUE(support);
    ASSERT_GT(character->splitBodyDrop, 0);
    ASSERT_TRUE(AddSegment());
    character->CutoffHeelSegments(5, true); // nothing to cut: only recounts the heel height
    float heel = character->heelHeight;
    ASSERT_GT(heel, 0);
    character->SetState(State::SPLIT);
    EXPECT_TRUE(support->GetActiveSelf());
    EXPECT_FLOAT_EQ(character->bodyLocalPosition.y, -character->splitBodyDrop);
    // A heel change in the split keeps the legs on the walls.
    character->heelCollisionWaitTimer = 0;
    character->CutoffHeelSegments(5, true);
    EXPECT_FLOAT_EQ(character->bodyLocalPosition.y, -character->splitBodyDrop);
    character->SetState(State::WALK);
    EXPECT_FALSE(support->GetActiveSelf());
    EXPECT_FLOAT_EQ(character->bodyLocalPosition.y, heel);
}

// The harmless entries come first, so the same pit also proves that neither a heel nor a crate
// uses it up before her body arrives.
TEST_F(JumpStompProps, ADeadZoneKillsTheRunnerButNotForHerHeels) {
    auto* pit = MakeProp<Heel::DeadZone>("Pit");
    Engine::Collider* segment = AddSegment();
    ASSERT_TRUE(segment);
    pit->OnTriggerEnter(*segment);
    pit->OnTriggerEnter(*stranger);
    EXPECT_EQ(character->state, State::WALK);
    pit->OnTriggerEnter(*body);
    EXPECT_EQ(character->state, State::DEAD);
}

// One landing: the kind of jump, the surface, the vertical speed at contact and the state expected
// afterwards.
struct LandingCase {
    const char* name;
    JumpType jump;
    int pad; // 0 plain ground, 1 a fresh bouncer, 2 a used bouncer
    float vy;
    State after;
};

// A normal jump ends on contact unless she is clearly rising: 0.05 counts as landed, 3 does not. A
// bounce jump survives only on a fresh pad, and plain ground or a used pad kills her. A split jump
// ignores the ground and stays in JUMP; its way-out trigger ends it instead.
TEST_F(JumpStompProps, ALandingEndsTheJumpByItsKindAndWhatItLandsOn) {
    const LandingCase cases[] = {
        {"normal on ground", JumpType::NORMAL, 0, -2, State::WALK},
        {"normal, resting drift", JumpType::NORMAL, 0, 0.05f, State::WALK},
        {"normal, still rising", JumpType::NORMAL, 0, 3, State::JUMP},
        {"bounce on ground", JumpType::BOUNCE, 0, -2, State::DEAD},
        {"bounce on a pad", JumpType::BOUNCE, 1, -2, State::JUMP},
        {"bounce on a used pad", JumpType::BOUNCE, 2, -2, State::DEAD},
        {"split jump on ground", JumpType::SPLIT, 0, -2, State::JUMP},
    };
    for (const LandingCase& c : cases) {
        // The previous case may have left her dead or in mid-air, so her state and body are
        // restored before the next jump begins.
        character->state = State::WALK;
        character->body->SetKinematic(false);
        character->BeginJump(c.jump, 6, 7);
        ASSERT_EQ(character->state, State::JUMP) << c.name;
        Engine::SceneObject* ground = Make(c.pad ? "Heel/Templates/Bouncer" : "Heel/Templates/Ground");
        ASSERT_TRUE(ground) << c.name;
        // A spot away from the runner, so that the z of 30 checked below shows she was moved onto
        // the pad.
        ground->GetTransform().SetPosition({0, 0, 30});
        auto* pad = ground->GetComponent<Heel::Bouncer>();
        if (pad && c.pad == 2) pad->isActive = false;
        Land(*ground, c.vy);
        EXPECT_EQ(character->state, c.after) << c.name;
        if (pad && c.pad == 1) {
            EXPECT_FALSE(pad->isActive) << c.name;
            EXPECT_FALSE(pad->display->GetActiveSelf()) << c.name;
            EXPECT_FLOAT_EQ(character->position.z, 30) << "the pad places her on itself: " << c.name;
            // She came down at -2 and leaves at 6, the upward speed given to BeginJump above, so
            // the pad repeats her jump's own speed.
            EXPECT_FLOAT_EQ(character->body->GetVelocity().y, 6) << "relaunched: " << c.name;
        }
    }
}

// A refused bounce must not spend the pad. The walking attempt returns false and leaves it active,
// the jump then uses it, and the last call fails because it is spent.
TEST_F(JumpStompProps, ABouncerThrowsOnlyAJumpingRunnerAndOnlyOnce) {
    Engine::SceneObject* o = Make("Heel/Templates/Bouncer");
    ASSERT_TRUE(o);
    auto* pad = o->GetComponent<Heel::Bouncer>();
    EXPECT_FALSE(pad->Bounce(*character)); // walking
    EXPECT_TRUE(pad->isActive);
    character->BeginJump(JumpType::BOUNCE, 6, 7);
    EXPECT_TRUE(pad->Bounce(*character));
    EXPECT_FALSE(pad->Bounce(*character));
}

// The multiplier starts at 1 and three floors make it 4. Each floor is entered twice, so counting
// entries instead of floors would give 7.
TEST_F(JumpStompProps, EachFloorBrokenByHeelsRaisesTheMultiplierOnce) {
    Engine::Collider* segment = AddSegment();
    ASSERT_TRUE(segment);
    Heel::HeelGameData::SetSuperMultiplier(1); // as every runner level starts
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject* floor = Make("Heel/Templates/StompFloor");
        ASSERT_TRUE(floor);
        auto* stomp = floor->GetComponent<Heel::StompTrigger>();
        stomp->OnTriggerEnter(*segment);
        stomp->OnTriggerEnter(*segment); // both feet, or the same foot twice: one floor
        EXPECT_TRUE(stomp->isActivated);
    }
    EXPECT_EQ(Heel::HeelGameData::GetSuperMultiplier(), 4);
    EXPECT_EQ(character->state, State::WALK) << "strangers and heels do not end the run";
}

TEST_F(JumpStompProps, TheTowersLastFloorIsBelowWhatTheHeelsOfALevelCanBreak) {
    // The body must reach a floor once the heels are gone, so the tower has more floors than any runner
    // can bring heels; beneath them a finish catches whoever still has heels left.
    Engine::SceneObject* tower = Make("Heel/Templates/StompTower");
    ASSERT_TRUE(tower);
    int floors = 0;
    bool finish = false;
    for (auto& c : tower->GetChildren()) {
        // Only direct children are counted, so each floor and the finish must sit immediately
        // under the tower's root.
        floors += c->GetComponent<Heel::StompTrigger>() ? 1 : 0;
        finish = finish || c->GetComponent<Heel::WinZone>();
    }
    EXPECT_EQ(floors, 7);
    EXPECT_TRUE(finish);
}

// One finish takes all three entries, so those of a dead runner and of the crate must leave it
// usable. Only her living body ends the run.
TEST_F(JumpStompProps, AWinZoneIgnoresAFallenRunner) {
    auto* finish = MakeProp<Heel::WinZone>("Finish");
    character->state = State::DEAD;
    finish->OnTriggerEnter(*body);
    EXPECT_EQ(character->state, State::DEAD);
    character->state = State::WALK;
    finish->OnTriggerEnter(*stranger);
    EXPECT_EQ(character->state, State::WALK);
    finish->OnTriggerEnter(*body);
    EXPECT_EQ(character->state, State::END);
}

} // namespace
