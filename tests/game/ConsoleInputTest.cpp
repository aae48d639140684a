// The debug console open over the game, with a scripted pointer and keyboard as a developer uses them: a tap
// on the console's window never presses the game's button under it, a tap beside it does; a drag that
// starts on the window does not steer the runner; while the console has the keyboard, typing neither moves
// the free camera nor goes back; a tap on the game, or folding the console, gives the keys back to it.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugOverlay.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "quenmar/GameApplication.h"
#include "quenmar/console/DebugTerminal.h"
#include "quenmar/console/TerminalWindow.h"
#include "support/game/GameRuntime.h"
#include "support/game/HeelRunner.h"
#include "surf/SimpleCameraController.h"
#include "ui/HUDView.h"
#include "ui/ScreenTapper.h"
#include "ui/SettingView.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace {

// The console opens over the top of the screen: 5% to 95% of the width, 5% to 50% of the height from the
// top (pointer pixels count from the bottom).
bool OnConsole(Vector2 p, Vector2 screen) {
    return p.x > screen.x * 0.05f && p.x < screen.x * 0.95f && p.y > screen.y * 0.50f &&
           p.y < screen.y * 0.95f;
}

class ConsoleOverScreens : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tall-console-input-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data);
        runtime = TestSupport::MakeGameRuntime(data);
        Random::InitState(5);
        Heel::HeelGameData::ResetLocalState();
        ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
        ASSERT_TRUE(Until([] { return Game::Instance() && Game::Instance()->IsRunning() && Hud(); }));
        // Playing: the splash and the fade that covered the level are gone.
        ASSERT_TRUE(Until([] {
            UIManager* ui = UIManager::Instance();
            return ui->IsReady() && ui->IsLayerEmpty(UILayer::OVERLAY) && !ui->NeedFadeIn();
        }));
        // The tester's way in: debug mode makes the console, the console key opens it.
        Quenmar::GameApplication::Instance()->EnableDebugMode();
        ASSERT_NE(Quenmar::GameApplication::Instance()->GetTerminal(), nullptr);
    }
    void TearDown() override {
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
        std::filesystem::remove_all(data);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime->Frame(1.0f / 60.0f);
    }
    bool Until(const std::function<bool()>& done, int limit = 60 * 20) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void ConsoleKey() {
        runtime->GetInput().InjectTextKey(TextKey::TOGGLE_CONSOLE);
        Step(3);
    }
    bool ConsoleOpen() { return DebugOverlay::Of(*runtime).IsVisible(); }
    static HUDView* Hud() {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->GetActiveView<HUDView>(UILayer::FOREGROUND) : nullptr;
    }
    Button* HudButton(const char* name) {
        return ScreenTapper::FindNamedButton(Hud()->GetSceneObject(), name);
    }
    void Tap(Vector2 at, int pointer) {
        runtime->GetInput().InjectDown(at, pointer);
        Step();
        runtime->GetInput().InjectUp(at, pointer);
        Step();
    }

    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    static inline int counter = 0;
};

TEST_F(ConsoleOverScreens, ATapOnTheConsolePressesNothingUnderItAndATapBesideItDoes) {
    struct Case {
        const char* name;
        bool consoleOpen;
        const char* button;
        bool underConsole;
        int pointer; // 0 is the mouse, others fingers
        bool pressed;
    };
    // The settings button lies under the console's title bar (the tap there folds the console).
    const std::vector<Case> cases = {
        {"the mouse on the console", true, "SettingsButton", true, 0, false},
        {"a finger on the console", true, "SettingsButton", true, 3, false},
        {"the mouse beside the console", true, "ShopButton", false, 0, true},
        {"the console closed again", false, "SettingsButton", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown(); // a freshly booted game for each case
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ConsoleKey();
        if (!c.consoleOpen) ConsoleKey();
        ASSERT_EQ(ConsoleOpen(), c.consoleOpen);
        Button* button = HudButton(c.button);
        ASSERT_TRUE(ScreenTapper::IsPressable(button));
        Vector2 at = ScreenTapper::ScreenPointOf(*button);
        ASSERT_EQ(OnConsole(at, runtime->GetScreenSize()), c.underConsole) << at.x << ", " << at.y;
        int clicks = 0;
        button->clicked.Add([&] { ++clicks; });
        Tap(at, c.pointer);
        Step(30);
        EXPECT_EQ(clicks, c.pressed ? 1 : 0);
        if (std::string(c.button) == "SettingsButton") {
            EXPECT_EQ(UIManager::Instance()->GetActiveView<SettingView>(UILayer::FOREGROUND) != nullptr,
                      c.pressed)
                << "the settings screen opens only from a press";
        }
    }
}

// A runner level with the console made and opened over it, and the developer's free camera in the scene.
class ConsoleOverRunner : public HeelTest::RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        if (HasFatalFailure()) return;
        terminal = runtime->CreateObject("Terminal")->AddComponent<Quenmar::DebugTerminal>();
        freeCamera = runtime->CreateObject("FreeCamera");
        freeCamera->AddComponent<Surf::SimpleCameraController>();
        Run();
        Frames(2);
        ConsoleKey();
        ASSERT_TRUE(DebugOverlay::Of(*runtime).IsVisible());
    }
    void ConsoleKey() {
        runtime->GetInput().InjectTextKey(TextKey::TOGGLE_CONSOLE);
        Frames(3);
    }
    // A point at a height (share of the screen from the bottom), in the middle of the width.
    Vector2 At(float height) const { return {ScreenWidth() * 0.5f, runtime->GetScreenSize().y * height}; }
    // Holds a key for a while as the window reports it, with the character it types; how far the free camera
    // moved.
    float HoldKey(Key key, const char* text) {
        Frames(60); // the camera eases into its last move for a while
        Vector3 before = freeCamera->GetTransform().GetPosition();
        runtime->GetInput().SetKey(key, true);
        runtime->GetInput().InjectText(text);
        Frames(30);
        runtime->GetInput().SetKey(key, false);
        Frames(2);
        return (freeCamera->GetTransform().GetPosition() - before).Magnitude();
    }

    Quenmar::DebugTerminal* terminal = nullptr;
    SceneObject* freeCamera = nullptr;
};

