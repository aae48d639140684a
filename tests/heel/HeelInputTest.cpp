// Touches on a real runner level, delivered through the pointer as a player's finger: what the level
// recognises as taps, double taps and swipes, how drags steer, and how swipes reach the runner.
#include "engine/camera/VirtualCamera.h"
#include "engine/math/Mathf.h"
#include "game/Game.h"
#include "heel/Character.h"
#include "heel/GameCamera.h"
#include "heel/HandTutorialPath.h"
#include "heel/HeelLevel.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Vector2;
using Heel::Character;

enum class Phase : int32_t { DOWN = 0, DRAG = 1, UP = 2, HOLD = 3 }; // HOLD: only the wait

// One pointer event `wait` frames after the previous one, at an offset from the screen centre given in
// shares of the screen width.
struct Touch {
    int wait;
    Phase phase;
    float dx = 0, dy = 0;
    int finger = 0;
};

struct GestureCase {
    const char* name;
    std::vector<Touch> script;
    const char* recognised; // the events raised, in order
};

class HeelInput : public HeelTest::RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        if (HasFatalFailure()) return;
        Run();
        Frames(1);
    }

    // Each wait is spent before its event, so the first event of a script with wait 0 comes at
    // once. HOLD has no branch and only lets time pass. The closing frame lets the level see the
    // last event.
    void Play(const std::vector<Touch>& script) {
        Vector2 centre = ScreenCentre();
        float w = ScreenWidth();
        for (const Touch& t : script) {
            Frames(t.wait);
            Vector2 at = centre + Vector2{t.dx * w, t.dy * w};
            if (t.phase == Phase::DOWN)
                Press(at, t.finger);
            else if (t.phase == Phase::DRAG)
                Drag(at, t.finger);
            else if (t.phase == Phase::UP)
                Release(at, t.finger);
        }
        Frames(1);
    }

    // Everything the level raises, as a player would notice it.
    std::string Recognise(const std::vector<Touch>& script) {
        // The listeners write to this local string, so a level may be given to Recognise just
        // once; the next case has to call SetUp first for a fresh one.
        std::string got;
        auto note = [&got](const char* what) {
            return [&got, what] { got += got.empty() ? what : std::string(" ") + what; };
        };
        level->OnSingleTap.Add(note("single"));
        level->OnDoubleTap.Add(note("double"));
        level->swipeDetector->OnSwipeUp.Add(note("up"));
        level->swipeDetector->OnSwipeDown.Add(note("down"));
        level->swipeDetector->OnSwipeLeft.Add(note("left"));
        level->swipeDetector->OnSwipeRight.Add(note("right"));
        Play(script);
        Seconds(0.5f); // any pending single tap is due
        return got;
    }
};

// The wait separates release and next press, but taps are timed from press to press, two frames
// more: Tap(7) presses 9 frames after the tap before it, the 0.15 s of the table.
std::vector<Touch> Tap(int wait = 0) {
    return {{wait, Phase::DOWN}, {2, Phase::UP}};
}

