#include "support/engine/RuntimeFixture.h"
#include "support/game/GameRuntime.h"
#include "support/heel/Wardrobe.h"

#include "base/Level.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "game/Game.h"
#include "game/GameBoot.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "heel/BotPlayer.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"
#include "heel/HeelStack.h"
#include "heel/ShopCharacter.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"
#include "ui/ScreenTapper.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cstdlib>

using namespace Engine;
using TestSupport::LogCapture;

namespace {

// Boots the real content headless, as the executable does.
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tall-flow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data);
        MakeRuntime();
        Random::InitState(1);
        Heel::HeelGameData::ResetLocalState();
    }
    // A runtime over the real content and this test's data folder, with the systems the executable adds.
    void MakeRuntime() {
        runtime = TestSupport::MakeGameRuntime(data);
        screens = std::make_unique<ScreenTapper>(*runtime);
    }
    void TearDown() override {
        screens.reset();
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
        std::filesystem::remove_all(data);
    }
    // `adStartSeconds` is how long ad mediation takes to initialise, which start-up waits for.
    void Boot(float adStartSeconds = 0.1f) {
        ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
        Quenmar::MopubMediation::Instance()->sdkStartSeconds = adStartSeconds;
    }
    // With tapScreens on, a finger taps through the result and try-again screens by their buttons.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (tapScreens) screens->BeforeFrame();
            runtime->Frame(1.0f / 60.0f);
        }
    }
    // Steps until the condition holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Steps with the bot's finger on the screen (a player who steers, or one who only presses).
    bool PlayUntil(Heel::BotPlayer& bot, const std::function<bool()>& done, int limit = 60 * 90) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!(tapScreens && screens->BeforeFrame()) && Running()) bot.BeforeFrame();
            runtime->Frame(1.0f / 60.0f);
        }
        return done();
    }
    Game* game() { return Game::Instance(); }
    Heel::Character* Runner() {
        auto* level = dynamic_cast<Heel::Level*>(game() ? game()->level.Get() : nullptr);
        return level ? level->character.Get() : nullptr;
    }
    bool Running() { return game() && game()->IsRunning(); }
    std::string LevelScene() {
        Base::Level* l = game() ? game()->level.Get() : nullptr;
        return l && l->GetSceneObject().GetScene() ? l->GetSceneObject().GetScene()->GetName() : "";
    }

    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<ScreenTapper> screens;
    bool tapScreens = false;
    static inline int counter = 0;
};

int CountLines(const LogCapture& logs, std::string_view text) {
    int n = 0;
    for (auto& l : logs.lines)
        n += l.find(text) != std::string::npos;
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

TEST_F(GameFlow, BootPlaysTheRunnerLevelsAWinGoesOnAndALossRestarts) {
    LogCapture logs;
    tapScreens = true;
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    EXPECT_EQ(LevelScene(), "Heel01");
    EXPECT_EQ(runtime->GetSceneByName("Game") != nullptr, true);
    auto* gs = GeneralGame::GameSystem::Instance();
    ASSERT_TRUE(gs && gs->IsLoad());
    int cashBefore = gs->GetCashAmount();

    Heel::BotPlayer player(*runtime, true);
    ASSERT_TRUE(PlayUntil(player, [&] { return CountLines(logs, "=====Level result: won") == 1; }));
    // The gems went to the player's cash and the finale's multiplier to the result screen; the win saved
    // both.
    EXPECT_GT(gs->GetCashAmount(), cashBefore);
    EXPECT_GE(gs->SuperMultiplier(), 1);
    EXPECT_TRUE(std::filesystem::exists(data / GeneralGame::GameSystem::SAVE_FILE));
    EXPECT_EQ(gs->GetCompletedLevelsInMode(0), 1);

    // The result screen pays the reward and starts the next runner level.
    std::vector<Heel::LevelEntry> levels = Heel::ReadLevelList(std::getenv("TALL_CONTENT_DIR"));
    ASSERT_FALSE(levels.empty());
    const std::string next = levels[levels.size() > 1 ? 1 : 0].scene;
    ASSERT_TRUE(StepUntil([&] { return Running() && CountLines(logs, "=====Load level: ") == 2; }));
    EXPECT_EQ(LevelScene(), next);
    EXPECT_FALSE(game()->IsLevelRefresh());

    Heel::BotPlayer presser(*runtime, false); // starts the run and never steers
    ASSERT_TRUE(PlayUntil(presser, [&] { return game()->IsTryingAgain(); }));
    EXPECT_EQ(CountLines(logs, "=====Level result: lost"), 1);
    // The try-again panel waits for its button.
    tapScreens = false;
    Step(120);
    EXPECT_TRUE(game()->IsTryingAgain());
    tapScreens = true;
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    EXPECT_TRUE(game()->IsLevelRefresh());
    EXPECT_EQ(LevelScene(), next);
    EXPECT_EQ(CountLines(logs, "=====Load level: "), 3);
    EXPECT_TRUE(StepUntil([&] { return runtime->GetSceneByName("Boot") == nullptr; }));
    EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(GameFlow, TheRunnerWearsWhatThePlayerBoughtAndEquippedFromTheNextLevelStart) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running() && Runner() && Runner()->shopCharacter.Get(); }));
    Step(2); // the model dresses on its first frame
    const TestSupport::Worn start = TestSupport::WornFromArt(*runtime, "Heel/Models/Skins/Skin01",
                                                             "Heel/Models/Outfits/Outfit01", "Shoe01");
    const TestSupport::Worn bought = TestSupport::WornFromArt(*runtime, "Heel/Models/Skins/Skin02",
                                                              "Heel/Models/Outfits/Outfit02", "Shoe02");
    ASSERT_NE(start, bought);
    EXPECT_EQ(TestSupport::WornBy(*Runner()), start);

    // The shop's way: pay, own (saved with the cash), make active.
    auto* gs = GeneralGame::GameSystem::Instance();
    for (const char* name : {"skin_ballerina", "heel_gold_stilettos", "outfit_summer_dress"}) {
        const GeneralGame::ShopItemData* item = gs->FindShopItemData(name);
        ASSERT_TRUE(item) << name;
        gs->AddCash(item->cost, false);
        ASSERT_TRUE(gs->playerData->IsEnoughCash(item->cost));
        gs->AddCash(-item->cost, false);
        ASSERT_TRUE(gs->SaveShopItemData(item, true)) << name;
        gs->SaveShopActiveItem(item);
    }
    Step(5);
    EXPECT_EQ(TestSupport::WornBy(*Runner()), start) << "changes show from the next level start";

    game()->ResetLevel(true);
    ASSERT_TRUE(StepUntil([&] { return Running() && game()->IsLevelRefresh() && Runner(); }));
    Step(2);
    EXPECT_EQ(TestSupport::WornBy(*Runner()), bought);

    // A new run of the game keeps the choice: ownership in the save file, the active items in the settings.
    runtime.reset();
    MakeRuntime();
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running() && Runner() && Runner()->shopCharacter.Get(); }));
    Step(2);
    EXPECT_EQ(TestSupport::WornBy(*Runner()), bought);
    EXPECT_TRUE(GeneralGame::GameSystem::Instance()->HasShopItem(
        GeneralGame::GameSystem::Instance()->FindShopItemData("skin_ballerina")));
}