TEST_F(ConsoleOverRunner, ADragThatStartsOnTheConsoleDoesNotSteer) {
    ASSERT_TRUE(OnConsole(At(0.75f), runtime->GetScreenSize()));
    Press(At(0.75f));
    Frames(1);
    Drag(At(0.75f) + Vector2{ScreenWidth() * 0.1f, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(character->xDir, 0);
    EXPECT_FALSE(runtime->GetInput().IsPointerHeld(0)) << "the game does not see the console's pointer held";
    Release(At(0.75f) + Vector2{ScreenWidth() * 0.1f, 0});
    Frames(1);

    // Below the window the same drag steers, the console still open.
    ASSERT_FALSE(OnConsole(At(0.25f), runtime->GetScreenSize()));
    Press(At(0.25f));
    Frames(1);
    Drag(At(0.25f) + Vector2{ScreenWidth() * 0.1f, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(character->xDir, 0.5f);
    Release(At(0.25f) + Vector2{ScreenWidth() * 0.1f, 0});
    Frames(1);
}

TEST_F(ConsoleOverRunner, TypingIntoTheConsoleNeitherMovesTheFreeCameraNorGoesBack) {
    EXPECT_EQ(HoldKey(Key::D, "d"), 0) << "the console's typing line has the keys";
    EXPECT_EQ(terminal->GetWindow().GetInputLine(), "d");
    runtime->GetInput().InjectBack();
    Frames(1);
    EXPECT_FALSE(runtime->GetInput().WasBackPressed());
    EXPECT_FLOAT_EQ(character->xDir, 0);

    // A tap on the game takes the focus off the console: the keys are the game's again.
    Press(At(0.25f));
    Frames(1);
    Release(At(0.25f));
    Frames(2);
    EXPECT_GT(HoldKey(Key::D, "d"), 0);
    EXPECT_EQ(terminal->GetWindow().GetInputLine(), "d") << "nothing typed reaches the line meanwhile";

    // A tap on the console's log takes them back to its typing line.
    Press(At(0.8f));
    Frames(1);
    Release(At(0.8f));
    Frames(2);
    EXPECT_EQ(HoldKey(Key::W, "w"), 0);
    EXPECT_EQ(terminal->GetWindow().GetInputLine(), "dw");

    // Folded to its title bar (the arrow at its top left), it has no typing line: the keys are the game's.
    Vector2 arrow{ScreenWidth() * 0.075f, runtime->GetScreenSize().y * (1 - 0.0625f)};
    Press(arrow);
    Frames(1);
    Release(arrow);
    Frames(2);
    EXPECT_GT(HoldKey(Key::D, "d"), 0);
    EXPECT_EQ(terminal->GetWindow().GetInputLine(), "dw");

    ConsoleKey(); // closed: the keys and the back action are the game's
    EXPECT_GT(HoldKey(Key::D, "d"), 0);
    runtime->GetInput().InjectBack();
    Frames(1);
    EXPECT_TRUE(runtime->GetInput().WasBackPressed());
}

} // namespace