std::vector<Touch> Then(std::vector<Touch> a, const std::vector<Touch>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The drag is halfway in distance and time. Subtracting the half keeps odd lengths whole: 19
// frames become 9 and 10, or 0.317 s, just past the 0.3 s limit.
std::vector<Touch> Swipe(float dx, float dy, int frames = 6) {
    return {{0, Phase::DOWN},
            {frames / 2, Phase::DRAG, dx / 2, dy / 2},
            {frames - frames / 2, Phase::UP, dx, dy}};
}

// Double taps pair up and do not chain: with presses at frames 0, 6 and 12 the first two make the
// double and the third starts anew as a single. In the last row the swipe begins two frames after
// the first press, so its press completes the double tap before its release is judged as a swipe.
TEST_F(HeelInput, PointerScriptsAreRecognisedAsTapsDoubleTapsAndSwipes) {
    // Frames are 1/60 s; the double-tap window is 0.2 s, a swipe must be over 0.2 screen widths within 0.3 s.
    // Every press also schedules its single tap, so a swipe is followed by one unless a double tap took it.
    const std::vector<GestureCase> cases = {
        {"one tap", Tap(), "single"},
        {"two taps 0.15 s apart", Then(Tap(), Tap(7)), "double"},
        {"two taps 0.18 s apart", Then(Tap(), Tap(9)), "double"},
        {"two taps 0.22 s apart", Then(Tap(), Tap(11)), "single single"},
        {"two taps 0.3 s apart", Then(Tap(), Tap(16)), "single single"},
        {"three quick taps", Then(Then(Tap(), Tap(4)), Tap(4)), "double single"},
        {"four quick taps", Then(Then(Then(Tap(), Tap(4)), Tap(4)), Tap(4)), "double double"},
        {"swipe down", Swipe(0, -0.4f), "down single"},
        {"swipe up", Swipe(0, 0.4f), "up single"},
        {"swipe left", Swipe(-0.4f, 0.05f), "left single"},
        {"swipe right", Swipe(0.4f, -0.05f), "right single"},
        {"diagonal with equal axes counts as vertical", Swipe(-0.25f, -0.25f), "down single"},
        {"exactly the distance is no swipe", Swipe(0, -0.2f), "single"},
        {"just over the distance", Swipe(0, -0.21f), "down single"},
        {"too slow, whatever the distance", Swipe(0, -0.6f, 19), "single"},
        {"only the release counts, not the way there",
         {{0, Phase::DOWN}, {2, Phase::DRAG, 0.5f, 0}, {2, Phase::UP, 0.05f, 0}},
         "single"},
        {"a swipe as the second tap ends the double tap before it is seen", Then(Tap(), Swipe(0, 0.4f)),
         "double up"},
    };
    for (const GestureCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Recognise(c.script), c.recognised) << c.name;
    }
}

struct SteerCase {
    const char* name;
    std::vector<Touch> script; // after the first press
    // The finger's motion as a share of the width, times five and limited to 1 either way: 0.1
    // gives 0.5, -0.05 gives -0.25, and 0.3 would give 1.5 but is held at 1.
    float xDir, yDir;
};

TEST_F(HeelInput, DragsSteerByTheFingersMotionSinceTheLastDragEvent) {
    const std::vector<SteerCase> cases = {
        {"a tenth of the width to the right", {{1, Phase::DRAG, 0.1f, 0}}, 0.5f, 0},
        {"three tenths is full steering", {{1, Phase::DRAG, 0.3f, 0}}, 1, 0},
        {"to the left", {{1, Phase::DRAG, -0.05f, 0}}, -0.25f, 0},
        {"upwards", {{1, Phase::DRAG, 0, 0.1f}}, 0, 0.5f},
        {"far down", {{1, Phase::DRAG, 0, -0.9f}}, 0, -1},
        {"the second drag counts from the first",
         {{1, Phase::DRAG, 0.1f, 0}, {1, Phase::DRAG, 0.2f, 0}},
         0.5f,
         0},
        {"back again", {{1, Phase::DRAG, 0.1f, 0}, {1, Phase::DRAG, 0.05f, 0}}, -0.25f, 0},
        {"a drag event without motion stops steering",
         {{1, Phase::DRAG, 0.1f, 0}, {20, Phase::DRAG, 0.1f, 0}},
         0,
         0},
        {"a finger held still keeps the last direction",
         {{1, Phase::DRAG, 0.1f, 0}, {20, Phase::HOLD}},
         0.5f,
         0},
        {"releasing stops steering", {{1, Phase::DRAG, 0.1f, 0}, {1, Phase::UP, 0.1f, 0}}, 0, 0},
        {"a new press stops steering",
         {{1, Phase::DRAG, 0.1f, 0}, {1, Phase::UP, 0.1f, 0}, {1, Phase::DOWN, 0.2f, 0}},
         0,
         0},
    };
    for (const SteerCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Touch> script = {{0, Phase::DOWN}};
        script.insert(script.end(), c.script.begin(), c.script.end());
        Play(script);
        EXPECT_FLOAT_EQ(character->xDir, c.xDir) << c.name;
        EXPECT_FLOAT_EQ(character->yDir, c.yDir) << c.name;
    }
}

