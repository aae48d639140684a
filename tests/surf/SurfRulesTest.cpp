// The surf mode's rules on a small course built in the test: steering from drags, the side-wall limit,
// the pile (adding, obstacle hits, podium steps, cube hits), the win and loss waits, the boost, rail
// balance, the reward multiplier, and the developer's free camera.
#include "engine/core/Runtime.h"
#include "engine/core/TouchSurface.h"
#include "engine/path/PathCurve.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "heel/HeelGameData.h"
#include "surf/Effects.h"
#include "surf/MapGenerator.h"
#include "surf/Obstacles.h"
#include "surf/Pickups.h"
#include "surf/PlayerController.h"
#include "surf/RubberEffect.h"
#include "surf/SimpleCameraController.h"
#include "surf/SurfLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// These tests build small scenes in code and step them at a fixed 60 frames a second, so waits are
// counted in frames. Most use one fixture: a straight course with the surfer on it, already in the
// running state, where the first press starts the ride. Some tests ride into things and let the
// physics report the contact, while others call the hit and trigger handlers directly to try one
// rule alone. Endless sections, the free camera, the rubber mesh and the road cubes have setups of
// their own. Frames must run between an action and its check wherever a tween, timer or deletion
// is involved.
const std::string CONTENT = TALL_TEST_CONTENT_DIR;
constexpr float FRAME = 1.0f / 60.0f;
constexpr int WALL_LAYER = 11; // "Wall" in Physics/layers, the side walls' layer

// A straight course of `length` along z with the authored surfer on it, handed to the game controller.
struct Course {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    Surf::Level* level = nullptr;
    Surf::PlayerController* surfer = nullptr;
    Engine::PathCurve* course = nullptr;
    Engine::PathCurve* finish = nullptr;
    // The held finger's position in pixels. Press, Drag and Release share it, so drags add up from
    // the screen's centre and the finger lifts where it last was.
    Engine::Vector2 finger;

    // The surfer, the speed and the paths are set before the level is handed to the game, because
    // its start uses them. Without a finish the level keeps only its course path.
    explicit Course(float length = 300, bool withFinish = true) {
        rt.SetActiveScene(rt.CreateScene("SurfRules"));
        Engine::SceneObject* node = rt.CreateObject("Level");
        level = node->AddComponent<Surf::Level>();
        Engine::SceneObject* s = Spawn("Surf/Templates/Surfer", {}, &node->GetTransform());
        surfer = s->GetComponent<Surf::PlayerController>();
        rt.CreateObject("Touch")->AddComponent<Engine::TouchSurface>()->target = node;
        level->player = surfer;
        level->speed = 10;
        course = Path("Course", {{0, 0, 0}, {0, 0, length}});
        level->coursePath = course;
        if (withFinish) {
            // The finish path begins exactly where the course ends and runs 20 units on, so the
            // ride has no gap between the two.
            finish = Path("Finish", {{0, 0, length}, {0, 0, length + 20}});
            level->finishPath = finish;
        }
        session.game->InitLevel(level, false);
        // Set after the hand-over, so the run is on whatever state the call left, and Won and Lost
        // can take any other state as the end.
        session.game->state = Game::State::RUN;
        finger = rt.GetScreenSize() * 0.5f;
    }

    Engine::PathCurve* Path(const char* name, std::vector<Engine::Vector3> points) {
        auto* p = rt.CreateObject(name)->AddComponent<Engine::PathCurve>();
        p->points = std::move(points);
        return p;
    }
    Engine::SceneObject* Spawn(const std::string& tmpl, Engine::Vector3 at,
                               Engine::Transform* parent = nullptr) {
        auto t = rt.GetResources().LoadTemplate(tmpl);
        EXPECT_TRUE(t) << tmpl;
        return rt.Instantiate(*t, at, Engine::Quaternion::Identity(), parent);
    }
    // A course item placed after the level began registers itself, as the level's begin would have.
    template <class T> T* Item(const std::string& tmpl, Engine::Vector3 at) {
        // Only the object is created by Spawn; anything that the level must know of goes through
        // here or is added by the caller.
        T* item = Spawn(tmpl, at)->template GetComponent<T>();
        level->AddItem(item);
        return item;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(FRAME);
    }
    void Press() {
        // Injected input takes effect when a frame runs, so each of the three finger helpers runs
        // one itself. A test that counts frames has to include it.
        rt.GetInput().InjectDown(finger);
        Frames(1);
    }
    // Moves the held finger by a share of the screen width and runs one frame.
    void Drag(float share, float vertical = 0) {
        finger.x += share * rt.GetScreenSize().x;
        // The vertical share is measured by the screen's width too, so equal shares are equal
        // distances in pixels on both axes.
        finger.y += vertical * rt.GetScreenSize().x;
        rt.GetInput().InjectDrag(finger);
        Frames(1);
    }
    void Release() {
        rt.GetInput().InjectUp(finger);
        Frames(1);
    }
    // Adds cubes to the pile through a pickup of `n` cubes, as riding through one does.
    void AddCubes(int n) {
        // The pickup is worth one cube per child, so the children are made before it is handed
        // over. The surfer's handler is called directly, which adds the cubes without riding to
        // them. The surfer starts with one cube, so adding 5 gives 6.
        Engine::SceneObject* pickup = rt.CreateObject("Pickup");
        for (int i = 0; i < n; ++i)
            rt.CreateObject("Cube", &pickup->GetTransform());
        surfer->HitSkateStack(pickup->AddComponent<Surf::SkatePickup>());
    }
    // While the run is on, both this and Lost are false. A test can therefore tell "not decided
    // yet" from either result.
    bool Won() const { return session.game->state != Game::State::RUN && session.game->hasWon; }
    bool Lost() const { return session.game->state != Game::State::RUN && !session.game->hasWon; }
};

TEST(SurfMultiplier, OneMoreForEveryThreeStepsFromTwoUpToTen) {
    // The values follow 2 plus the steps divided by three, rounded up, with 10 as the ceiling. 4
    // steps give 2 + 2 = 4, 21 give 2 + 7 = 9, and 30 would give 12 but stay at 10.
    const int cases[][2] = {{0, 2}, {1, 3}, {3, 3}, {4, 4}, {6, 4}, {9, 5}, {21, 9}, {22, 10}, {30, 10}};
    for (auto [steps, expected] : cases)
        EXPECT_EQ(Surf::Level::MultiplierFor(steps), expected) << steps << " steps";
}