// The splash is the first picture, so its three seconds count from launch and end with its fade-out; a
// start-up that takes longer ends it as soon as it is done.
TEST_F(GameFlow, SplashIsGoneThreeSecondsAfterLaunchUnlessStartUpTookLonger) {
    struct Case {
        float adStartSeconds;
        float minGone, maxGone;                            // seconds after launch
    } cases[] = {{0.1f, 2.95f, 3.4f}, {5.0f, 5.0f, 6.0f}}; // the splash's fade-out takes 0.3 s after its 3 s
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Boot(c.adStartSeconds);
        ASSERT_TRUE(StepUntil([] {
            return UIManager::Instance() && UIManager::Instance()->GetViewCount(UILayer::OVERLAY) == 1;
        }));
        EXPECT_LT(Time::RealtimeSinceStartup(), 0.1f) << "the splash is up from the first frames";
        ASSERT_TRUE(StepUntil([] {
            UIManager* ui = UIManager::Instance();
            return ui->GetViewCount(UILayer::OVERLAY) == 0 && ui->IsReady(); // popped and faded out
        }));
        float gone = Time::RealtimeSinceStartup();
        EXPECT_GE(gone, c.minGone) << c.adStartSeconds;
        EXPECT_LE(gone, c.maxGone) << c.adStartSeconds;
        EXPECT_TRUE(game()->IsRunning()) << "playable once the splash is gone";
    }
}

TEST_F(GameFlow, ResultsAreAcceptedOnlyInTheRightStates) {
    LogCapture logs;
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Running(); }));
    game()->SetLose();
    game()->SetWin(); // ignored: the result is already showing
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
    Heel::BotPlayer presser(*runtime, false);
    ASSERT_TRUE(
        PlayUntil(presser, [&] { return Runner() && Runner()->state == Heel::Character::State::WALK; }));
    auto travelled = [&] {
        return Runner()->position.z;
    }; // where the runner walks to, not where physics nudges her
    for (Game::State s : {Game::State::SHOP, Game::State::LOADING, Game::State::TRY_AGAIN}) {
        game()->state = s;
        float before = travelled();
        Step(10);
        EXPECT_EQ(travelled(), before) << int(s);
    }
    game()->state = Game::State::RUN;
    float before = travelled();
    Step(2);
    EXPECT_GT(travelled(), before);
}

TEST_F(GameFlow, OnlyLaterLoadsFadeIn) {
    Boot();
    bool darkDuringFirst = false;
    ASSERT_TRUE(StepUntil([&] {
        darkDuringFirst |= UIManager::Instance() && UIManager::Instance()->NeedFadeIn();
        return Running();
    }));
    EXPECT_FALSE(darkDuringFirst);
    LogCapture logs;
    tapScreens = true;
    game()->SetWin(); // the home screen, once its reward is taken, loads the next level
    bool darkDuringSecond = false;
    ASSERT_TRUE(StepUntil([&] {
        darkDuringSecond |= UIManager::Instance()->NeedFadeIn();
        return Running() && CountLines(logs, "=====Load level: ") == 1;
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