// One finger owns the steering until it lifts. Finger 2 moving from -0.4 to -0.1 would mean full
// steering, yet the result stays the 0.5 of finger 0. Once finger 0 is up, finger 2 takes over
// from its own press: 0.2 to 0.1 gives -0.5.
TEST_F(HeelInput, TheFingerThatWentDownFirstSteersWhateverOtherFingersDo) {
    const std::vector<SteerCase> cases = {
        {"another finger's tap does not stop the steering",
         {{1, Phase::DRAG, 0.1f, 0},
          {1, Phase::DOWN, 0.4f, 0, 2},
          {1, Phase::UP, 0.4f, 0, 2},
          {1, Phase::DRAG, 0.2f, 0}},
         0.5f,
         0},
        {"another finger held down does not move the drag's start",
         {{1, Phase::DOWN, -0.4f, 0.3f, 2}, {1, Phase::DRAG, 0.1f, 0}},
         0.5f,
         0},
        {"another finger's motion does not steer",
         {{1, Phase::DOWN, -0.4f, 0, 2}, {1, Phase::DRAG, 0.1f, 0}, {1, Phase::DRAG, -0.1f, 0, 2}},
         0.5f,
         0},
        {"after the first finger is lifted the next one steers",
         {{1, Phase::UP, 0, 0}, {1, Phase::DOWN, 0.2f, 0, 2}, {1, Phase::DRAG, 0.1f, 0, 2}},
         -0.5f,
         0},
        {"lifting the steering finger stops steering",
         {{1, Phase::DOWN, 0.3f, 0, 2}, {1, Phase::DRAG, 0.1f, 0}, {1, Phase::UP, 0.1f, 0}},
         0,
         0},
    };
    for (const SteerCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Touch> script = {{0, Phase::DOWN}};
        script.insert(script.end(), c.script.begin(), c.script.end());
        Play(script);
        EXPECT_FLOAT_EQ(character->xDir, c.xDir) << c.name;
        EXPECT_FLOAT_EQ(character->yDir, c.yDir) << c.name;
    }
}

// Before a touch she stands at z = 0 while the level runs. The STAND set by hand at the end shows
// that the start happens once: were each tap a start, the second would put her back to WALK.
TEST_F(HeelInput, TheFirstTouchStartsTheRun) {
    EXPECT_FALSE(level->hasStarted);
    EXPECT_EQ(character->state, Character::State::IDLE);
    Seconds(0.5f);
    EXPECT_NEAR(character->GetTransform().GetPosition().z, 0, 1e-3) << "she waits for the player";
    Play(Tap());
    EXPECT_TRUE(level->hasStarted);
    EXPECT_EQ(character->state, Character::State::WALK);
    Seconds(0.5f);
    EXPECT_GT(character->GetTransform().GetPosition().z, 0);
    character->SetState(Character::State::STAND);
    Play(Tap());
    EXPECT_EQ(character->state, Character::State::STAND) << "later touches do not start her again";
}

struct KneelCase {
    const char* name;
    bool inKneelZone;
    Character::State before; // JUMP: launched into the air
    float swipe;             // vertical, in screen widths
    Character::State after;
};

// In these rows kneeling takes the zone, a walking runner and a swipe past 0.2 widths together.
// Standing up asks only for KNEEL and a swipe up, so it works outside the zone too.
TEST_F(HeelInput, SwipesReachTheRunnerInAKneelZone) {
    const KneelCase cases[] = {
        {"down in a kneel zone kneels", true, Character::State::WALK, -0.4f, Character::State::KNEEL},
        {"down outside a kneel zone does nothing", false, Character::State::WALK, -0.4f,
         Character::State::WALK},
        {"down while kneeling does nothing", true, Character::State::KNEEL, -0.4f, Character::State::KNEEL},
        {"down in the air does nothing", true, Character::State::JUMP, -0.4f, Character::State::JUMP},
        {"up while kneeling stands up", true, Character::State::KNEEL, 0.4f, Character::State::WALK},
        {"up leaves the zone's kneel too", false, Character::State::KNEEL, 0.4f, Character::State::WALK},
        {"up while walking does nothing", true, Character::State::WALK, 0.4f, Character::State::WALK},
        {"a short move down is no swipe", true, Character::State::WALK, -0.1f, Character::State::WALK},
    };
    for (const KneelCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Spends the first touch, which sets her walking; left to the swipe, it could override the
        // state prepared below.
        Play(Tap()); // the run is on
        if (c.before == Character::State::JUMP)
            character->BeginJump(Character::JumpType::NORMAL, 5, 6);
        else
            character->SetState(c.before);
        character->TriggerEnterKneelZone(c.inKneelZone);
        Play(Swipe(0, c.swipe));
        EXPECT_EQ(character->state, c.after) << c.name;
    }
}

} // namespace