TEST(SurfSteering, ADragBetweenTwoEventsSteersByItsShareOfTheScreenWidth) {
    struct Case {
        float share, vertical, x, y;
    };
    // A tenth of the width is full input: a share of 0.05 gives 0.5, and 0.30 would give 3 but is
    // held at 1. The sign is kept, so -0.2 upwards or downwards ends at -1.
    const Case cases[] = {{0.10f, 0, 1, 0}, {0.05f, 0, 0.5f, 0}, {-0.05f, 0, -0.5f, 0},
                          {0.30f, 0, 1, 0}, {0, 0.05f, 0, 0.5f}, {0, -0.2f, 0, -1}};
    for (const Case& c : cases) {
        // Each case gets a new course, so no finger position or steering is carried over from the
        // case before.
        Course t;
        t.Press();
        t.Drag(c.share, c.vertical);
        EXPECT_NEAR(t.surfer->xDir, c.x, 1e-4) << c.share;
        EXPECT_NEAR(t.surfer->yDir, c.y, 1e-4) << c.vertical;
        t.Release();
        EXPECT_EQ(t.surfer->xDir, 0);
        EXPECT_EQ(t.surfer->yDir, 0);
    }
}

TEST(SurfSteering, AStillFingerKeepsTheLastRateAndLiftingStopsIt) {
    Course t;
    // The side limit is widened so that it can't cut the movement short; the test is about the
    // rate alone.
    t.surfer->MaxSideValue = 10;
    t.Press();
    t.Drag(0.01f); // 0.1 per frame
    float after = t.surfer->SideValue;
    t.Frames(5);
    // A share of 0.01 gives a rate of 0.1, and five frames without a new drag event add 5 x 0.1 =
    // 0.5.
    EXPECT_NEAR(t.surfer->SideValue, after + 0.5f, 1e-4);
    t.Release();
    // Read after Release has run its own frame, so the comparison starts once the lift has been
    // handled.
    float released = t.surfer->SideValue;
    t.Frames(5);
    EXPECT_EQ(t.surfer->SideValue, released);
}

TEST(SurfSteering, NothingMovesBeforeTheFirstTouch) {
    Course t;
    t.Frames(30);
    EXPECT_FALSE(t.level->isStart);
    EXPECT_EQ(t.level->GetTransform().GetPosition().z, 0);
    t.Press();
    t.Frames(30);
    // At speed 10, half a second covers about 5 units; the lower bound leaves room for the start.
    EXPECT_GT(t.level->GetTransform().GetPosition().z, 4.5f);
}

TEST(SurfSteering, ASideWallStopsTheSurferHalfAUnitBeforeIt) {
    struct Case {
        float wallDistance; // from the surfer to the wall's face, on its right
        float step;         // the largest sideways step one frame of full input allows
    };
    // The surfer may come within 0.5 of the wall's face, so 1.0 away leaves a step of 0.5 and 0.7
    // leaves 0.2. At 1.5 the room is 1.0, just what one frame of full input moves.
    const Case cases[] = {{1.5f, 1.0f}, {1.0f, 0.5f}, {0.7f, 0.2f}};
    for (const Case& c : cases) {
        Course t;
        t.surfer->MaxSideValue = 10;
        Engine::SceneObject* wall = t.rt.CreateObject("Wall");
        wall->SetLayer(WALL_LAYER);
        // The box is 1 wide and placed by its centre, so half a unit is added to put its face at
        // the wanted distance. Its length of 20 around z 5 keeps it beside the surfer during the
        // test.
        wall->GetTransform().SetPosition({c.wallDistance + 0.5f, 1, 5});
        wall->AddComponent<Engine::BoxCollider>()->SetSize({1, 4, 20});
        t.Press();
        t.Drag(0.1f);
        EXPECT_NEAR(t.surfer->SideValue, c.step, 0.02f) << "wall at " << c.wallDistance;
    }
}

TEST(SurfPile, APickupAddsOneCubePerChildUpToForty) {
    Course t;
    t.AddCubes(37); // 38 cubes
    ASSERT_EQ(t.surfer->SkateCount(), 38);
    // Taken at 38 cubes, so the differences below come from the second pickup alone.
    float fov = t.surfer->fov, tallness = t.surfer->tallness;
    t.AddCubes(5);
    // 38 and 5 would make 43, but only two cubes fit under the limit. The view angle and the
    // height grow by those two, not by the five offered: 2 x 2 = 4 and two cube heights.
    EXPECT_EQ(t.surfer->SkateCount(), 40);
    EXPECT_FLOAT_EQ(t.surfer->fov, fov + 4);
    EXPECT_FLOAT_EQ(t.surfer->tallness, tallness + 2 * t.surfer->skateHeight);
}

TEST(SurfPile, AnObstacleCubeCostsThreeHeightStepsAndKillsAShortPile) {
    struct Case {
        int collected;
        bool boost;
        bool dies;
        int cubesLeft;
    };
    // The surfer's first cube counts as well, so 3 collected means 4 cubes, which pay three and
    // leave one. With 2 collected there are 3, too few to pay and stand on: the surfer dies and
    // one cube remains. A boost pays nothing, even with a single cube.
    const Case cases[] = {
        {0, false, true, 1},  {2, false, true, 1}, {3, false, false, 1},
        {5, false, false, 3}, {0, true, false, 1}, {4, true, false, 5},
    };
    for (const Case& c : cases) {
        Course t;
        t.Press();
        t.AddCubes(c.collected);
        // The flag is set directly, so the boost's speed and timer play no part in the case.
        t.surfer->isBoost = c.boost;
        t.surfer->HitObstacleCube();
        EXPECT_EQ(t.surfer->IsDead(), c.dies) << c.collected << " collected, boost " << c.boost;
        EXPECT_EQ(t.surfer->SkateCount(), c.cubesLeft) << c.collected << " collected, boost " << c.boost;
    }
}

TEST(SurfPile, PodiumStepsTakeTheBottomCubeAndTheLastOneWins) {
    Course t;
    t.Press();
    t.AddCubes(2);
    // Three cubes stand here. Two steps take one each, and the third call finds a single cube, so
    // it keeps it and wins instead.
    t.surfer->DetachSkate();
    t.level->IncreasePodiumTriggerCount();
    t.surfer->DetachSkate();
    t.level->IncreasePodiumTriggerCount();
    EXPECT_EQ(t.surfer->SkateCount(), 1);
    EXPECT_FALSE(t.level->hasWon);
    t.surfer->DetachSkate();
    EXPECT_EQ(t.surfer->SkateCount(), 1);
    EXPECT_TRUE(t.level->hasWon);
    // Two steps were counted, and 2 plus 2/3 rounded up is 3. The winning call adds no step of its
    // own.
    EXPECT_EQ(Heel::HeelGameData::GetSuperMultiplier(), 3);
}

