#include "support/engine/RuntimeFixture.h"

#include "base/Level.h"
#include "game/Game.h"
#include "game/GameBoot.h"
#include "game/GameTypes.h"
#include "game/demo/DemoLevel.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"
#include "ui/UIManager.h"

#include <cstdlib>

using namespace Engine;
using TestSupport::LogCapture;

namespace {

// Boots the real content headless, as the executable does.
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() / ("tall-flow-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(counter++));
        std::filesystem::create_directories(data);
        RuntimeConfig config;
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        config.dataDir = data.string();
        runtime = std::make_unique<Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        Random::InitState(1);
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
    // `adStartSeconds` is how long ad mediation takes to initialise, which start-up waits for.
    void Boot(float adStartSeconds = 0.1f) {
        ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
        Quenmar::MopubMediation::Instance()->sdkStartSeconds = adStartSeconds;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime->Frame(1.0f / 60.0f);
    }
    // Steps until the condition holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    Game* game() { return Game::Instance(); }
    bool Running() { return game() && game()->IsRunning(); }
    std::string LevelScene() {
        Base::Level* l = game() ? game()->level.Get() : nullptr;
        return l && l->GetSceneObject().GetScene() ? l->GetSceneObject().GetScene()->GetName() : "";
    }

    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    static inline int counter = 0;
};

int CountLines(const LogCapture& logs, std::string_view text) {
    int n = 0;
    for (auto& l : logs.lines) n += l.find(text) != std::string::npos;
    return n;
}

} // namespace

TEST(GamePause, NestedPausesNeedAsManyResumes) {
    RuntimeConfig config;
    Runtime rt(config);
    rt.CreateScene("Game");
    Game* g = rt.CreateObject("game")->AddComponent<Game>();
    g->PauseGame();
    g->PauseGame();
    g->ResumeGame();
    EXPECT_EQ(Time::GetTimeScale(), 0.0f);
    g->ResumeGame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    g->ResumeGame();
    EXPECT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_EQ(g->pauseCount, 0);
}

TEST_F(GameFlow, BootLoadsTheFirstLevelThenWinLeadsToTheNextAndALossRestarts) {
    LogCapture logs;
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    EXPECT_EQ(LevelScene(), "DemoLevel1");
    EXPECT_EQ(runtime->GetSceneByName("Game") != nullptr, true);
    ASSERT_TRUE(StepUntil([&] { return Running() && LevelScene() == "DemoLevel2"; }));
    EXPECT_EQ(CountLines(logs, "=====Level result: won"), 1);
    ASSERT_TRUE(StepUntil([&] { return game()->IsTryingAgain(); }));
    EXPECT_EQ(CountLines(logs, "=====Level result: lost"), 1);
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    EXPECT_TRUE(game()->IsLevelRefresh());
    EXPECT_EQ(LevelScene(), "DemoLevel2");
    EXPECT_TRUE(StepUntil([&] { return runtime->GetSceneByName("Boot") == nullptr; }));
    EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(GameFlow, SplashStaysThreeSecondsUnlessStartUpTookLonger) {
    struct Case {
        float adStartSeconds;
        float minSeconds, maxSeconds;
    } cases[] = {{0.1f, 2.95f, 3.2f}, {5.0f, 5.0f, 5.6f}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Boot(c.adStartSeconds);
        ASSERT_TRUE(StepUntil([] { return UIManager::Instance() && UIManager::Instance()->GetViewCount(UILayer::OVERLAY) == 1; }));
        float shown = Time::RealtimeSinceStartup();
        ASSERT_TRUE(StepUntil([] { return UIManager::Instance()->GetViewCount(UILayer::OVERLAY) == 0; }));
        float up = Time::RealtimeSinceStartup() - shown;
        EXPECT_GE(up, c.minSeconds) << c.adStartSeconds;
        EXPECT_LE(up, c.maxSeconds) << c.adStartSeconds;
    }
}

TEST_F(GameFlow, ResultsAreAcceptedOnlyInTheRightStates) {
    LogCapture logs;
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    game()->SetLose();
    game()->SetWin();  // ignored: the result is already showing
    game()->SetLose();
    EXPECT_EQ(game()->state, Game::State::RESULT);
    EXPECT_FALSE(game()->hasWon);
    ASSERT_TRUE(StepUntil([&] { return game()->IsTryingAgain(); }));
    // A win after a loss (a watched video on the try-again panel) is a normal win.
    game()->SetWin();
    EXPECT_EQ(game()->state, Game::State::RESULT);
    EXPECT_TRUE(game()->hasWon);
    game()->SetWin();
    EXPECT_EQ(CountLines(logs, "=====Level result: won"), 1);
    EXPECT_EQ(runtime->GetSettings().GetInt("old_player"), 1);
}

TEST_F(GameFlow, TheLevelIsFrozenOutsideTheRunState) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    auto* runner = runtime->FindObjectOfType<Demo::DemoRunner>();
    ASSERT_TRUE(runner);
    for (Game::State s : {Game::State::SHOP, Game::State::LOADING, Game::State::TRY_AGAIN}) {
        game()->state = s;
        float before = runner->GetTravelled();
        Step(10);
        EXPECT_EQ(runner->GetTravelled(), before) << int(s);
    }
    game()->state = Game::State::RUN;
    float before = runner->GetTravelled();
    Step(2);
    EXPECT_GT(runner->GetTravelled(), before);
}

TEST_F(GameFlow, OnlyLaterLoadsFadeIn) {
    Boot();
    bool darkDuringFirst = false;
    ASSERT_TRUE(StepUntil([&] {
        darkDuringFirst |= UIManager::Instance() && UIManager::Instance()->NeedFadeIn();
        return Running();
    }));
    EXPECT_FALSE(darkDuringFirst);
    bool darkDuringSecond = false;
    ASSERT_TRUE(StepUntil([&] {
        darkDuringSecond |= UIManager::Instance()->NeedFadeIn();
        return Running() && LevelScene() == "DemoLevel2";
    }));
    EXPECT_TRUE(darkDuringSecond);
    EXPECT_TRUE(StepUntil([] { return !UIManager::Instance()->NeedFadeIn(); }, 60));
}

TEST_F(GameFlow, AResetWithoutALevelListReloadsTheSceneThroughTheLoadGuard) {
    // No application core at all: the game replays the level's own scene.
    LogCapture logs;
    runtime->CreateScene("Game");
    Game* g = runtime->CreateObject("Game")->AddComponent<Game>();
    Scene* levelScene = runtime->LoadSceneNow("DemoLevel1");
    ASSERT_TRUE(levelScene);
    g->InitLevel(runtime->FindObjectOfType<Base::Level>(), false);
    g->state = Game::State::RUN;
    ASSERT_FALSE(g->HasLevelList());
    g->ResetLevel(true);
    g->ResetLevel(true);
    g->LoadLevel(true);
    EXPECT_EQ(CountLines(logs, "=====Load level: DemoLevel1"), 1);
    ASSERT_TRUE(StepUntil([&] { return g->IsRunning(); }));
    EXPECT_TRUE(g->IsLevelRefresh());
    EXPECT_EQ(runtime->FindObjectsOfType<Base::Level>().size(), 1u);
    // A win without a list replays the level too.
    g->SetWin();
    ASSERT_TRUE(StepUntil([&] { return g->IsRunning(); }));
    EXPECT_EQ(CountLines(logs, "=====Load level: DemoLevel1"), 2);
}