namespace {

enum class Event : int32_t { DIE = 0, WIN = 1 };

struct EndCase {
    const char* name;
    // In order of time, because the loop below takes them from the front and waits for the next
    // one.
    std::vector<std::pair<float, Event>> events; // seconds after the run started
    bool won;
    float reportedAt; // seconds after the run started
};

// The first ending decides both the result and the time of the report. A win at 0.5 is reported at
// 2.5 even if she falls at 1.0, and a second win at 1.5 does not push the report to 3.5.
TEST_F(HeelInput, TheLevelReportsALossOneSecondAfterDeathAndAWinTwoSecondsAfterItStarts) {
    const EndCase cases[] = {
        {"death", {{0.5f, Event::DIE}}, false, 1.5f},
        {"win", {{0.5f, Event::WIN}}, true, 2.5f},
        {"a fall after the win", {{0.5f, Event::WIN}, {1.0f, Event::DIE}}, true, 2.5f},
        {"a win after the death", {{0.5f, Event::DIE}, {1.0f, Event::WIN}}, false, 1.5f},
        {"a second win", {{0.5f, Event::WIN}, {1.5f, Event::WIN}}, true, 2.5f},
    };
    for (const EndCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Play(Tap());
        float t = 0;
        size_t next = 0;
        float reported = -1;
        while (t < 5 && reported < 0) {
            // The time is a sum of frame times, so it can land a hair below the event's time; the
            // small margin keeps the event from slipping a frame.
            while (next < c.events.size() && c.events[next].first <= t + 1e-4f) {
                if (c.events[next].second == Event::DIE)
                    character->SetState(Character::State::DEAD);
                else
                    level->SetWinEnd(false);
                ++next;
            }
            Frames(1);
            t += FRAME_TIME;
            // The report is noticed as the game leaving RUN, and that is seen at whole frames,
            // hence the tolerance of 2.5 frames below.
            if (game->state != Game::State::RUN) reported = t;
        }
        EXPECT_EQ(game->hasWon, c.won) << c.name;
        EXPECT_NEAR(reported, c.reportedAt, 2.5f * FRAME_TIME) << c.name;
        if (c.events.size() == 1 && c.won) {
            EXPECT_EQ(character->state, Character::State::END) << c.name;
        }
    }
}

} // namespace

