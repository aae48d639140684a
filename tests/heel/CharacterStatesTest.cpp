// The runner's state machine on a real level: what entering and leaving each state does, which moves a
// state lets through, and what one physics step does in each state.
#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/Rigidbody.h"
#include "heel/Character.h"
#include "heel/GameCamera.h"
#include "heel/HeelLevel.h"
#include "heel/props/Bouncer.h"
#include "heel/props/HorizontalPole.h"
#include "heel/props/Pole.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Heel::Character;
using State = Character::State;
using JumpType = Character::JumpType;
using Engine::Vector3;

// The table is indexed by the numeric value of the state, so its order has to follow the enum. A
// state inserted in the middle of the enum would shift the later names in the failure messages.
const char* Name(State s) {
    static const char* names[] = {
        "IDLE",  "WALK",        "SPLIT", "BEAM_WALK", "JUMP",  "STOMP",  "DEAD",     "KNEEL",
        "STAND", "BRIDGE_WALK", "SKATE", "TWERK",     "SWING", "FLYING", "WALLWALK", "HORIZONTAL_POLE_SWING",
        "END"};
    return names[int(s)];
}

// Kept by hand: the loops over all states cover just what is listed here, so a new state needs its
// own entry.
constexpr State ALL_STATES[] = {
    State::IDLE,  State::WALK,        State::SPLIT,    State::BEAM_WALK,
    State::JUMP,  State::STOMP,       State::DEAD,     State::KNEEL,
    State::STAND, State::BRIDGE_WALK, State::SKATE,    State::TWERK,
    State::SWING, State::FLYING,      State::WALLWALK, State::HORIZONTAL_POLE_SWING,
    State::END};

// An observable left as it was (KEEP), or switched off or on.
enum class Tri : int32_t { KEEP = 0, OFF = 1, ON = 2 };
// ROOT is the character's own scene object and BODY the object her bodyTransform points at.
// ExpectEffects turns the choice into the pointer the camera should hold.
enum class Follow : int32_t { KEEP = 0, ROOT = 1, BODY = 2 };
// Markers for "expected to stay as it was". No row expects a move type or speed of -1, so the
// marker can't be mistaken for a real value such as move type 0.
constexpr int KEEP_MOVE = -1;
constexpr float KEEP_SPEED = -1;
// Values that no row expects a state to write: the move types in the tables lie between 0 and 10,
// the speeds are 1 and 1.5. Finding 99 or 0.7 afterwards means the animator was left alone.
constexpr int SENTINEL_MOVE = 99;
constexpr float SENTINEL_SPEED = 0.7f;

// The defaults expect nothing to change. A row names just what its transition touches, and what it
// leaves out is still checked for having stayed the same.
struct Effects {
    int moveType = KEEP_MOVE;
    Tri stand = Tri::KEEP, beam = Tri::KEEP, jumping = Tri::KEEP, swinging = Tri::KEEP;
    float animSpeed = KEEP_SPEED;
    Follow follow = Follow::KEEP;
    Tri skateHolder = Tri::KEEP, freezeRollZ = Tri::KEEP, kinematic = Tri::KEEP, collisions = Tri::KEEP;
    bool resetsRotation = false;
};

// One transition runs the exit actions of `from` and the entry actions of `to`, and the effects
// hold the sum of both. To test one side alone, the other state has to be one without actions,
// which is why END and WALLWALK fill that place in the tables.
struct TransitionCase {
    State from, to;
    Effects effects;
};

// Base of all the suites below. SetSentinels puts known values on everything a state change may
// touch, the test writes the state field and calls SetState, and ExpectEffects compares each
// observable with its sentinel or with the value the row asks for. sentinelFollow has to be
// created before either helper is used.
class CharacterStates : public HeelTest::RunnerFixture {
protected:
    Engine::Animator& Anim() { return *character->animator.Get(); }
    Engine::Rigidbody& Body() { return *character->body.Get(); }
    Engine::SceneObject& Stand() { return *character->standCollider.Get(); }
    Engine::SceneObject& Beam() { return *character->beamWalkCollider.Get(); }
    Engine::SceneObject& SkateHolder() { return *character->skateRoot.Get(); }
    Heel::GameCamera& Camera() { return *level->gameCamera.Get(); }
    bool FreezesRoll() {
        return (Body().GetConstraints() &
                Engine::ConstraintMask(Engine::BodyConstraint::FREEZE_ROTATION_Z)) != 0;
    }