TEST(SurfPile, ACubeThatTouchesAWallLeavesTheCubesBelowItBehind) {
    Course t;
    t.Press();
    t.AddCubes(3);
    // Index 0 is the bottom cube. The cube is looked up at each call because the indices shift
    // when cubes leave the pile.
    auto cube = [&](int i) { return t.surfer->Skates[size_t(i)]->GetComponent<Surf::Skate>(); };
    // Nothing lies below the bottom cube, so its touch costs nothing and the call returns false.
    // Cube 2 has two below it, which takes the pile from 4 to 2.
    EXPECT_FALSE(t.level->DetachSkate(cube(0), false));
    EXPECT_EQ(t.surfer->SkateCount(), 4);
    EXPECT_TRUE(t.level->DetachSkate(cube(2), false));
    EXPECT_EQ(t.surfer->SkateCount(), 2);
    EXPECT_FALSE(t.surfer->IsDead());
}

TEST(SurfPile, SeveralCubesEnteringABigWallInOneStepAreResolvedOnceFromTheTop) {
    Course t;
    t.Press();
    t.AddCubes(5);
    t.Frames(30); // the new cubes settle into their places
    // A wall three cubes high just ahead: the bottom three cubes reach it in the same step.
    float z = t.level->GetTransform().GetPosition().z + 2;
    t.Item<Surf::BigObstacle>("Surf/Templates/BigWall3", {0, 0, z});
    t.Frames(40);
    // Of six cubes, those at 0, 1 and 2 touch. The highest one touching decides, so only cubes 0
    // and 1 are lost: 6 - 2 = 4.
    EXPECT_EQ(t.surfer->SkateCount(), 4) << "the third cube touched: the two below it stay behind";
    EXPECT_FALSE(t.surfer->IsDead());
}

TEST(SurfWin, TheFirstWinStandsAndADeathAfterItDoesNotTurnItIntoALoss) {
    Course t;
    t.Press();
    // Four steps stand for a multiplier of 4. The 30 set before the second call would give 10, so
    // the result shows which of the two wins counted.
    t.level->podiumTriggerCount = 4;
    t.level->SetWinEnd(false);
    t.level->podiumTriggerCount = 30;
    t.level->SetWinEnd(true); // no camera in this course: nothing to turn, nothing to crash
    EXPECT_EQ(Heel::HeelGameData::GetSuperMultiplier(), 4);
    t.surfer->SetState(Surf::PlayerController::State::DEAD);
    // 130 frames are about 2.2 s, enough to pass the two-second wait before the result.
    t.Frames(130);
    EXPECT_TRUE(t.Won());
}

TEST(SurfWin, ADeathIsALossTwoSecondsLaterEvenBeforeTheFirstTouch) {
    Course t;
    t.surfer->Dead();
    // 110 frames are 1.83 s, still inside the wait; the 15 after them bring it to 2.08 s, just
    // past it.
    t.Frames(110);
    EXPECT_FALSE(t.Lost());
    t.Frames(15);
    EXPECT_TRUE(t.Lost());
}

TEST(SurfWin, AFinishPathThatEndsWithCubesLeftStillEndsTheLevel) {
    Course t(20);
    t.Press();
    t.AddCubes(6);
    // The flag and the zeroed distance put the ride at the start of the finish path without riding
    // the course first. No podium stands there, so no step can take the seven cubes and the path's
    // end has to decide the win.
    t.surfer->isFinish = true;
    t.level->distanceTravelled = 0;
    t.Frames(60 * 6);
    EXPECT_TRUE(t.Won());
}

TEST(SurfBoost, ASecondBoostRestartsTheSixSecondsAndTheSpeedComesBack) {
    Course t;
    t.Press();
    auto* first = t.Item<Surf::Collectable>("Surf/Templates/Boost", {0, 0, 200});
    auto* second = t.Item<Surf::Collectable>("Surf/Templates/Boost", {0, 0, 210});
    t.surfer->HitBoostPickup(first);
    // A boost triples the speed of 10. The second pickup comes while it is already 30, so the
    // final check for 10 also shows that the raised speed was not taken as the one to restore.
    EXPECT_EQ(t.level->speed, 30);
    t.Frames(180);
    t.surfer->HitBoostPickup(second);
    // By now 8 s have passed since the first pickup but only 5 since the second, so the boost
    // lives on only if its time was restarted.
    t.Frames(60 * 5);
    EXPECT_TRUE(t.surfer->isBoost) << "5 s after the second pickup";
    t.Frames(75);
    EXPECT_FALSE(t.surfer->isBoost);
    EXPECT_EQ(t.level->speed, 10);
}

TEST(SurfRail, UntouchedTheSurferTipsOffAndAHeldMouseKeepsTheBalance) {
    for (bool held : {false, true}) {
        Course t;
        t.Spawn("Surf/Templates/Rail", {0, 0, 3});
        t.Spawn("Surf/Templates/Rail", {0, 0, 23});
        t.Press();
        // The finger goes down in both runs because the ride starts with the first touch. Only the
        // untouched run lifts it; the held one never drags.
        if (!held) t.Release();
        t.Frames(60 * 4);
        EXPECT_EQ(t.surfer->onRoute, held) << (held ? "held" : "untouched");
    }
}

TEST(SurfEffects, PickupsHoverAndPulseOnTheirCycle) {
    // The times fit a sine with a 5 s cycle: a quarter of it, 1.25 s, is the peak, half is back at
    // zero, and three quarters, 3.75 s, is the low point. The scale swings by 0.5 around 1.
    Surf::PowerUpAnimation a;
    EXPECT_NEAR(a.HoverOffset(1.25f), 1, 1e-4);
    EXPECT_NEAR(a.HoverOffset(2.5f), 0, 1e-4);
    EXPECT_NEAR(a.ScaleFactor(1.25f), 1.5f, 1e-4);
    EXPECT_NEAR(a.ScaleFactor(3.75f), 0.5f, 1e-4);
    // A cycle of length zero has no phase to compute, so the result must be the neutral one: scale
    // 1 and offset 0.
    a.scaleCycleDuration = 0;
    a.yOffsetCycleDuration = 0;
    EXPECT_EQ(a.ScaleFactor(1), 1);
    EXPECT_EQ(a.HoverOffset(1), 0);
}

} // namespace