namespace {

struct TurnCase {
    float targetYaw, seconds;
    // In 0 to 360, so a turn to -45 passes 330 after one second and ends at 315.
    float yaw; // reached
};

// Turns stop at the target: 90 degrees take three seconds, and five seconds do not overshoot.
TEST_F(HeelInput, TheRunCameraTurnsTowardsItsYawAtThirtyDegreesASecondKeepingItsPitch) {
    const TurnCase cases[] = {{90, 1, 30}, {90, 2, 60}, {90, 5, 90}, {-45, 1, 330}, {-45, 3, 315}, {0, 1, 0}};
    for (const TurnCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Heel::GameCamera* cam = level->gameCamera.Get();
        Engine::VirtualCamera* run = cam->runCamera.Get();
        ASSERT_TRUE(run);
        Engine::Transform& t = run->GetTransform();
        float pitch = t.GetLocalEulerAngles().x;
        cam->SetRunCameraRotationY(c.targetYaw);
        Engine::Quaternion before = t.GetLocalRotation();
        // Called by hand with half-second steps, so the length of a frame plays no part. Thirty
        // degrees a second allow 15 for one step.
        cam->LateUpdateLevel(0.5f);
        EXPECT_LE(Engine::Quaternion::Angle(before, t.GetLocalRotation()), 15.01f) << "half a second";
        for (float s = 0.5f; s < c.seconds - 1e-3f; s += 0.5f)
            cam->LateUpdateLevel(0.5f);
        Engine::Vector3 e = t.GetLocalEulerAngles();
        // DeltaAngle takes the short way round, so 359.9 against 0 counts as a tenth of a degree.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(e.y, c.yaw), 0, 0.5f)
            << c.targetYaw << " after " << c.seconds << " s";
        // Pitch and roll are checked only where the turn has finished: Repeat makes -45 into 315,
        // so the three-second row qualifies and the one-second row at 330 does not.
        if (c.yaw == Engine::Mathf::Repeat(c.targetYaw, 360)) {
            EXPECT_NEAR(Engine::Mathf::DeltaAngle(e.x, pitch), 0, 0.01f) << c.targetYaw;
            EXPECT_NEAR(Engine::Mathf::DeltaAngle(e.z, 0), 0, 0.01f) << c.targetYaw;
        }
    }
}

TEST_F(HeelInput, TheWinCameraTakesOverWhenTheWinCameraIsPlayed) {
    Heel::GameCamera* cam = level->gameCamera.Get();
    ASSERT_TRUE(cam->winCamera.Get() && cam->runCamera.Get());
    EXPECT_LT(cam->winCamera->GetPriority(), cam->runCamera->GetPriority());
    level->SetWinEnd(false);
    EXPECT_LT(cam->winCamera->GetPriority(), cam->runCamera->GetPriority()) << "a win without the camera";
    // The level has already been won, so the second half needs a fresh one, and the camera pointer
    // has to be fetched anew with it.
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    cam = level->gameCamera.Get();
    level->SetWinEnd(true);
    EXPECT_EQ(cam->winCamera->GetPriority(), Heel::GameCamera::HIGH_PRIORITY);
    EXPECT_GT(cam->winCamera->GetPriority(), cam->runCamera->GetPriority());
}

} // namespace

namespace {

// Shown: anything but NONE and HIDE.
bool Shown(const HandTutorialPath& h) {
    return h.state != HandTutorialPath::STATE::NONE && h.state != HandTutorialPath::STATE::HIDE;
}

TEST_F(HeelInput, TutorialHandsAreShownAndHiddenByIndexAndMissingOnesAreSkipped) {
    std::vector<HandTutorialPath*> hands;
    level->tutorialPath.clear();
    for (int i = 0; i < 3; ++i) {
        hands.push_back(runtime->CreateObject("Hand")->AddComponent<HandTutorialPath>());
        level->tutorialPath.push_back(i == 1 ? nullptr : hands.back()); // the kneel hint is missing
    }
    // Slot 1 is empty and the others lie outside the list; all four calls have to pass without
    // showing a hand.
    for (int index : {-1, 1, 3, 7})
        level->TriggerTutorial(index);
    for (HandTutorialPath* h : hands)
        EXPECT_FALSE(Shown(*h));
    level->TriggerTutorial(2);
    EXPECT_TRUE(Shown(*hands[2]));
    level->TriggerTutorial(0);
    EXPECT_TRUE(Shown(*hands[0]));
    Play(Tap()); // the first touch dismisses the start hint
    EXPECT_FALSE(Shown(*hands[0]));
    EXPECT_TRUE(Shown(*hands[2]));
    level->DismissTutorial(2);
    EXPECT_FALSE(Shown(*hands[2]));

    // Filled now, so the same index that was skipped before shows a hand. The tap above has
    // already started the run, so the swipe in the kneel zone finds her walking and kneels her,
    // which dismisses slot 1.
    level->tutorialPath[1] = hands[1];
    level->TriggerTutorial(1);
    character->TriggerEnterKneelZone(true);
    Play(Swipe(0, -0.4f));
    EXPECT_EQ(character->state, Character::State::KNEEL);
    EXPECT_FALSE(Shown(*hands[1])) << "kneeling dismisses the kneel hint";
}

} // namespace