    // Every observable set to a value the transition can be seen to change (or keep).
    void SetSentinels(bool b) {
        Anim().SetInteger("MoveType", SENTINEL_MOVE);
        Anim().SetBool("IsJumping", b);
        Anim().SetBool("IsSwinging", b);
        Anim().SetSpeed(SENTINEL_SPEED);
        Stand().SetActive(b);
        Beam().SetActive(b);
        SkateHolder().SetActive(b);
        // Clears the roll bit alone and sets it again if asked, so the other constraints of the
        // body pass through unchanged.
        Engine::ConstraintMask c =
            Body().GetConstraints() & ~Engine::ConstraintMask(Engine::BodyConstraint::FREEZE_ROTATION_Z);
        Body().SetConstraints(b ? c | Engine::BodyConstraint::FREEZE_ROTATION_Z : c);
        Body().SetKinematic(b);
        Body().SetDetectCollisions(b);
        Camera().SetFollowObject(sentinelFollow);
        // Neither rotation is the identity, so a reset shows on the root as well as on the body.
        character->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 20, 0));
        character->BodyNode()->SetLocalRotation(Engine::Quaternion::Euler(10, 0, 30));
    }

    // KEEP takes its expected value from the sentinel, so the same row expects true in one pass
    // and false in the other.
    void ExpectTri(Tri t, bool sentinel, bool actual, const char* what, const std::string& where) {
        bool expected = t == Tri::KEEP ? sentinel : t == Tri::ON;
        EXPECT_EQ(actual, expected) << what << " " << where;
    }

    void ExpectEffects(const Effects& e, bool b, const std::string& where) {
        EXPECT_EQ(Anim().GetInteger("MoveType"), e.moveType == KEEP_MOVE ? SENTINEL_MOVE : e.moveType)
            << where;
        ExpectTri(e.jumping, b, Anim().GetBool("IsJumping"), "IsJumping", where);
        ExpectTri(e.swinging, b, Anim().GetBool("IsSwinging"), "IsSwinging", where);
        EXPECT_FLOAT_EQ(Anim().GetSpeed(), e.animSpeed == KEEP_SPEED ? SENTINEL_SPEED : e.animSpeed) << where;
        ExpectTri(e.stand, b, Stand().GetActiveSelf(), "stand collider", where);
        ExpectTri(e.beam, b, Beam().GetActiveSelf(), "beam collider", where);
        ExpectTri(e.skateHolder, b, SkateHolder().GetActiveSelf(), "skate holder", where);
        ExpectTri(e.freezeRollZ, b, FreezesRoll(), "roll frozen", where);
        ExpectTri(e.kinematic, b, Body().IsKinematic(), "kinematic", where);
        ExpectTri(e.collisions, b, Body().GetDetectCollisions(), "collisions", where);
        Engine::SceneObject* follow = Camera().followObject.Get();
        Engine::SceneObject* expected = e.follow == Follow::ROOT   ? &character->GetSceneObject()
                                        : e.follow == Follow::BODY ? character->bodyTransform.Get()
                                                                   : sentinelFollow;
        EXPECT_EQ(follow, expected) << "camera follow " << where;
        // A reset counts only when the root and the body are both back at the identity. A row that
        // expects none therefore passes as long as at least one of them is still turned.
        bool rootReset = character->GetTransform().GetLocalRotation() == Engine::Quaternion::Identity();
        bool bodyReset = character->BodyNode()->GetLocalRotation() == Engine::Quaternion::Identity();
        EXPECT_EQ(rootReset && bodyReset, e.resetsRotation) << "rotation reset " << where;
    }

    void CheckTransitions(const std::vector<TransitionCase>& cases) {
        // Neither the root nor the body, so a camera target that was left alone differs from both
        // targets a state can choose.
        sentinelFollow = runtime->CreateObject("SomethingElse");
        for (const TransitionCase& c : cases)
            for (bool b : {false, true}) {
                // Each case needs both passes. With the stand collider already on, switching it on
                // looks the same as leaving it alone; only the pass that starts with it off tells
                // the two apart. For switching off it is the other way round.
                SetSentinels(b);
                // Written straight to the field, so no entry actions of the starting state run and
                // the sentinels last until SetState. It also brings her out of DEAD after an
                // earlier row, which SetState would refuse to do.
                character->state = c.from;
                character->SetState(c.to);
                std::string where =
                    std::string(Name(c.from)) + " -> " + Name(c.to) + (b ? " (all on)" : " (all off)");
                EXPECT_EQ(character->state, c.to) << where;
                ExpectEffects(c.effects, b, where);
            }
    }

    Engine::SceneObject* sentinelFollow = nullptr;
};

// Starts from an Effects that expects no change, lets `f` overwrite fields and returns a copy, so
// a row can be written as a single expression.
Effects E(std::function<void(Effects&)> f) {
    Effects e;
    f(e);
    return e;
}

