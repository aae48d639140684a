/*
 * Starts tweens on a scene object, advances the runtime by a counted number of frames and compares
 * the object's state with values worked out by hand. A default Step is one sixtieth of a second,
 * so Step(30) is half a second, and many tests add a frame or more beyond the nominal end to
 * absorb rounding. The fixture makes a new scene and node for each test, and callbacks report
 * through locals captured by reference.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/scene/SceneCamera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <cmath>

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

class Tweening : public RuntimeFixture {
protected:
    // The base set-up has to run first because rt() is used right after it.
    void SetUp() override {
        RuntimeFixture::SetUp();
        rt().CreateScene("Test");
        node = rt().CreateObject("node");
    }
    Transform& T() { return node->GetTransform(); }
    float X() const { return node->GetTransform().GetLocalPosition().x; }
    float Y() const { return node->GetTransform().GetLocalPosition().y; }
    // A plain pointer to an object the runtime creates and destroys. After rt().Destroy(node),
    // T(), X() and Y() must not be called.
    SceneObject* node = nullptr;
};

constexpr float EPS = 1e-4f;

} // namespace

// Values at a quarter and three quarters of a 1 s move from 0 to 1, from the closed forms of each curve.
TEST_F(Tweening, EasedValuesFollowTheirCurves) {
    // DEFAULT has the same values as OUT_QUAD: at a quarter, 1 - 0.75 * 0.75 = 0.4375. OUT_BACK
    // passes 1 before it settles, so its second value is above the target.
    struct Case {
        Ease ease;
        float atQuarter, atThreeQuarters;
    } cases[] = {
        {Ease::DEFAULT, 0.4375f, 0.9375f},           {Ease::LINEAR, 0.25f, 0.75f},
        {Ease::IN_QUAD, 0.0625f, 0.5625f},           {Ease::OUT_QUAD, 0.4375f, 0.9375f},
        {Ease::IN_OUT_QUAD, 0.125f, 0.875f},         {Ease::IN_CUBIC, 0.015625f, 0.421875f},
        {Ease::OUT_CUBIC, 0.578125f, 0.984375f},     {Ease::IN_OUT_CUBIC, 0.0625f, 0.9375f},
        {Ease::IN_SINE, 0.0761205f, 0.6173166f},     {Ease::OUT_SINE, 0.3826834f, 0.9238795f},
        {Ease::IN_OUT_SINE, 0.1464466f, 0.8535534f}, {Ease::IN_EXPO, 0.0055243f, 0.1767767f},
        {Ease::OUT_EXPO, 0.8232233f, 0.9944757f},    {Ease::IN_OUT_EXPO, 0.015625f, 0.984375f},
        {Ease::OUT_BOUNCE, 0.4726563f, 0.9726563f},  {Ease::OUT_BACK, 0.8174097f, 1.0641365f},
    };
    for (const Case& c : cases) {
        // A move starts from the current position, and the previous case left x at 1.
        T().SetLocalPosition({0, 0, 0});
        bool done = false;
        Tweens::MoveLocalX(T(), 1, 1).SetEase(c.ease).OnComplete([&] { done = true; });
        Step(15);
        EXPECT_NEAR(X(), c.atQuarter, EPS) << "ease " << int(c.ease);
        Step(30);
        EXPECT_NEAR(X(), c.atThreeQuarters, EPS) << "ease " << int(c.ease);
        // This brings the count to 59 of 60 frames, so completion must come on the very last frame
        // and not one early.
        Step(14);
        EXPECT_FALSE(done) << "ease " << int(c.ease);
        Step(1);
        EXPECT_TRUE(done) << "ease " << int(c.ease);
        EXPECT_FLOAT_EQ(X(), 1) << "ease " << int(c.ease);
    }
}

TEST_F(Tweening, DelayHoldsTheStartThenRunsTheFullDuration) {
    int completions = 0;
    Tweens::MoveLocalY(T(), 4, 1).SetEase(Ease::LINEAR).SetDelay(0.5f).OnComplete([&] { ++completions; });
    // The delay lasts 30 frames, so frame 29 is still at the start. Frame 60 is half way through
    // the move, giving 2, and frame 89 is the last one before completion.
    Step(29);
    EXPECT_EQ(Y(), 0);
    Step(31);
    EXPECT_NEAR(Y(), 2, EPS);
    Step(29);
    EXPECT_EQ(completions, 0);
    Step(5);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(Y(), 4);
}

TEST_F(Tweening, LoopsRestartOrGoBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAQuarter; // seconds
        float atEnd;
    } cases[] = {
        {LoopType::RESTART, 3, 2.5f, 10}, {LoopType::YOYO, 3, 7.5f, 10}, {LoopType::YOYO, 2, 7.5f, 0}};
    for (const Case& c : cases) {
        T().SetLocalPosition({0, 0, 0});
        TweenHandle h = Tweens::MoveLocalX(T(), 10, 1).SetEase(Ease::LINEAR).SetLoops(c.loops, c.type);
        // 75 frames are 1.25 passes. A quarter into the second pass, RESTART is at 2.5 again,
        // while YOYO is on its way back at 10 - 2.5 = 7.5.
        Step(75);
        EXPECT_NEAR(X(), c.atOneAndAQuarter, 1e-3f);
        // Runs well past the end. With YOYO an odd number of passes finishes at the target and an
        // even number back at the start.
        Step(60 * c.loops);
        EXPECT_FALSE(h.IsAlive());
        EXPECT_NEAR(X(), c.atEnd, 1e-4f);
    }
}

TEST_F(Tweening, EndlessLoopsKeepRunningUntilKilled) {
    TweenHandle h = Tweens::MoveLocalX(T(), 10, 0.5f).SetLoops(-1, LoopType::YOYO);
    // Ten seconds are twenty passes of half a second.
    Step(600);
    EXPECT_TRUE(h.IsAlive());
    h.Kill();
    EXPECT_FALSE(h.IsAlive());
    float x = X();
    Step(10);
    EXPECT_EQ(X(), x);
}

TEST_F(Tweening, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
    int completions = 0;
    Tweens::MoveLocalX(T(), 10, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(T(), 3, 1);
    Step(30);
    float x = X();
    // The count covers both the move and the scale. A plain kill skips OnComplete and leaves the
    // value where the last frame put it.
    EXPECT_EQ(Tweens::Kill(*node), 2);
    Step(30);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Tweens::IsTweening(*node));

    Tweens::MoveLocalX(T(), -2, 1).OnComplete([&] { ++completions; });
    Step(10);
    // With true, the tween is set to its end value and its OnComplete runs before it goes.
    Tweens::Kill(*node, true);
    EXPECT_FLOAT_EQ(X(), -2);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, TheLaterTweenOfAPropertyWins) {
    TweenHandle first = Tweens::MoveLocalY(T(), 10, 1);
    TweenHandle sideways = Tweens::MoveLocalX(T(), 3, 1).SetEase(Ease::LINEAR);
    Step(10);
    TweenHandle second = Tweens::MoveLocalY(T(), -5, 0.5f).SetEase(Ease::LINEAR);
    // The check follows one frame of the second tween, by which time the first has been replaced.
    Step(1);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(sideways.IsAlive()); // another axis: no conflict
    // Frame 51 in all: the half-second move has ended, but the one-second sideways move is still
    // running.
    Step(40);
    EXPECT_FLOAT_EQ(Y(), -5);
    EXPECT_TRUE(sideways.IsAlive());
    // A move of all axes replaces the single-axis one too.
    TweenHandle all = Tweens::MoveLocal(T(), {1, 1, 1}, 0.2f);
    Step(1);
    EXPECT_FALSE(sideways.IsAlive());
    Step(20);
    EXPECT_EQ(T().GetLocalPosition(), Vector3(1, 1, 1));
}

TEST_F(Tweening, RotateBysAddUp) {
    Tweens::RotateLocalBy(T(), {0, 90, 0}, 1).SetEase(Ease::IN_QUAD);
    // Relative rotations run side by side instead of replacing each other: 90 - 150 = -60, which
    // reads back as 300.
    Tweens::RotateLocalBy(T(), {0, -150, 0}, 0.5f);
    Step(61);
    EXPECT_NEAR(T().GetLocalEulerAngles().y, 300, 1e-2f);
}

TEST_F(Tweening, RotationsReachTheirEulerAngles) {
    SceneObject* parent = rt().CreateObject("parent");
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    T().SetParent(&parent->GetTransform(), false);
    // Rotate aims at a world angle. Under a parent turned by 90, a world 45 is a local -45, read
    // back as 315.
    Tweens::Rotate(T(), {0, 45, 0}, 0.5f);
    Step(31);
    EXPECT_NEAR(T().GetEulerAngles().y, 45, 1e-2f);
    EXPECT_NEAR(T().GetLocalEulerAngles().y, 315, 1e-2f);
    Tweens::RotateLocal(T(), {-30, 0, 0}, 0.5f);
    Step(31);
    EXPECT_NEAR(T().GetLocalEulerAngles().x, 330, 1e-2f);
}

TEST_F(Tweening, LookAtFacesThePoint) {
    T().SetPosition({1, 0, 1});
    Tweens::LookAt(T(), {1, 0, -5}, 0.3f);
    Step(20);
    Vector3 f = T().Forward();
    EXPECT_NEAR(f.z, -1, 1e-4f);
}

TEST_F(Tweening, AJumpArcsOverTheLineAndLandsOnTheEnd) {
    T().SetLocalPosition({0, 1, 0});
    // The arc is added to the straight line between the ends: half way, z is 1 and y is 1 + 4 = 5.
    // The whole jump takes 48 frames.
    Tweens::JumpLocal(T(), {0, 1, 2}, 4, 1, 0.8f).SetEase(Ease::LINEAR);
    Step(24); // half way
    EXPECT_NEAR(T().GetLocalPosition().z, 1, 1e-3f);
    EXPECT_NEAR(Y(), 5, 1e-3f);
    Step(25);
    EXPECT_EQ(T().GetLocalPosition(), Vector3(0, 1, 2));
}

TEST_F(Tweening, ADestroyedTargetEndsTheTweenUntouched) {
    int completions = 0;
    TweenHandle move = Tweens::MoveLocalX(T(), 10, 1).OnComplete([&] { ++completions; });
    float value = 0;
    auto* owner = node->AddComponent<SceneCamera>();
    TweenHandle fov = Tweens::FieldOfView(*owner, 30, 1);
    // A tween made from a getter and setter has no target of its own, so the owner passed last
    // ties it to the node's life.
    TweenHandle custom = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1, owner);
    bool called = false;
    Tweens::DelayedCall(
        0.5f, [&] { called = true; }, node);
    // Destruction comes before the delayed call is due at frame 30; the 60 frames after it would
    // have revealed a late call or write.
    Step(5);
    rt().Destroy(node);
    Step(60);
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(fov.IsAlive());
    EXPECT_FALSE(custom.IsAlive());
    EXPECT_FALSE(called);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(value, 0.5f);
}

TEST_F(Tweening, RealTimeTweensRunWhileGameTimeIsPaused) {
    SceneObject* other = rt().CreateObject("other");
    TweenHandle game = Tweens::MoveLocalX(T(), 1, 0.5f);
    TweenHandle real = Tweens::MoveLocalX(other->GetTransform(), 1, 0.5f).SetRealtime();
    bool called = false;
    Tweens::DelayedCall(0.25f, [&] { called = true; }).SetRealtime();
    // The scale is global, so it stops the game-time tween while the two marked as real time go
    // on.
    Time::SetTimeScale(0);
    Step(40);
    EXPECT_EQ(X(), 0);
    EXPECT_TRUE(game.IsAlive());
    EXPECT_FALSE(real.IsAlive());
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(other->GetTransform().GetLocalPosition().x, 1);
    Time::SetTimeScale(1);
    // The paused tween has made no progress, so it still needs its full 30 frames.
    Step(31);
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(Tweening, CameraLensTweens) {
    auto* camera = node->AddComponent<SceneCamera>();
    camera->orthographicSize = 10;
    Tweens::FieldOfView(*camera, 90, 0.5f).SetEase(Ease::LINEAR);
    Tweens::OrthographicSize(*camera, 9, 0.1f).SetLoops(4, LoopType::YOYO);
    // Half way from the camera's default field of view of 60 to 90 is 75, so the expected value
    // depends on that default.
    Step(15);
    EXPECT_NEAR(camera->fieldOfView, 75, 1e-3f);
    Step(16);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
    // Four YOYO passes of 0.1 s are over by frame 24, and an even count ends back at 10.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
}

TEST_F(Tweening, SequencesPlaceTweensAndCallbacksOnATimeline) {
    std::vector<std::string> log;
    SceneObject* other = rt().CreateObject("other");
    SequenceHandle s = Tweens::Sequence();
    // Append places an item at the end of the timeline, Join at the start of the item appended
    // before it, and Insert at an absolute time. The moves fill 0 to 0.3 and 0.3 to 0.6 s, the
    // rotation starts at 0.3, and "landed" falls at 0.6.
    s.Append(Tweens::MoveLocalY(T(), 0.2f, 0.3f).OnComplete([&] { log.push_back("up"); }))
        .Append(Tweens::MoveLocalY(T(), 0, 0.3f).SetEase(Ease::OUT_SINE))
        .Join(Tweens::RotateLocal(T(), {0, 0, 0}, 0.2f))
        .AppendCallback([&] { log.push_back("landed"); })
        .Insert(0.1f, Tweens::MoveLocalX(other->GetTransform(), 5, 0.1f).SetEase(Ease::LINEAR))
        .InsertCallback(0, [&] { log.push_back("start"); });
    s.OnComplete([&] { log.push_back("done"); });
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Step(11); // 0.2 s
    EXPECT_NEAR(other->GetTransform().GetLocalPosition().x, 5, 1e-4f);
    Step(7); // 0.317 s: the first move ended, the second began going down
    EXPECT_EQ(log, (std::vector<std::string>{"start", "up"}));
    EXPECT_LT(Y(), 0.2f);
    // Frame 37, one past the 36 of the timeline. The last callback has to run before the
    // sequence's own OnComplete.
    Step(18);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "up", "landed", "done"}));
    EXPECT_FALSE(s.IsAlive());
}

TEST_F(Tweening, KillingAnObjectsTweensStopsSequencesMovingIt) {
    bool called = false;
    SequenceHandle s = Tweens::Sequence();
    s.Append(Tweens::MoveLocalY(T(), 1, 0.3f)).AppendCallback([&] { called = true; });
    Step(5);
    // Killing by transform ends the whole sequence and not just the move inside it, so the
    // callback after the move never runs.
    Tweens::Kill(T());
    Step(30);
    EXPECT_FALSE(s.IsAlive());
    EXPECT_FALSE(called);
}

TEST_F(Tweening, SequencesLoopAndRestartTheirCallbacks) {
    int calls = 0;
    SequenceHandle s = Tweens::Sequence();
    s.Append(Tweens::MoveLocalX(T(), 1, 0.25f).SetEase(Ease::LINEAR)).AppendCallback([&] { ++calls; });
    s.SetLoops(3);
    Step(20); // 1.33 passes
    EXPECT_EQ(calls, 1);
    // Each pass takes 15 frames, so frame 20 is 5 frames into the second, and x has started again
    // from 0.
    EXPECT_NEAR(X(), 1.0f / 3.0f, 1e-3f);
    Step(30);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(Tweening, AFrameThatSkipsAPassStillFinishesIt) {
    int calls = 0;
    SequenceHandle s = Tweens::Sequence();
    s.AppendInterval(0.1f).AppendCallback([&] { ++calls; });
    s.SetLoops(2);
    // The second argument is the frame's length. At 0.3 s it covers both 0.1 s passes, and each
    // must still run its callback.
    Step(1, 0.3f); // both passes in one frame
    EXPECT_EQ(calls, 2);
}

TEST_F(Tweening, PausedTweensHoldAndPlayOn) {
    TweenHandle h = Tweens::MoveLocalX(T(), 1, 0.5f).SetEase(Ease::LINEAR);
    Step(15);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Paused time does not count: the 15 frames before and the 15 after make up the 30 the move
    // needs.
    Step(60);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    h.Play();
    Step(15);
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(Tweening, PunchScaleSwingsAndSettlesAtRest) {
    // The scale swings around its rest value of 1, so the loop keeps the largest value seen
    // instead of testing one frame. The 29 frames stop just short of the end at frame 30.
    Tweens::PunchScale(T(), {0.5f, 0.5f, 0.5f}, 0.5f, 4);
    float peak = 0;
    for (int i = 0; i < 29; ++i) {
        Step();
        peak = std::max(peak, T().GetLocalScale().x);
    }
    EXPECT_GT(peak, 1.2f);
    Step(2);
    EXPECT_FLOAT_EQ(T().GetLocalScale().x, 1);
}

TEST_F(Tweening, ColourThroughASetter) {
    Color c = Color::Black();
    // The start value comes from the getter. Alpha is 1 in both colours, so it must stay exactly 1
    // while the other channels rise.
    Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color::White(), 1).SetEase(Ease::LINEAR);
    Step(30);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_EQ(c.a, 1);
}