namespace {

// The endless course with `templates` section templates, ridden by the authored surfer.
struct Endless {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    Surf::LevelEndlessMode* level = nullptr;

    // Templates, surfer and speed are in place before the level is handed over, because the first
    // sections are laid from them at once. The press at the end is taken up by the first frame a
    // test runs.
    explicit Endless(const std::vector<std::string>& templates) {
        rt.SetActiveScene(rt.CreateScene("SurfEndlessRules"));
        Engine::SceneObject* node = rt.CreateObject("Level");
        level = node->AddComponent<Surf::LevelEndlessMode>();
        for (const std::string& t : templates)
            level->listPathways.push_back(rt.GetResources().LoadTemplate(t));
        auto surfer = rt.GetResources().LoadTemplate("Surf/Templates/Surfer");
        level->player =
            rt.Instantiate(*surfer, &node->GetTransform())->GetComponent<Surf::PlayerController>();
        level->speed = 30; // a section every two seconds
        rt.CreateObject("Touch")->AddComponent<Engine::TouchSurface>()->target = node;
        session.game->InitLevel(level, false);
        session.game->state = Game::State::RUN;
        rt.GetInput().InjectDown(rt.GetScreenSize() * 0.5f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(FRAME);
    }
};

TEST(SurfEndless, SectionsFollowOneAnotherEvenWithASingleTemplate) {
    for (size_t n : {size_t(1), size_t(3)}) {
        std::vector<std::string> all = {"Surf/Sections/Wall", "Surf/Sections/Pickups", "Surf/Sections/Walls"};
        Endless t({all.begin(), all.begin() + long(n)});
        // No frame has run yet, so both the ridden section and the one after it must already exist
        // when the level begins.
        ASSERT_TRUE(t.level->currentSection.Get()) << n;
        ASSERT_TRUE(t.level->nextSection.Get()) << n;
        // The last vertex of the current course is where the next section has to start, or the
        // ride would jump at the seam.
        Engine::Vector3 end = t.level->coursePath->GetVertexPoint(t.level->coursePath->GetVertexCount() - 1);
        EXPECT_LT((t.level->nextSection->GetTransform().GetPosition() - end).Magnitude(), 1e-3f);
        t.level->player->isBoost = true; // nothing on the course stops it
        // 7 s at 30 units a second are 210 units, three and a half sections of 60.
        t.Frames(60 * 7);
        EXPECT_GE(t.level->sectionsSpawned, 4) << n << " templates";
        // A section is 60 long, and the extra unit leaves room for a step of 0.5 that overshoots
        // its end before the distance wraps.
        EXPECT_LT(t.level->distanceTravelled, 61.0f) << "the distance wraps at every section end";
        // Sections behind are destroyed: never more than the one behind, the ridden one and the next.
        EXPECT_LE(t.rt.FindObjectsOfType<Surf::Pathway>(true).size(), 3 + n) << n << " templates";
    }
}

} // namespace

namespace {

TEST(SurfFreeCamera, KeysMoveItAndTheRightButtonTurnsIt) {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    rt.SetActiveScene(rt.CreateScene("FreeCamera"));
    auto* cam = rt.CreateObject("Camera")->AddComponent<Surf::SimpleCameraController>();
    cam->boost = 0; // one unit a second
    Engine::Input& input = rt.GetInput();
    input.SetKey(Engine::Key::W, true);
    for (int i = 0; i < 60; ++i)
        rt.Frame(FRAME);
    // The target pose moves with the keys at once, one unit after a second. The shown pose is
    // blended towards it and trails a little, so its check is looser.
    EXPECT_NEAR(cam->m_TargetCameraState.z, 1.0f, 0.02f);
    EXPECT_GT(cam->GetTransform().GetPosition().z, 0.9f) << "the shown pose follows within its lerp time";
    input.SetKey(Engine::Key::W, false);
    input.SetKey(Engine::Key::LEFT_SHIFT, true);
    input.SetKey(Engine::Key::E, true);
    for (int i = 0; i < 6; ++i)
        rt.Frame(FRAME);
    // Six frames are a tenth of a second, and at ten units a second that is again one unit.
    EXPECT_NEAR(cam->m_TargetCameraState.y, 1.0f, 0.02f) << "Shift moves ten times as fast";
    input.SetKey(Engine::Key::LEFT_SHIFT, false);
    input.SetKey(Engine::Key::E, false);
    input.SetSecondaryButton(true);
    input.AddMouseMotion({1, 0}); // a one-pixel move turns by the curve's end value
    rt.Frame(FRAME);
    EXPECT_TRUE(input.IsCursorLocked());
    EXPECT_NEAR(cam->m_TargetCameraState.yaw, 2.5f, 1e-3f);
    input.SetSecondaryButton(false);
    // The cursor's lock follows the button only when a frame has run, on release as on press.
    rt.Frame(FRAME);
    EXPECT_FALSE(input.IsCursorLocked());
}

TEST(SurfFreeCamera, TheSensitivityCurveRisesFromHalfToTwoAndAHalf) {
    EXPECT_NEAR(Surf::SimpleCameraController::MouseSensitivity(0), 0.5f, 1e-5f);
    EXPECT_NEAR(Surf::SimpleCameraController::MouseSensitivity(1), 2.5f, 1e-5f);
    // Movements beyond 1 stay at the curve's end value, so a fast mouse can't raise the
    // sensitivity further.
    EXPECT_NEAR(Surf::SimpleCameraController::MouseSensitivity(5), 2.5f, 1e-5f);
    // A straight line from 0.5 to 2.5 would reach 0.7 here. The bound of 0.9 demands at least
    // twice that slope at the start.
    EXPECT_GT(Surf::SimpleCameraController::MouseSensitivity(0.1f), 0.5f + 0.1f * 4); // leaves steeply
}

} // namespace

namespace {

TEST(SurfRubber, AMeshAtRestSettlesAndSleepsAndAMoveWakesIt) {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    rt.SetActiveScene(rt.CreateScene("Rubber"));
    Engine::SceneObject* o = rt.CreateObject("Jelly");
    o->AddComponent<Engine::MeshRenderer>();
    auto* rubber = o->AddComponent<Surf::RubberEffect>();
    // Chosen before the first frame, so the preset's values are in force when the simulation
    // starts.
    rubber->m_Presets = Surf::RubberEffect::RubberType::RubberDuck;
    for (int i = 0; i < 300; ++i)
        rt.Frame(FRAME);
    ASSERT_TRUE(rubber->WorkingMesh);
    EXPECT_EQ(rubber->m_Stiffness, 0.5f) << "the preset's values";
    EXPECT_TRUE(rubber->sleeping);
    // The rewrite count is taken while the mesh sleeps. Any later change then means that it was
    // worked on again.
    int settled = rubber->rewrites;
    for (int i = 0; i < 60; ++i)
        rt.Frame(FRAME);
    EXPECT_EQ(rubber->rewrites, settled) << "a sleeping mesh is not rewritten";
    o->GetTransform().SetPosition({0, 0, 1});
    rt.Frame(FRAME);
    rt.Frame(FRAME);
    EXPECT_FALSE(rubber->sleeping);
    EXPECT_GT(rubber->rewrites, settled);
    // The top of the box lags behind the move; its foot does not.
    auto moved = rubber->WorkingMesh->Vertices();
    auto rest = rubber->OriginalMesh->Vertices();
    float topLag = 0, footLag = 0;
    // The two meshes keep the same vertex order, so index i is the same point displaced and at
    // rest. The largest distance is kept: one lagging vertex is enough at the top, while at the
    // foot none may move.
    for (size_t i = 0; i < rest.size(); ++i) {
        float lag = (moved[i] - rest[i]).Magnitude();
        if (rest[i].y > 0.4f) topLag = std::max(topLag, lag);
        if (rest[i].y < -0.4f) footLag = std::max(footLag, lag);
    }
    EXPECT_GT(topLag, 0.01f);
    EXPECT_LT(footLag, 1e-4f);
}

} // namespace

namespace {

// Rides the course until the level node passes z (or the run ends).
void RideTo(Course& t, float z) {
    // The cap of 30 s ends the loop if the surfer is held up short of z, and a death ends it at
    // once because the ride would not go on. Callers must check which of these happened.
    for (int i = 0; i < 60 * 30 && t.level->GetTransform().GetPosition().z < z && !t.surfer->IsDead(); ++i)
        t.Frames(1);
}

TEST(SurfCourse, AVolumeThatReactsOnceIsSpentAndRenamed) {
    struct Case {
        const char* tmpl;
        bool dies;
    };
    // The gap kills, so RideTo returns before z 12 in that case. The volume must be spent either
    // way.
    const Case cases[] = {{"Surf/Templates/Ramp", false}, {"Surf/Templates/Gap", true}};
    for (const Case& c : cases) {
        Course t;
        Engine::SceneObject* volume = t.Spawn(c.tmpl, {0, 0, 8});
        t.Press();
        RideTo(t, 12);
        EXPECT_EQ(volume->GetName(), "NULL") << c.tmpl;
        EXPECT_EQ(volume->GetTag(), "Untagged") << c.tmpl;
        EXPECT_EQ(t.surfer->IsDead(), c.dies) << c.tmpl;
    }
}

TEST(SurfCourse, AnObstacleCubeCostsThreeStepsOnceOrFliesAwayFromABoost) {
    for (bool boosted : {false, true}) {
        Course t;
        t.Press();
        t.AddCubes(5);
        t.Frames(20);
        // The boost is given before the cube is placed, through the real pickup handler, so the
        // surfer rides into it at the boosted speed.
        if (boosted) t.surfer->HitBoostPickup(t.Item<Surf::Collectable>("Surf/Templates/Boost", {0, 0, 300}));
        auto* cube = t.Item<Surf::CubeObstacle>("Surf/Templates/ObstacleCube",
                                                {0, 0, t.level->GetTransform().GetPosition().z + 4});
        // The knocked-away cube is deleted later, which would leave the plain pointer dangling.
        // The handle turns null instead, so it is the one to ask after the wait.
        Engine::Handle<Surf::CubeObstacle> handle = cube;
        RideTo(t, cube->GetTransform().GetPosition().z + 3);
        // Five were added to the first one. The hit takes three of the six, or none when boosted.
        EXPECT_EQ(t.surfer->SkateCount(), boosted ? 6 : 3) << (boosted ? "boosted" : "not boosted");
        EXPECT_TRUE(cube->isHit);
        t.Frames(130);
        EXPECT_EQ(handle.Get() == nullptr, boosted) << "a knocked-away cube is gone 2 s later";
    }
}

TEST(SurfCourse, NinePodiumStepsAndTheWinGiveAMultiplierOfFive) {
    Course t(20);
    t.Press();
    t.AddCubes(9);
    t.Spawn("Surf/Templates/Finish", {0, 0, 20});
    t.Spawn("Surf/Templates/Podium", {0, 0, 24});
    // The finish path climbs the steps the way the level writer lays it.
    t.finish->points = {{0, 0, 20}, {0, 0, 23}};
    // Each step is 0.5 higher and 2.5 further on. The first point is at height 0.5 and z 24.8, the
    // second at 1.0 and 27.3, and the thirtieth at 15 and 97.3.
    for (int i = 0; i < 30; ++i)
        t.finish->points.push_back({0, 0.5f * float(i + 1), 24 + 2.5f * float(i) + 0.8f});
    // The points were edited in place after the level had been given the path, so the curve has to
    // be told that they changed.
    t.finish->MarkChanged();
    // The steps came in as parts of one template, which does not register them, so each is added
    // to the level here.
    for (Surf::PodiumObstacle* step : t.rt.FindObjectsOfType<Surf::PodiumObstacle>())
        t.level->AddItem(step);
    // Read the win as it happens: the game controller then moves on and this test level goes.
    Engine::Handle<Surf::Level> level = t.level;
    bool won = false;
    for (int i = 0; i < 60 * 8 && !won; ++i) {
        t.Frames(1);
        // The handle is asked first, because the level may be gone after the frame that was just
        // run.
        won = level.Get() && level->hasWon;
    }
    EXPECT_TRUE(won);
    // Ten cubes pay nine steps and win on the last one: 2 + 9/3 = 5.
    EXPECT_EQ(Heel::HeelGameData::GetSuperMultiplier(), 5);
}

TEST(SurfCourse, AMarkerPopsOnceAndTheDestroyerPutsOutWhatEntersIt) {
    Course t;
    auto* marker = t.Item<Surf::MultiplierNumberTrigger>("Surf/Templates/MultiplierMarker", {0, 0, 6});
    Engine::Handle<Surf::MultiplierNumberTrigger> handle = marker;
    t.Press();
    RideTo(t, 9);
    // The extra frames give the marker time to finish its pop and be deleted.
    t.Frames(10);
    EXPECT_FALSE(handle.Get()) << "a used marker deletes itself";
    // A destroyer across the course: whatever collider enters it is put out.
    Engine::SceneObject* wall = t.rt.CreateObject("Destroyer");
    wall->GetTransform().SetPosition({0, 1, t.level->GetTransform().GetPosition().z + 3});
    auto* box = wall->AddComponent<Engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({6, 4, 0.5f});
    t.level->AddItem(wall->AddComponent<Surf::Destroyer>());
    // Taken before the ride goes on, because the cube may no longer be in the pile once it has
    // been put out.
    Engine::SceneObject* cube = &t.surfer->Skates[0]->GetTransform().GetSceneObject();
    // 60 frames cover about 10 units, well past a volume 3 ahead. A frame moves about 0.17, less
    // than the volume's depth of 0.5, so the cubes can't skip over it.
    t.Frames(60);
    EXPECT_FALSE(cube->IsActiveInHierarchy());
}

} // namespace

namespace {

// A trigger volume of its own, for entries made by hand.
Engine::BoxCollider* Volume(Course& t, const char* name, const char* tag,
                            Engine::Transform* parent = nullptr) {
    Engine::SceneObject* o = t.rt.CreateObject(name, parent);
    o->SetTag(tag);
    auto* box = o->AddComponent<Engine::BoxCollider>();
    box->SetTrigger(true);
    return box;
}

// The collider on the surfer's own object is what the items recognise as the surfer, so tests that
// call a trigger by hand pass this one.
Engine::Collider& SurferBody(Course& t) {
    return *t.surfer->GetSceneObject().GetComponent<Engine::BoxCollider>();
}

TEST(SurfItems, APhoneRisesAndLightsUpOnceAndOnlyForTheSurfer) {
    Course t;
    t.Press();
    Engine::BoxCollider* stranger = Volume(t, "Stranger", "Untagged");
    Engine::SceneObject* node = t.rt.CreateObject("Phone");
    node->SetTag("Phone");
    auto* phone = node->AddComponent<Surf::ObstacleController>();
    t.level->AddItem(phone);
    Engine::SceneObject* parts[4];
    for (auto*& p : parts)
        p = t.rt.CreateObject("Part", &node->GetTransform());
    // Both effects start hidden, so their being shown later can only come from the phone.
    parts[2]->SetActive(false);
    parts[3]->SetActive(false);
    phone->phone1 = parts[0];
    phone->phone2 = parts[1];
    phone->effect1 = parts[2];
    phone->effect2 = parts[3];

    phone->OnTriggerEnter(*stranger);
    EXPECT_FALSE(phone->isPopUp) << "only the surfer pops it";
    phone->OnTriggerEnter(SurferBody(t));
    EXPECT_TRUE(phone->isPopUp);
    // 20 frames are 0.33 s, before the half-second delay of the effects; 20 more make 0.67 s, past
    // it.
    t.Frames(20);
    EXPECT_FALSE(parts[2]->IsActiveInHierarchy()) << "the effects wait half a second";
    t.Frames(20);
    for (int i : {0, 1})
        EXPECT_NEAR(parts[i]->GetTransform().GetLocalPosition().y, 4.5f, 1e-3) << i;
    EXPECT_TRUE(parts[2]->IsActiveInHierarchy());
    EXPECT_TRUE(parts[3]->IsActiveInHierarchy());
    // Spent: a second entry starts nothing again.
    parts[0]->GetTransform().SetLocalPosition({0, 0, 0});
    // The part was put back at height 0 first. If the phone could start twice, it would rise again
    // within the 40 frames.
    phone->OnTriggerEnter(SurferBody(t));
    t.Frames(40);
    EXPECT_EQ(parts[0]->GetTransform().GetLocalPosition().y, 0);
}

TEST(SurfItems, ADuckStartsSwayingAndHopsUpBetweenOneAndTwo) {
    Course t;
    t.Press();
    Engine::SceneObject* node = t.rt.CreateObject("Duck");
    // The tag selects the behaviour: the same component raises its parts under the "Phone" tag and
    // hops under this one.
    node->SetTag("Duck");
    node->GetTransform().SetPosition({0, 0, 200});
    auto* duck = node->AddComponent<Surf::ObstacleController>();
    t.level->AddItem(duck);
    auto* sway = t.rt.CreateObject("Body", &node->GetTransform())->AddComponent<Surf::TrignometricMovement>();
    // Switched off beforehand, so finding it enabled proves that the entry started it.
    sway->SetEnabled(false);
    duck->OnTriggerEnter(SurferBody(t));
    EXPECT_TRUE(duck->isPopUp);
    EXPECT_TRUE(sway->IsEnabled());
    t.Frames(70);
    float y = node->GetTransform().GetLocalPosition().y;
    // The height is not one fixed value, so the test checks only the range.
    EXPECT_GE(y, 1.0f);
    EXPECT_LE(y, 2.0f);
}

TEST(SurfItems, TheBodyHitDetectorLosesAtOnceOnlyOnAStuckPartOfAFreeSurfer) {
    struct Case {
        const char* tag;
        bool onRoute;
        bool loses;
    };
    const Case cases[] = {{"Stuck", false, true}, {"Untagged", false, false}, {"Stuck", true, false}};
    for (const Case& c : cases) {
        Course t;
        t.Press();
        auto* detector =
            t.rt.CreateObject("Detector", &t.surfer->GetTransform())->AddComponent<Surf::DetectBodyHit>();
        t.level->AddItem(detector);
        Engine::BoxCollider* part = Volume(t, "Part", c.tag, &t.surfer->GetTransform());
        // Set just before the call, so the third case differs from the first in this flag alone.
        t.surfer->onRoute = c.onRoute;
        detector->OnTriggerEnter(*part);
        // Two frames are far less than the two-second wait after a death, so a loss seen here was
        // declared at once.
        t.Frames(2);
        EXPECT_EQ(t.Lost(), c.loses) << c.tag << " on route " << c.onRoute;
        if (c.loses) {
            EXPECT_EQ(detector->GetTransform().GetParent(), nullptr) << "left behind in the world";
        }
    }
}

TEST(SurfItems, TheEventTriggerFiresOnEveryEntryOfAnything) {
    Course t;
    auto* trigger = t.rt.CreateObject("Event")->AddComponent<Surf::SceneEventTrigger>();
    t.level->AddItem(trigger);
    int fired = 0;
    trigger->UEvents.AddListener([&] { ++fired; });
    Engine::BoxCollider* stranger = Volume(t, "Stranger", "Untagged");
    // The same collider enters first and third, with no exit between, and both count.
    trigger->OnTriggerEnter(*stranger);
    trigger->OnTriggerEnter(SurferBody(t));
    trigger->OnTriggerEnter(*stranger);
    EXPECT_EQ(fired, 3);
}

TEST(SurfItems, ThePlatformDestroyerTakesOnlyPlatforms) {
    struct Case {
        const char* tag;
        bool gone;
    };
    const Case cases[] = {{"Platform", true}, {"Untagged", false}, {"Obstacle", false}};
    for (const Case& c : cases) {
        Course t;
        auto* destroyer = t.rt.CreateObject("Destroyer")->AddComponent<Surf::DestroyPlatform>();
        Engine::BoxCollider* box = Volume(t, "Thing", c.tag);
        // Made before the entry, since the box itself can't be asked once its object is deleted.
        Engine::Handle<Engine::SceneObject> thing = &box->GetSceneObject();
        destroyer->OnTriggerEnter(*box);
        // Deletion takes effect when a frame runs, so checking straight after the call would be
        // too early.
        t.Frames(1);
        EXPECT_EQ(thing.Get() == nullptr, c.gone) << c.tag;
    }
}

TEST(SurfItems, AFeatherKillsAnUnboostedSurferAndIsSpentButABoostPushesItAside) {
    for (bool boosted : {false, true}) {
        Course t;
        t.Press();
        t.AddCubes(3);
        t.surfer->isBoost = boosted;
        Engine::BoxCollider* feather = Volume(t, "Feather", "Obstacle");
        // The body lets a boosted hit push the feather away; it is there in both cases, so only
        // the boost differs.
        feather->GetSceneObject().AddComponent<Engine::Rigidbody>();
        t.surfer->OnTriggerEnter(*feather);
        EXPECT_EQ(t.surfer->IsDead(), !boosted) << "boosted " << boosted;
        if (!boosted) {
            EXPECT_EQ(feather->GetSceneObject().GetName(), "NULL");
            EXPECT_EQ(feather->GetSceneObject().GetTag(), "Untagged");
        }
        // One cube at the start and three added make four, whether the surfer died or not.
        EXPECT_EQ(t.surfer->SkateCount(), 4) << "a feather takes no cubes";
    }
}

} // namespace

namespace {

// A conveyor driven step by step, away from the level's own updates.
struct Conveyor {
    // The course is never pressed, so its level stands still, and the generator is not added to
    // it. Only Steps moves the conveyor.
    Course t;
    Surf::RoadCubeGen* gen = nullptr;
    Conveyor() {
        gen = t.rt.CreateObject("RoadCubes")->AddComponent<Surf::RoadCubeGen>();
        gen->roadCube = t.rt.GetResources().LoadTemplate("Surf/Templates/Gen/Stack");
        gen->Rail = t.rt.GetResources().LoadTemplate("Surf/Templates/Rail");
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            gen->FixedUpdateLevel(FRAME);
        // One frame is run however many steps came before, so an object destroyed during the steps
        // stays until they are all done.
        t.Frames(1); // lets the destroyed objects go
    }
    // Searches the direct children only. A missing child is reported as a failure, so it can't
    // pass for a hidden one.
    static bool Shown(Engine::SceneObject& o, const char* child) {
        for (int i = 0; i < o.GetTransform().GetChildCount(); ++i)
            if (Engine::Transform* c = o.GetTransform().GetChild(i); c->GetSceneObject().GetName() == child)
                return c->GetSceneObject().IsActiveInHierarchy();
        ADD_FAILURE() << "no child " << child;
        return false;
    }
};

TEST(SurfRoadCubes, TheFirstTenAreRedThenBothColoursComeOnFiveLanes) {
    Conveyor c;
    // Five seconds are long enough for more than thirty cubes and short enough that the list still
    // begins with the first one, which the index count below relies on.
    c.Steps(5 * 60); // none has reached the end yet
    ASSERT_GT(c.gen->currentBlock, 30);
    int index = 0, blue = 0;
    for (auto& h : c.gen->listTFBlock) {
        Engine::SceneObject* o = h.Get();
        ASSERT_TRUE(o);
        bool red = o->GetName() == "RED";
        EXPECT_TRUE(red || o->GetName() == "BLUE") << o->GetName();
        if (index < 10) {
            EXPECT_TRUE(red) << "cube " << index;
        }
        blue += red ? 0 : 1;
        EXPECT_EQ(Conveyor::Shown(*o, "CubeRed"), red) << index;
        EXPECT_EQ(Conveyor::Shown(*o, "CubeBlue"), !red) << index;
        // Lanes are 5 apart, so x is -10, -5, 0, 5 or 10 and the quotient is a whole number from
        // -2 to 2.
        float lane = o->GetTransform().GetLocalPosition().x / 5.0f;
        EXPECT_EQ(lane, std::round(lane));
        EXPECT_LE(std::abs(lane), 2.0f);
        ++index;
    }
    EXPECT_GT(blue, 0);
    // The first rail comes at 4.25 s and the second would come at 8.5 s, after these five.
    ASSERT_EQ(c.gen->listTFRail.size(), 1u) << "one rail every 4.25 s";
    EXPECT_EQ(c.gen->listTFRail[0]->GetName(), "RAIL");
}

TEST(SurfRoadCubes, CubesRideBackAndGo250Behind_OnesDestroyedElsewhereAreSkipped) {
    Conveyor c;
    c.Steps(30);
    ASSERT_GE(c.gen->listTFBlock.size(), 2u);
    Engine::SceneObject* first = c.gen->listTFBlock.front().Get();
    float z = first->GetTransform().GetPosition().z;
    c.Steps(1);
    EXPECT_NEAR(first->GetTransform().GetPosition().z, z - c.gen->moveSpeed * FRAME, 1e-3);
    // The list keeps its handle to this cube, which turns null. The steps that follow must pass
    // over it without stopping the others.
    c.t.rt.Destroy(c.gen->listTFBlock[1].Get());
    c.Steps(1);
    Engine::Handle<Engine::SceneObject> head = first;
    // Another 6.5 s bring the oldest cube to the limit behind, where it is deleted.
    c.Steps(6 * 60 + 30);
    EXPECT_FALSE(head.Get()) << "gone 250 behind";
    for (auto& h : c.gen->listTFBlock)
        if (Engine::SceneObject* o = h.Get()) {
            EXPECT_GE(o->GetTransform().GetPosition().z, Surf::RoadCubeGen::DESTROY_Z);
        }
}

TEST(SurfBoostBadge, FlipsThroughItsSpritesTwentyTimesASecondAndWraps) {
    Course t;
    Engine::SceneObject* o = t.rt.CreateObject("Badge");
    auto* image = o->AddComponent<Engine::UiImage>();
    auto* badge = o->AddComponent<Surf::UIBoostController>();
    badge->mainImg = image;
    for (const char* name : {"a", "b", "c"})
        badge->sprs.push_back(Engine::UiSprite{name, {}});
    std::string shown;
    for (int i = 0; i < 60; ++i) {
        t.Frames(1);
        // A letter is added only when the image differs from the last one noted, so the text lists
        // the flips in order and not the frames. It relies on texture names of one letter.
        if (shown.empty() || shown.back() != image->sprite.texture[0]) shown += image->sprite.texture;
    }
    // One second at 60 frames: 20 flips in order, wrapping after the last sprite.
    EXPECT_GE(shown.size(), 19u);
    // 60 frames at 20 flips a second change the image every third frame. One flip either way is
    // allowed for the timer's rounding.
    EXPECT_LE(shown.size(), 21u);
    EXPECT_EQ(shown.substr(0, 7), "abcabca");
}

} // namespace

namespace {

// A generator that places nothing, for its colour and game-over effects alone.
Surf::MapGenerator* IdleGenerator(Course& t) {
    Engine::SceneObject* o = t.rt.CreateObject("Generator");
    // The object is inactive while the component is added, so generation can't begin before the
    // automatic start has been turned off.
    o->SetActive(false);
    auto* gen = o->AddComponent<Surf::MapGenerator>();
    gen->isAutoGenerate = false;
    o->SetActive(true);
    return gen;
}

TEST(SurfGeneratorEffects, ThePaletteComesBackEverySixSecondsOnPlatformsAndFog) {
    Course t;
    Surf::MapGenerator* gen = IdleGenerator(t);
    const Engine::Color palette[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    gen->shapeColors.assign(std::begin(palette), std::end(palette));
    gen->platformMaterial = std::make_shared<Engine::MaterialAsset>();
    auto material = gen->platformMaterial->GetMaterial();
    // Green is not in the palette, so a green value of 1 means untouched, and any palette colour
    // means that a change has come.
    material->SetColor("_Color", Engine::Color{0, 1, 0, 1});
    const Engine::Color fogBefore = Engine::RenderSettings::GetFogColor();
    Engine::RenderSettings::SetFogColor({0, 1, 0, 1});
    gen->DOChangeColor();
    t.Frames(4 * 60);
    EXPECT_EQ(material->GetColor("_Color").g, 1) << "nothing changes for 5 s";
    EXPECT_EQ(Engine::RenderSettings::GetFogColor().g, 1);
    auto isPalette = [&](Engine::Color c) {
        for (const Engine::Color& p : palette)
            if (std::abs(c.r - p.r) < 1e-3f && std::abs(c.g - p.g) < 1e-3f && std::abs(c.b - p.b) < 1e-3f)
                return true;
        return false;
    };
    // With the 4 s before, this makes about 6.2 s: a wait of 5 s and a blend of 1 s, and a few
    // frames to spare.
    t.Frames(2 * 60 + 10); // past 6 s: blended in
    EXPECT_TRUE(isPalette(material->GetColor("_Color")));
    EXPECT_TRUE(isPalette(Engine::RenderSettings::GetFogColor()));
    // It repeats: turned green again, the next pass brings a palette colour back.
    material->SetColor("_Color", Engine::Color{0, 1, 0, 1});
    Engine::RenderSettings::SetFogColor({0, 1, 0, 1});
    t.Frames(6 * 60 + 10);
    EXPECT_TRUE(isPalette(material->GetColor("_Color")));
    EXPECT_TRUE(isPalette(Engine::RenderSettings::GetFogColor()));
    // The colour change repeats without end, so it is stopped before the fog is put back;
    // otherwise a later pass could colour it again.
    Engine::Tweens::Kill(*gen);
    Engine::RenderSettings::SetFogColor(fogBefore); // the fog is the whole process's
}

TEST(SurfGeneratorEffects, GameOverShakesTheViewFiveTimesThenShrinksItToAHundredth) {
    Course t;
    Surf::MapGenerator* gen = IdleGenerator(t);
    // The camera has to exist before the game-over call, which looks for the view to shake.
    auto* cam = t.rt.CreateObject("Camera")->AddComponent<Engine::SceneCamera>();
    cam->orthographicSize = 10;
    // The extremes start at the opposite ends of the expected range, so they end up holding sizes
    // that were really seen.
    float low = 10, high = 0;
    // This tween lasts 10 s, so it could not have ended by itself when it is checked just after
    // the call.
    Engine::TweenHandle other = Engine::Tweens::MoveLocalY(t.rt.CreateObject("Mover")->GetTransform(), 5, 10);
    gen->DOGameOver();
    EXPECT_FALSE(other.IsAlive()) << "every other tween is stopped";
    for (int i = 0; i < 36; ++i) { // the 0.1 s wait and five passes of 0.1 s
        t.Frames(1);
        low = std::min(low, cam->orthographicSize);
        high = std::max(high, cam->orthographicSize);
    }
    EXPECT_NEAR(low, 9, 0.05f);
    EXPECT_NEAR(high, 10, 0.05f);
    t.Frames(70);
    // Five passes between 10 and 9 are an odd number, so the shake ends on 9, and a hundredth of
    // that is 0.09.
    EXPECT_NEAR(cam->orthographicSize, 0.09f, 1e-3f) << "a hundredth of the 9 it ended on";
}

} // namespace