TEST_F(CharacterStates, EntryActionsOfEveryState) {
    // From END, which has no exit actions; END itself is entered from WALLWALK, which has none either.
    std::vector<TransitionCase> cases = {
        {State::END, State::IDLE, E([](Effects& e) { e.moveType = 0, e.follow = Follow::ROOT; })},
        {State::END, State::WALK, E([](Effects& e) {
             // The one entry in this table that straightens the root and the body. Leaving KNEEL
             // does so too, as the exit table shows.
             e.moveType = 1, e.stand = Tri::ON, e.follow = Follow::ROOT, e.resetsRotation = true;
         })},
        {State::END, State::STAND, E([](Effects& e) { e.stand = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::SPLIT,
         E([](Effects& e) { e.moveType = 2, e.freezeRollZ = Tri::OFF, e.follow = Follow::BODY; })},
        {State::END, State::BEAM_WALK,
         E([](Effects& e) { e.moveType = 3, e.beam = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::JUMP,
         E([](Effects& e) { e.jumping = e.swinging = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::STOMP,
         E([](Effects& e) { e.moveType = 8, e.animSpeed = 1.5f, e.follow = Follow::ROOT; })},
        {State::END, State::DEAD,
         E([](Effects& e) { e.kinematic = Tri::ON, e.collisions = Tri::OFF, e.follow = Follow::BODY; })},
        {State::END, State::KNEEL,
         E([](Effects& e) { e.moveType = 6, e.follow = Follow::BODY; })}, // CRAWL, not KNEEL
        {State::END, State::BRIDGE_WALK,
         E([](Effects& e) { e.moveType = 1, e.beam = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::SKATE,
         E([](Effects& e) { e.moveType = 5, e.skateHolder = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::TWERK, E([](Effects& e) { e.moveType = 7, e.follow = Follow::ROOT; })},
        {State::END, State::SWING, E([](Effects& e) { e.swinging = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::HORIZONTAL_POLE_SWING,
         E([](Effects& e) { e.swinging = Tri::ON, e.follow = Follow::ROOT; })},
        {State::END, State::FLYING, E([](Effects& e) { e.moveType = 10, e.follow = Follow::BODY; })},
        {State::END, State::WALLWALK, Effects{}},
        {State::WALLWALK, State::END, Effects{}},
    };
    CheckTransitions(cases);
}

// DEAD has no row here: SetState keeps a dead runner dead, so there is no exit to observe.
// ADeadRunnerStaysDeadWhateverStateIsAskedFor covers that rule.
TEST_F(CharacterStates, ExitActionsOfEveryState) {
    // Into END, which has no entry actions (and out of END into WALLWALK, which has none either).
    std::vector<TransitionCase> cases = {
        {State::IDLE, State::END, Effects{}},
        {State::WALK, State::END, E([](Effects& e) { e.animSpeed = 1, e.stand = Tri::OFF; })},
        {State::SPLIT, State::END, E([](Effects& e) { e.freezeRollZ = Tri::ON; })},
        {State::BEAM_WALK, State::END, E([](Effects& e) { e.beam = Tri::OFF; })},
        {State::JUMP, State::END, E([](Effects& e) { e.jumping = Tri::OFF; })}, // "IsSwinging" stays
        {State::STOMP, State::END, E([](Effects& e) { e.animSpeed = 1; })},
        {State::KNEEL, State::END,
         E([](Effects& e) { e.moveType = 1, e.stand = Tri::ON, e.resetsRotation = true; })},
        {State::STAND, State::END, Effects{}},
        {State::BRIDGE_WALK, State::END, E([](Effects& e) { e.beam = Tri::OFF; })},
        {State::SKATE, State::END, E([](Effects& e) { e.skateHolder = Tri::OFF; })},
        {State::TWERK, State::END, Effects{}},
        {State::SWING, State::END, E([](Effects& e) { e.swinging = Tri::OFF; })},
        {State::FLYING, State::END, Effects{}},
        {State::WALLWALK, State::END, Effects{}},
        {State::HORIZONTAL_POLE_SWING, State::END, E([](Effects& e) { e.swinging = Tri::OFF; })},
        {State::END, State::WALLWALK, Effects{}},
    };
    CheckTransitions(cases);
}

TEST_F(CharacterStates, EnteringTheCurrentStateAgainDoesNothing) {
    // CheckTransitions makes this object for the table tests. Here the helpers are called
    // directly, and without this line the camera's sentinel target would be null.
    sentinelFollow = runtime->CreateObject("SomethingElse");
    for (State s : ALL_STATES) {
        SetSentinels(true);
        character->state = s;
        character->SetState(s);
        // The default Effects asks for every sentinel to survive, so running the entry or exit
        // actions again would show, for instance, as a MoveType other than 99.
        ExpectEffects(Effects{}, true, Name(s));
    }
}

TEST_F(CharacterStates, KneelingIntoWalkRunsTheWalkEntryAndRestoresTheHeightLater) {
    character->body->SetKinematic(true); // the height is the character's alone here
    character->state = State::WALK;
    character->SetPosition({0, 1.0f, 0});
    // She begins to kneel at height 1.0. That is the height that has to come back after EndKneel,
    // not the 0.6 set while she crawls.
    character->BeginKneel();
    ASSERT_EQ(character->state, State::KNEEL);
    character->SetPosition({0, 0.6f, 0}); // crawling lowered her
    Anim().SetSpeed(SENTINEL_SPEED);
    character->EndKneel();
    EXPECT_EQ(character->state, State::WALK);
    EXPECT_EQ(Anim().GetInteger("MoveType"), 1);
    EXPECT_TRUE(Stand().GetActiveSelf());
    EXPECT_EQ(Camera().followObject.Get(), &character->GetSceneObject());
    // The state changes at once but the height does not: she is still at 0.6 now and after 0.08 s,
    // and back at 1.0 by 0.08 + 0.04 = 0.12 s.
    EXPECT_FLOAT_EQ(character->GetTransform().GetLocalPosition().y, 0.6f);
    Seconds(0.08f);
    EXPECT_FLOAT_EQ(character->GetTransform().GetLocalPosition().y, 0.6f) << "too early";
    Seconds(0.04f);
    EXPECT_FLOAT_EQ(character->GetTransform().GetLocalPosition().y, 1.0f);
    // The character's own `position` has to agree with the transform, because the physics step
    // moves her on from `position`.
    EXPECT_FLOAT_EQ(character->position.y, 1.0f);
}

TEST_F(CharacterStates, LeavingASkateDropsTheBoard) {
    Engine::SceneObject* board = runtime->CreateObject("Board");
    auto* rb = board->AddComponent<Engine::Rigidbody>();
    // The board starts as the opposite of what the drop has to leave behind: kinematic, without
    // gravity and with its collider off. Each check after the return to WALK therefore shows a
    // real change.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* capsule = board->AddComponent<Engine::CapsuleCollider>();
    capsule->SetEnabled(false);
    // Turned on all three axes, so that attaching the board can be seen to keep its yaw of 45
    // degrees while its pitch goes from 30 to 0.
    board->GetTransform().SetRotation(Engine::Quaternion::Euler(30, 45, 10));
    character->state = State::WALK;
    // Getting on a skate starts with a jump: the state is JUMP, yet the board already hangs under
    // the skate root.
    character->BeginSkate(JumpType::NORMAL, 4, 6, board, 1.0f, true);
    ASSERT_EQ(character->state, State::JUMP);
    EXPECT_EQ(board->GetParent(), character->skateRoot.Get());
    EXPECT_TRUE(board->GetTransform().GetLocalPosition() == Vector3(0, -0.25f, 0));
    EXPECT_NEAR(board->GetTransform().GetEulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(board->GetTransform().GetEulerAngles().x, 0, 1e-3);
    // SKATE is entered by hand in place of a landing on the rail, since what is tested is the way
    // out of it into WALK.
    character->SetState(State::SKATE);
    character->SetState(State::WALK);
    EXPECT_EQ(board->GetParent(), nullptr);
    EXPECT_TRUE(rb->GetUseGravity());
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(capsule->IsEnabled());
    EXPECT_FALSE(character->skateRoot->GetActiveSelf());
    // A handle, not the raw pointer: once the board is destroyed the handle gives null, while the
    // pointer would dangle and could not be tested.
    Engine::Handle<Engine::SceneObject> dropped = board;
    // The board has to be there after 1.9 s and gone after 1.9 + 0.2 = 2.1 s, so its lifetime is
    // pinned to about two seconds without depending on the exact step.
    Seconds(1.9f);
    EXPECT_TRUE(dropped.Get()) << "the board lies on the course for a while";
    Seconds(0.2f);
    EXPECT_FALSE(dropped.Get());
}

TEST_F(CharacterStates, TwerkingHandsTheRunCameraToTheRoot) {
    Engine::VirtualCamera* run = Camera().runCamera.Get();
    ASSERT_TRUE(run);
    // Pointed elsewhere first, so the check can't pass just because the camera followed the root
    // from the start.
    run->follow = runtime->CreateObject("SomethingElse");
    character->state = State::STOMP;
    character->SetState(State::TWERK);
    EXPECT_EQ(run->follow.Get(), &character->GetSceneObject());
}

struct GravityCase {
    JumpType jumpType;
    Vector3 gravity;
};

TEST_F(CharacterStates, DyingDuringAWallWalkTurnsGravitySideways) {
    const Vector3 base = Engine::Physics::GetGravity();
    // WALLWALK has to stay last. Its sideways gravity is still in force when the scene is loaded
    // after the loop, so the final check sees gravity really being put back; after either of the
    // other cases it would already equal `base`.
    const GravityCase cases[] = {
        {JumpType::NORMAL, base},
        {JumpType::BOUNCE, base},
        {JumpType::WALLWALK, {9.81f, 0, 0}},
    };
    for (const GravityCase& c : cases) {
        // Gravity is shared by the whole physics engine, not owned by the character, so each case
        // has to begin from the same value or it would see what the one before it left.
        Engine::Physics::SetGravity(base);
        // She dies from WALK in all three cases. What turns gravity is the kind of her last jump,
        // not the state she is in.
        character->state = State::WALK;
        character->jumpType = c.jumpType;
        character->SetState(State::DEAD);
        EXPECT_TRUE(Engine::Physics::GetGravity() == c.gravity) << int(c.jumpType);
    }
    // The next runner level puts gravity back as it is made.
    ASSERT_TRUE(runtime->LoadSceneNow("Heel01"));
    EXPECT_TRUE(Engine::Physics::GetGravity() == base);
}

// ---- Move guards ----

struct MoveCase {
    const char* name;
    std::function<void(Character&)> call;
    // From a state that is not listed here the call must leave her state as it was.
    std::vector<State> allowedFrom;
    // The state after an allowed call. Rows with NONE don't use it, because every starting state
    // is then expected to stay.
    State result;
};

// This includes DEAD, but the loop overrules it: even a move allowed from ANY is expected to leave
// a dead runner dead.
const std::vector<State> ANY(std::begin(ALL_STATES), std::end(ALL_STATES));
const std::vector<State> NONE;

class CharacterMoves : public CharacterStates {};

TEST_F(CharacterMoves, EachMoveStartsOnlyFromTheStatesItAllows) {
    Engine::SceneObject* poleObject = runtime->CreateObject("Pole");
    poleObject->GetTransform().SetPosition({1.5f, 0, 20});
    // The first two rows differ only in this pole: with it a jumping runner starts to swing, with
    // a null pole she stays in JUMP.
    Heel::Pole* pole = poleObject->AddComponent<Heel::Pole>();
    const std::vector<MoveCase> cases = {
        {"EndJumpStartSwing",
         [pole](Character& c) { c.EndJumpStartSwing(pole); },
         {State::JUMP},
         State::SWING},
        {"EndJumpStartSwing without a pole", [](Character& c) { c.EndJumpStartSwing(nullptr); }, NONE,
         State::SWING},
        {"BeginBridgeWalk", [](Character& c) { c.BeginBridgeWalk(1, nullptr); }, ANY, State::BRIDGE_WALK},
        {"BeginSkate", [](Character& c) { c.BeginSkate(JumpType::NORMAL, 4, 6, nullptr, 1, true); }, ANY,
         State::JUMP},
        {"Bounce", [](Character& c) { c.Bounce(JumpType::BOUNCE); }, NONE, State::JUMP},
        {"Swing", [](Character& c) { c.Swing(JumpType::HORIZONTAL_POLE_SWING); }, NONE, State::JUMP},
        {"BeginJump", [](Character& c) { c.BeginJump(JumpType::NORMAL, 5, 6); }, ANY, State::JUMP},
        {"BeginJumpSplit",
         [](Character& c) { c.BeginJumpSplit(JumpType::SPLIT, 5, 6); },
         {State::WALK},
         State::JUMP},
        {"BeginSwing", [](Character& c) { c.BeginSwing(JumpType::SWING, 5, 6); }, {State::WALK}, State::JUMP},
        {"BeginWallWalk",
         [](Character& c) { c.BeginWallWalk(JumpType::WALLWALK, 5, 6); },
         {State::WALK},
         State::JUMP},
        {"EndWallWalk", [](Character& c) { c.EndWallWalk(JumpType::NORMAL, 5, 6); }, ANY, State::JUMP},
        {"BeginFly", [](Character& c) { c.BeginFly(5, 6); }, {State::WALK}, State::FLYING},
        {"BeginBeamWalk", [](Character& c) { c.BeginBeamWalk(0); }, ANY, State::BEAM_WALK},
        {"BeginKneel", [](Character& c) { c.BeginKneel(); }, ANY, State::KNEEL},
        {"EndKneel", [](Character& c) { c.EndKneel(); }, {State::KNEEL}, State::WALK},
        {"SwipeUp", [](Character& c) { c.SwipeUp(); }, {State::KNEEL}, State::WALK},
        {"SwipeDown in a kneel zone",
         [](Character& c) {
             // The two SwipeDown rows differ only in this flag, so each sets it right before the
             // swipe. From WALK the same swipe makes her kneel with true and does nothing with
             // false.
             c.TriggerEnterKneelZone(true);
             c.SwipeDown();
         },
         {State::WALK},
         State::KNEEL},
        {"SwipeDown outside",
         [](Character& c) {
             c.TriggerEnterKneelZone(false);
             c.SwipeDown();
         },
         NONE, State::KNEEL},
        {"DoubleTap", [](Character& c) { c.DoubleTap(); }, {State::STAND, State::WALK}, State::STOMP},
        {"EndJumpStartHorizontalSwing",
         [](Character& c) { c.EndJumpStartHorizontalSwing(); },
         {State::JUMP},
         State::HORIZONTAL_POLE_SWING},
        {"EndJumpStartSkate", [](Character& c) { c.EndJumpStartSkate(); }, ANY, State::SKATE},
        {"Stand", [](Character& c) { c.Stand(); }, ANY, State::STAND},
        {"EndStomp", [](Character& c) { c.EndStomp(); }, ANY, State::WALK},
        {"Dead(false)", [](Character& c) { c.Dead(false); }, ANY, State::DEAD},
        {"Dead(true) after the grace time",
         [](Character& c) {
             // Just below zero, so the grace time is over and Dead(true) takes effect.
             c.heelCollisionWaitTimer = -0.01f;
             c.Dead(true);
         },
         ANY, State::DEAD},
        {"Dead(true) in the grace time",
         [](Character& c) {
             // With time left on the timer Dead(true) is refused from every state.
             c.heelCollisionWaitTimer = 0.1f;
             c.Dead(true);
         },
         NONE, State::DEAD},
        {"Dead(false) in the grace time",
         [](Character& c) {
             // The same timer does not hold back Dead(false): the grace time shields her only from
             // the deaths reported with true.
             c.heelCollisionWaitTimer = 0.1f;
             c.Dead(false);
         },
         ANY, State::DEAD},
    };
    for (const MoveCase& m : cases)
        for (State from : ALL_STATES) {
            bool allowed = std::find(m.allowedFrom.begin(), m.allowedFrom.end(), from) != m.allowedFrom.end();
            // A dead runner stays dead whatever asks her to move: the level is about to report the loss.
            State expected = from == State::DEAD ? State::DEAD : allowed ? m.result : from;
            // One character serves all rows and all starting states. Overwriting the field runs no
            // exit actions, so whatever the last call left behind has to be cleared by hand below.
            character->state = from;
            // Removes the 0.1 that a grace-time row may have left. Those rows set their own timer
            // inside the call, after this line.
            character->heelCollisionWaitTimer = 0;
            // Entering SKATE switches the holder on, and since the field was overwritten no exit
            // switched it off again. An active holder changes how a jump behaves: the skate jump
            // row of the step test relies on that.
            character->skateRoot->SetActive(false);
            m.call(*character);
            EXPECT_EQ(character->state, expected)
                << m.name << " from " << Name(from) << " gave " << Name(character->state);
        }
}

TEST_F(CharacterMoves, ADeadRunnerStaysDeadWhateverStateIsAskedFor) {
    // This asks SetState itself and not one of the moves, so the rule holds even where a move has
    // no guard of its own.
    for (State s : ALL_STATES) {
        character->state = State::DEAD;
        character->SetState(s);
        EXPECT_EQ(character->state, State::DEAD) << Name(s);
    }
}

TEST_F(CharacterMoves, AJumpKeepsTheSidewaysAndForwardVelocityAndSetsTheLaunch) {
    character->state = State::WALK;
    Body().SetVelocity({1, 0, 2});
    character->BeginJump(JumpType::BOUNCE, 5, 7);
    EXPECT_EQ(character->jumpType, JumpType::BOUNCE);
    // The two numbers are the upward and the forward launch speed. Only the upward one reaches the
    // body, whose velocity goes from (1, 0, 2) to (1, 5, 2). The 7 stays in jumpVel, from where
    // the physics step moves her forward.
    EXPECT_TRUE(character->jumpVel == Vector3(0, 5, 7));
    EXPECT_FLOAT_EQ(character->jumpStartTimer, 0);
    EXPECT_TRUE(Body().GetVelocity() == Vector3(1, 5, 2));
    EXPECT_EQ(Anim().GetInteger("JumpType"), int(JumpType::BOUNCE));
}

// ---- Physics step ----

struct StepCase {
    const char* name;
    State state;
    // Runs after the loop has cleared steering and skate holder, so a row has to set only what it
    // needs beyond that.
    std::function<void(Character&)> setup;
    float dz, dx; // expected change of the integrated position in one 0.02 s step, from (0, y, 0)
};

// Gives every speed a round value so that the result of one step can be worked out by hand, and
// steps the character directly, one call at a time.
class CharacterStep : public CharacterStates {
protected:
    void SetUp() override {
        CharacterStates::SetUp();
        // A failed ASSERT in the base set-up only returns from that function. Without this check
        // the lines below would go on with a character that may not exist.
        if (HasFatalFailure()) return;
        character->moveSpeed = 10;
        character->moveSideSpeed = 5;
        character->moveBeamSpeed = 4;
        character->moveSkateSpeed = 8;
        character->moveTwerkSpeed = 3;
        // Wind and balance are switched off here, so the beam and rail rows of the motion table
        // measure movement alone and she can't fall. The balance tests turn on what they need.
        character->beamWindSpeed = 0;
        character->beamWindMaxAccel = 0;
        character->beamRotateSpeed = 0;
        character->beamMaxRoll = 35;
        // Only the forward parts are set, as the motion table measures no height: 7 * 0.02 = 0.14
        // for jumps and 9 * 0.02 = 0.18 for flying.
        character->jumpVel = {0, 0, 7};
        character->flyVel = {0, 0, 9};
        character->xPosRange = 2.5f;
    }
    void Step(float dt = 0.02f) { character->FixedUpdateLevel(dt); }
};

TEST_F(CharacterStep, ForwardAndSidewaysMotionPerState) {
    // Builds a setup for a row. The inner lambda copies `x`, because the parameter is gone by the
    // time the row is run.
    auto steer = [](float x) { return [x](Character& c) { c.xDir = x; }; };
    auto jump = [](JumpType t) {
        return [t](Character& c) {
            c.jumpType = t;
            c.xDir = 1;
        };
    };
    // Each distance is speed times 0.02 s. Walking gives 10 * 0.02 = 0.2 forward and 5 * 0.02 =
    // 0.1 sideways; the beam gives 4 * 0.02 = 0.08 and the skate 8 * 0.02 = 0.16 forward. Kneeling
    // has half the sideways speed of walking (0.05), a split a quarter (0.025).
    const std::vector<StepCase> cases = {
        {"walk", State::WALK, steer(1), 0.2f, 0.1f},
        {"walk left", State::WALK, steer(-1), 0.2f, -0.1f},
        {"split", State::SPLIT, steer(1), 0.2f, 0.025f},
        {"kneel", State::KNEEL, steer(1), 0.2f, 0.05f},
        {"beam: towards its line, steering only balances", State::BEAM_WALK,
         [](Character& c) {
             // The line lies to the right while she steers left, and she still moves right by 0.1.
             // In the next row the line is only 0.04 away, so she stops on it and does not
             // overshoot to 0.1.
             c.beamWalkX = 1;
             c.xDir = -1;
         },
         0.08f, 0.1f},
        {"beam: reaches its line", State::BEAM_WALK, [](Character& c) { c.beamWalkX = 0.04f; }, 0.08f, 0.04f},
        {"skate", State::SKATE, [](Character& c) { c.beamWalkX = -1; }, 0.16f, -0.1f},
        {"normal jump", State::JUMP, jump(JumpType::NORMAL), 0.14f, 0.1f},
        {"bounce jump", State::JUMP, jump(JumpType::BOUNCE), 0.14f, 0.1f},
        {"split jump", State::JUMP, jump(JumpType::SPLIT), 0.14f, 0.1f},
        {"bar jump", State::JUMP, jump(JumpType::HORIZONTAL_POLE_SWING), 0.14f, 0.1f},
        {"wall-walk jump: no steering", State::JUMP, jump(JumpType::WALLWALK), 0.14f, 0},
        {"pole jump: towards the pole", State::JUMP,
         [](Character& c) {
             // The pole is on the left and the steering to the right: a swing jump heads for the
             // pole and ignores the steering.
             c.jumpType = JumpType::SWING;
             c.poleX = -2;
             c.xDir = 1;
         },
         0.14f, -0.1f},
        {"skate jump: towards the rail", State::JUMP,
         [](Character& c) {
             // The jump kind is NORMAL, as in the first jump row. The active skate holder alone
             // makes her head for the rail at -1 and ignore the steering.
             c.jumpType = JumpType::NORMAL;
             c.skateRoot->SetActive(true);
             c.beamWalkX = -1;
             c.xDir = 1;
         },
         0.14f, -0.1f},
        {"bar swing", State::HORIZONTAL_POLE_SWING, steer(1), 0.14f, 0.1f},
        {"flying", State::FLYING, steer(-1), 0.18f, -0.1f},
        {"bridge without a bridge", State::BRIDGE_WALK, steer(1), 0, 0},
        {"twerk: towards the stomp point", State::TWERK,
         [](Character& c) {
             // Far enough off for a full step of 3 * 0.02 = 0.06. In the next row the point is
             // 0.01 ahead, and she stops there instead of passing it.
             c.stompZ = 10;
             c.xDir = 1;
         },
         0.06f, 0},
        {"twerk: stops at the stomp point", State::TWERK, [](Character& c) { c.stompZ = 0.01f; }, 0.01f, 0},
        {"swing without a pole", State::SWING, steer(1), 0, 0},
        {"idle", State::IDLE, steer(1), 0, 0},
        {"stomp", State::STOMP, steer(1), 0, 0},
        {"stand", State::STAND, steer(1), 0, 0},
        {"wall walk", State::WALLWALK, steer(1), 0, 0},
        {"end", State::END, steer(1), 0, 0},
        {"dead", State::DEAD, steer(1), 0, 0},
    };
    for (const StepCase& c : cases) {
        character->state = c.state;
        // The skate jump row leaves the holder on, which would turn later jump rows into skate
        // jumps.
        character->skateRoot->SetActive(false);
        character->xDir = 0;
        c.setup(*character);
        // Back to the start in x and z. The height is kept as it is, since the rows don't measure
        // it.
        character->position = {0, character->position.y, 0};
        Step();
        EXPECT_NEAR(character->position.z, c.dz, 1e-5) << c.name;
        EXPECT_NEAR(character->position.x, c.dx, 1e-5) << c.name;
        // One step in the air, on a beam or at the stomp point must not change the state by
        // itself.
        EXPECT_EQ(character->state, c.state) << c.name;
    }
}

TEST_F(CharacterStep, TheGraceTimerRunsDownEveryStepExceptWhenDead) {
    // One step takes 0.02 from 0.3 and leaves 0.28. For a dead runner the 0.3 has to stay.
    const std::pair<State, float> cases[] = {
        {State::WALK, 0.28f}, {State::IDLE, 0.28f}, {State::JUMP, 0.28f}, {State::DEAD, 0.3f}};
    for (auto [state, left] : cases) {
        character->state = state;
        character->heelCollisionWaitTimer = 0.3f;
        Step();
        EXPECT_NEAR(character->heelCollisionWaitTimer, left, 1e-6) << Name(state);
    }
}

TEST_F(CharacterStep, SidewaysPositionNeverLeavesTheRange) {
    const State moving[] = {
        State::WALK,   State::SPLIT,     State::KNEEL, State::JUMP, State::HORIZONTAL_POLE_SWING,
        State::FLYING, State::BEAM_WALK, State::SKATE};
    for (State s : moving)
        for (float side : {-1.0f, 1.0f})
            for (float steering : {1.0f, 3.0f, 50.0f}) {
                character->state = s;
                character->jumpType = JumpType::NORMAL;
                // A walking step adds 5 * 0.02 = 0.1 at steering 1, which would end at 2.55, past
                // the range of 2.5. Steering 50 asks for a move of 5 in a single step and has to
                // stop at the same edge.
                character->position.x = side * 2.45f;
                character->xDir = side * steering;
                character->beamWalkX = side * 10; // a line outside the course
                // One step isn't enough for every state: a split moves 0.025 at steering 1 and
                // needs two to get from 2.45 to 2.5. The remaining steps show that the edge holds
                // under continued steering.
                for (int i = 0; i < 5; ++i)
                    Step();
                EXPECT_FLOAT_EQ(character->position.x, side * 2.5f)
                    << Name(s) << " steering " << side * steering;
            }
}

// The roll starts at 0 in each case, and a step that takes it beyond maxRoll to either side ends
// in DEAD.
struct BalanceCase {
    State state;
    float rotateSpeed, xDir, windSpeed, maxRoll;
    int stepsAlive; // steps taken before the one she falls in
};

TEST_F(CharacterStep, OnABeamOrRailSheFallsOnceTheRollPassesItsLimit) {
    // In these rows a step changes the roll by (wind - rotateSpeed * xDir) * 0.02. The first row
    // gives -2 a step: -2 and -4 are within 5, -6 is not, so two steps are survived. In the last
    // row (100 - 100) * 0.02 = 0, and she stays upright for good.
    const BalanceCase cases[] = {
        {State::BEAM_WALK, 100, 1, 0, 5, 2},    // -2 a step: -6 in the third step
        {State::BEAM_WALK, 100, 1, 0, 6, 3},    // exactly at the limit she still stands
        {State::BEAM_WALK, 100, 1, 0, 6.5f, 3}, // -8 in the fourth
        {State::SKATE, 100, -1, 0, 5, 2},       // the other side
        {State::BEAM_WALK, 0, 0, 150, 5, 1},    // wind alone: 3 a step
        {State::SKATE, 100, 1, 100, 5, 1000},   // steering against the wind holds her up
    };
    for (const BalanceCase& c : cases) {
        character->state = c.state;
        // The case before ended with a roll past its limit, which would make her fall at once
        // here.
        character->beamRoll = 0;
        character->beamRotateSpeed = c.rotateSpeed;
        character->xDir = c.xDir;
        character->beamWindSpeed = c.windSpeed;
        character->beamMaxRoll = c.maxRoll;
        int alive = 0;
        // The cap ends the balanced row, which would otherwise loop forever. The other rows end
        // when the state changes.
        while (alive < 1000 && character->state == c.state) {
            Step();
            if (character->state == c.state) {
                ++alive;
                // Euler angles are read back between 0 and 360, so a roll of -2 appears as 358 and
                // the expected value has to be wrapped the same way.
                EXPECT_NEAR(character->BodyNode()->GetLocalEulerAngles().z,
                            Engine::Mathf::Repeat(character->beamRoll, 360), 1e-3);
            }
        }
        EXPECT_EQ(alive, c.stepsAlive)
            << Name(c.state) << " rotate " << c.rotateSpeed << " wind " << c.windSpeed;
        // The balanced row stops at the cap with her still on the rail, so death is expected only
        // in the others.
        if (c.stepsAlive < 1000) {
            EXPECT_EQ(character->state, State::DEAD);
        }
    }
}

TEST_F(CharacterStep, WithoutSteeringTheRandomDriftFellsHerJustPastTheLimit) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // A fixed seed makes the drift the same on each run, so a failure can be repeated from the
        // seed in its message.
        Engine::Random::InitState(seed);
        character->state = State::BEAM_WALK;
        character->beamRoll = 0;
        character->beamWindSpeed = 0;
        // SetUp leaves this at 0, which keeps the wind steady. Above 0 the wind changes at random,
        // and that is all that can tip her here, as neither steering nor starting wind is given.
        character->beamWindMaxAccel = 60;
        character->beamMaxRoll = 35;
        character->xDir = 0;
        float last = 0;
        int steps = 0;
        // The cap turns a runner who doesn't fall into a failed assertion below instead of a test
        // that hangs.
        while (character->state == State::BEAM_WALK && steps < 100000) {
            // The roll before the step. At the end it holds the last roll she survived, so the two
            // checks below enclose the limit: no more than 35 before the fatal step, more than 35
            // after it. The absolute value allows a fall to either side.
            last = character->beamRoll;
            Step();
            ++steps;
        }
        ASSERT_EQ(character->state, State::DEAD) << "seed " << seed;
        EXPECT_LE(std::fabs(last), 35) << "seed " << seed;
        EXPECT_GT(std::fabs(character->beamRoll), 35) << "seed " << seed;
    }
}

TEST_F(CharacterStep, TheLaunchSpeedIsHeldForTheLaunchTimeThenGravityTakesOver) {
    struct LaunchCase {
        State state;
        float hold;
        int heldSteps;
    };
    // A step holds the launch speed while the timer before it is below the hold time. For 0.05 s
    // the timer reads 0, 0.02 and 0.04, then 0.06: three held steps. For 0.09 s it reads 0 to
    // 0.08: five. A hold time of 0 holds none.
    const LaunchCase cases[] = {{State::JUMP, 0.05f, 3},
                                {State::HORIZONTAL_POLE_SWING, 0.05f, 3},
                                {State::FLYING, 0.09f, 5},
                                {State::JUMP, 0, 0}};
    for (const LaunchCase& c : cases) {
        character->state = c.state;
        character->jumpType = JumpType::NORMAL;
        // Jumping and flying have separate times and timers. Both pairs are set so one loop serves
        // all the cases.
        character->jumpStartTime = character->flyStartTime = c.hold;
        character->jumpStartTimer = character->flyStartTimer = 0;
        character->jumpVel = {0, 6, 7};
        character->flyVel = {0, 4, 9};
        float launch = c.state == State::FLYING ? 4 : 6;
        for (int i = 0; i < 8; ++i) {
            // Set anew before each step, so the result belongs to that step alone: a held step
            // replaces the -3 with the launch speed, a later one leaves it as it is.
            Body().SetVelocity({1, -3, 2}); // what gravity and the last step left
            Step();
            Vector3 v = Body().GetVelocity();
            EXPECT_FLOAT_EQ(v.y, i < c.heldSteps ? launch : -3) << Name(c.state) << " step " << i;
            // The sideways and forward speeds of the body are cleared even after the hold time.
            // That part of her motion comes from the integrated position, not from the body's
            // velocity.
            EXPECT_FLOAT_EQ(v.x, 0);
            EXPECT_FLOAT_EQ(v.z, 0);
        }
    }
}

// ---- Contacts while airborne ----

enum class Under : int32_t { NOTHING = 0, BOUNCER = 1, USED_BOUNCER = 2, POLE = 3, BAR = 4 };

// One touch by an airborne or walking runner. What happens depends on all the inputs together, so
// the rows mostly come in groups that vary one of them at a time.
struct ContactCase {
    State state;
    JumpType jumpType;
    const char* layer;
    float velY;   // of her body as she touches
    Under parent; // the prop the touched collider belongs to
    bool trigger; // a trigger volume entered rather than a collision
    State result;
};

class CharacterContacts : public CharacterStates {
protected:
    // Builds the prop and the collider she touches. The two are separate objects, the collider
    // below the prop, so the character has to find the prop through the collider's parent.
    Engine::Collider& Touched(const ContactCase& c) {
        Engine::SceneObject* prop = runtime->CreateObject("Prop");
        prop->GetTransform().SetPosition({0, 0, 30});
        switch (c.parent) {
        case Under::NOTHING:
            break;
        case Under::BOUNCER:
        // Both kinds are the same component and are told apart only by isActive, set below: a used
        // one no longer counts as something to bounce on.
        case Under::USED_BOUNCER: {
            auto* b = prop->AddComponent<Heel::Bouncer>();
            level->AddItem(b);
            b->isActive = c.parent == Under::BOUNCER;
            break;
        }
        case Under::POLE:
            level->AddItem(prop->AddComponent<Heel::Pole>());
            break;
        case Under::BAR: {
            auto* bar = prop->AddComponent<Heel::HorizontalPole>();
            level->AddItem(bar);
            break;
        }
        }
        // A child of the prop even when the prop has no component. In the NOTHING rows there is a
        // parent, then, but nothing in it to catch her.
        Engine::SceneObject* o = runtime->CreateObject("Surface", &prop->GetTransform());
        o->SetLayer(Engine::LayerMask::NameToLayer(c.layer));
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetTrigger(c.trigger);
        return *box;
    }
};

TEST_F(CharacterContacts, LandingsAndCatchesByStateJumpKindAndWhatWasTouched) {
    // A normal jump lands at a vertical speed of -1 or 0 but not at 1. A bounce jump that meets
    // the ground without an active bouncer is fatal. Poles and bars catch her only in a jump of
    // their own kind and only if the prop is there, and she may still be rising when they do.
    const ContactCase cases[] = {
        {State::JUMP, JumpType::NORMAL, "Ground", -1, Under::NOTHING, false, State::WALK},
        {State::JUMP, JumpType::NORMAL, "Ground", 0, Under::NOTHING, false, State::WALK},
        {State::JUMP, JumpType::NORMAL, "Ground", 1, Under::NOTHING, false, State::JUMP}, // still rising
        {State::JUMP, JumpType::WALLWALK, "Ground", -1, Under::NOTHING, false, State::WALK},
        {State::JUMP, JumpType::BOUNCE, "Ground", -1, Under::NOTHING, false, State::DEAD},
        {State::JUMP, JumpType::BOUNCE, "Ground", -1, Under::BOUNCER, false, State::JUMP},
        {State::JUMP, JumpType::BOUNCE, "Ground", -1, Under::USED_BOUNCER, false, State::DEAD},
        {State::JUMP, JumpType::SPLIT, "Ground", -1, Under::NOTHING, false, State::JUMP},
        {State::JUMP, JumpType::SWING, "Ground", -1, Under::NOTHING, false, State::JUMP},
        {State::JUMP, JumpType::NORMAL, "Rail", -1, Under::NOTHING, false, State::SKATE},
        {State::JUMP, JumpType::BOUNCE, "Rail", -1, Under::NOTHING, false, State::JUMP},
        {State::JUMP, JumpType::NORMAL, "Default", -1, Under::NOTHING, false, State::JUMP},
        {State::HORIZONTAL_POLE_SWING, JumpType::HORIZONTAL_POLE_SWING, "Ground", -1, Under::NOTHING, false,
         State::DEAD},
        {State::HORIZONTAL_POLE_SWING, JumpType::NORMAL, "Ground", -1, Under::NOTHING, false, State::WALK},
        {State::HORIZONTAL_POLE_SWING, JumpType::BOUNCE, "Ground", -1, Under::NOTHING, false,
         State::HORIZONTAL_POLE_SWING},
        {State::WALK, JumpType::BOUNCE, "Ground", -1, Under::NOTHING, false, State::WALK},
        {State::FLYING, JumpType::NORMAL, "Ground", -1, Under::NOTHING, false, State::FLYING},
        {State::JUMP, JumpType::NORMAL, "Pole", -1, Under::NOTHING, true, State::WALK},
        {State::JUMP, JumpType::SWING, "Pole", 1, Under::POLE, true, State::SWING},
        {State::JUMP, JumpType::SWING, "Pole", 1, Under::NOTHING, true, State::JUMP},
        {State::WALK, JumpType::SWING, "Pole", 1, Under::POLE, true, State::WALK},
        {State::JUMP, JumpType::HORIZONTAL_POLE_SWING, "HorizontalPole", 1, Under::BAR, true,
         State::HORIZONTAL_POLE_SWING},
        {State::JUMP, JumpType::HORIZONTAL_POLE_SWING, "HorizontalPole", 1, Under::NOTHING, true,
         State::JUMP},
        {State::JUMP, JumpType::NORMAL, "HorizontalPole", 1, Under::BAR, true, State::JUMP},
    };
    for (const ContactCase& c : cases) {
        std::string where = std::string(Name(c.state)) + " kind " + std::to_string(int(c.jumpType)) + " on " +
                            c.layer + " under " + std::to_string(int(c.parent)) + " at " +
                            std::to_string(c.velY);
        // A row that ends in DEAD leaves the body kinematic and with its collisions off. Both are
        // undone here, so the next row starts with a body that moves and collides.
        Body().SetKinematic(false);
        Body().SetDetectCollisions(true);
        character->state = c.state;
        character->jumpType = c.jumpType;
        character->jumpVel = {0, 5, 6};
        Engine::Collider& touched = Touched(c);
        // The velocity at the moment of contact, set last so nothing done while building the prop
        // or resetting the body comes between it and the callback.
        Body().SetVelocity({0, c.velY, 0});
        if (c.trigger) {
            // The callbacks are called by hand, with no simulation step in between. Where the prop
            // stands therefore doesn't matter, and each row delivers exactly one contact.
            character->OnTriggerEnter(touched);
        } else {
            // Only the collider is filled in; the other fields of the collision keep their
            // defaults.
            Engine::Collision hit;
            hit.collider = &touched;
            character->OnCollisionEnter(hit);
        }
        EXPECT_EQ(character->state, c.result) << where << " gave " << Name(character->state);
    }
}

} // namespace
