// The home screen's and the HUD's rules on the booted game: the flights of a reward, what a rewarded video
// pays when it fails, the shop tabs, the level scene hidden and the home scene unloaded, the progress bar,
// the boost countdown and the counters.
#include "base/Level.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "heel/BotPlayer.h"
#include "heel/HeelGameData.h"
#include "localization/Localization.h"
#include "support/game/GameRuntime.h"
#include "ui/HUDCounters.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"
#include "ui/Warning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Engine;
using GeneralGame::GameSystem;

namespace {

// Boots the whole game from its "Boot" scene on a data directory of its own and steps it by hand,
// so every wait is counted in frames of 1/60 second and not in real time. Most tests first bring
// the game to the result panel with WinToResult, then call the view's methods or set its fields
// directly and read the outcome from the view, the game data or the loaded scenes. Game, UI and
// data are reached through singletons, so a view pointer is good only while that view is open.
// Teardown drops the runtime before it resets the shared state and deletes the directory.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the static counter gives a new directory
        // to each SetUp, even when one test calls it several times.
        data = std::filesystem::temp_directory_path() /
               ("tall-screens-rules-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data);
        runtime = TestSupport::MakeGameRuntime(data);
        // Seeded before the scene loads, so that random draws made during the boot repeat from run
        // to run.
        Random::InitState(5);
        Heel::HeelGameData::ResetLocalState();
        ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
        // The HUD is waited for as well, because tests use Hud() without a null check.
        ASSERT_TRUE(Until([] { return Game::Instance() && Game::Instance()->IsRunning() && Hud(); }));
    }
    void TearDown() override {
        // The runtime goes first, while its data directory still exists.
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
        std::filesystem::remove_all(data);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime->Frame(1.0f / 60.0f);
    }
    // Tests the condition before each step, so one that already holds costs no frame; the last
    // call sees the effect of the final step. The default limit is 1200 frames, or 20 game
    // seconds.
    bool Until(const std::function<bool()>& done, int limit = 60 * 20) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Can be polled during the boot, when there may be no UIManager yet; Home() below needs one.
    static HUDView* Hud() {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->GetActiveView<HUDView>(UILayer::FOREGROUND) : nullptr;
    }
    static HomeView* Home() { return UIManager::Instance()->GetActiveView<HomeView>(UILayer::FOREGROUND); }
    static GameSystem* Data() { return GameSystem::Instance(); }
    // Wins the level with the given result multiplier and waits for the result panel.
    HomeView* WinToResult(int multiplier) {
        Game::Instance()->SetWin();
        // No frame runs between the win and this line, so the multiplier is set before the game
        // steps towards the result panel.
        Data()->SetSuperMultiplier(multiplier);
        // An ASSERT cannot be used in a function that returns a value, so after a timeout the
        // result may be null and callers assert on it.
        EXPECT_TRUE(Until([] { return Home() && Home()->GetState() == HomeView::State::RESULT; }));
        return Home();
    }

    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    static inline int counter = 0;
};

} // namespace

TEST_F(Screens, ARewardFliesInAtMostMaxPacksFlights) {
    struct Case {
        int reward;
        // Cash carried by each flight, in order. With at most 5 flights and a base of 10, 120
        // becomes 120 / 5 = 24 each, while 25 goes as two full packs and the 5 left over.
        std::vector<int> flights;
    } cases[] = {
        {120, {24, 24, 24, 24, 24}}, // more than 5 x 10: each flight carries a fifth, rounded up
        {30, {10, 10, 10}},
        {25, {10, 10, 5}},
        {0, {}}, // nothing to fly: straight on to the next level
    };
    HomeView* home = WinToResult(1);
    ASSERT_TRUE(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        // Written straight to the field, without a transition, so that SetState below sees a real
        // change; setting the state it already has does nothing.
        home->state = HomeView::State::RESULT;
        home->maxFloatingPackCount = 5;
        home->floatingDefaultBaseValue = 10;
        home->rewardCash = c.reward;
        home->cashAmount = 0;
        std::vector<int> flights;
        int left = c.reward;
        home->SetState(HomeView::State::ADD_CASH);
        for (int i = 0; i < 600 && home->GetState() == HomeView::State::ADD_CASH; ++i) {
            Step();
            // A flight shows as a drop in rewardCash between two frames: 25, 15, 5, 0 gives 10,
            // 10, 5.
            if (home->rewardCash != left) flights.push_back(left - home->rewardCash);
            left = home->rewardCash;
        }
        EXPECT_EQ(flights, c.flights);
        EXPECT_EQ(home->cashAmount, c.reward); // the counter counted the whole reward up
        EXPECT_NE(home->GetState(), HomeView::State::ADD_CASH);
        if (home->GetState() != HomeView::State::RESULT) break; // the screen moved on to the next level
    }
}

TEST_F(Screens, OnlyAWatchedVideoPaysTheVideoReward) {
    struct Case {
        bool watched;
        // Without the video the payment is 100 x 3 = 300; a watched one brings three times that.
        int paid; // level cash 100, result multiplier 3
    } cases[] = {{true, 900}, {false, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        // The first case runs on the game the fixture has already booted; the address tells it
        // from the others.
        if (&c != &cases[0]) { // a fresh game for each result
            TearDown();
            SetUp();
        }
        HomeView* home = WinToResult(3);
        ASSERT_TRUE(home);
        int before = Data()->GetCashAmount();
        home->OnMultiplierRewardVideoCallback(c.watched);
        // No frame is stepped before this check: the callback itself books the cash, without
        // waiting for any flight.
        EXPECT_EQ(Data()->GetCashAmount() - before, c.paid);
        // A second answer (a late callback) pays nothing more.
        home->OnMultiplierRewardVideoCallback(true);
        EXPECT_EQ(Data()->GetCashAmount() - before, c.paid);
    }
}

TEST_F(Screens, AVideoThatIsNotThereAtTheResultPaysTheBaseReward) {
    HomeView* home = WinToResult(3);
    ASSERT_TRUE(home);
    ASSERT_FALSE(Game::Instance()->HasRewardedAds()); // the first video loads a few seconds after start
    int before = Data()->GetCashAmount();
    home->OnRewardedVideoButtonPressed(); // the ad answers at once: nothing to show
    // The level cash of 100 times the multiplier 3, the same as for a video that was not watched
    // to its end.
    EXPECT_EQ(Data()->GetCashAmount() - before, 300);
}

TEST_F(Screens, TheShopOpensAtTheLastTabAndTabsStayInRange) {
    // Both statics are set before the push, since the view that reads them does not exist yet.
    HomeView::lastActiveTab = 2;
    HomeView::SetLocation(HomeView::Location::SHOP);
    UIManager::Instance()->PushView("UI/Views/Home", UILayer::FOREGROUND, [](UIView* v) {
        if (auto* h = dynamic_cast<HomeView*>(v)) h->OpenPanel();
    });
    ASSERT_TRUE(Until([] { return Home() && Home()->GetState() == HomeView::State::SHOP; }));
    HomeView* home = Home();
    EXPECT_EQ(home->activeTab, 2);
    home->OpenPanel(); // already open: nothing changes
    EXPECT_EQ(home->activeTab, 2);
    home->SelectTab(1);
    EXPECT_EQ(HomeView::lastActiveTab, 1);
    home->SelectTab(17); // out of range: the first tab, not a crash
    EXPECT_EQ(home->activeTab, 0);
    home->SelectTab(-1);
    // -1 is kept as it is, unlike 17, which fell back to 0.
    EXPECT_EQ(home->activeTab, -1);
    // With activeTab at -1, OpenPanel goes back to the remembered tab; 9 is past the end, so it
    // gives 0.
    HomeView::lastActiveTab = 9; // remembered from a longer tab list
    home->OpenPanel();
    EXPECT_EQ(home->activeTab, 0);
}

TEST_F(Screens, TheHomeScreenCoversTheLevelThroughTheControllersHandleAndTakesItsSceneAlongWhenItCloses) {
    // Taken before the win, so the roots checked below are those of the level that was just
    // played.
    Scene* levelScene = Game::Instance()->level->GetSceneObject().GetScene();
    HomeView* home = WinToResult(1);
    ASSERT_TRUE(home);
    ASSERT_TRUE(runtime->GetSceneByName(HomeView::HOME_SCENE));
    for (auto& root : levelScene->GetRootObjects())
        EXPECT_FALSE(root->GetActiveSelf()) << root->GetName();
    // This must not start the result over, as the button press below relies on the panel being as
    // it was.
    home->SetState(HomeView::State::RESULT); // the same state: nothing happens
    EXPECT_EQ(home->GetState(), HomeView::State::RESULT);
    home->OnGetButtonPressed();
    // Waits for both halves of the change: the home view gone and the next level running.
    ASSERT_TRUE(Until([] { return !Home() && Game::Instance()->IsRunning(); }));
    EXPECT_EQ(runtime->GetSceneByName(HomeView::HOME_SCENE), nullptr);
}

TEST_F(Screens, TheProgressBarIsClampedAndFollowsTheRunnerToTheWinZone) {
    HUDView* hud = Hud();
    struct Case {
        float set, shown;
    } cases[] = {{1.7f, 1}, {-0.2f, 0}, {0.4f, 0.4f}};
    for (const Case& c : cases) {
        hud->SetProgress(c.set);
        // The bar is read without a step, because SetProgress writes it at once.
        EXPECT_FLOAT_EQ(hud->progressBar->fillAmount, c.shown) << c.set;
    }
    // Drops the 0.4 left by the last case, so that what is read below comes from the run alone.
    hud->ClearProgress();
    Heel::BotPlayer bot(*runtime, true);
    for (int i = 0; i < 60 * 4; ++i) {
        // The bot acts before the frame is stepped, so its input counts in that same frame.
        bot.BeforeFrame();
        Step();
    }
    float early = hud->GetProgress();
    EXPECT_GT(early, 0.02f);
    // After four seconds the runner must be under way but well short of the end, which leaves room
    // for the growth checked next.
    EXPECT_LT(early, 0.8f);
    for (int i = 0; i < 60 * 3; ++i) {
        bot.BeforeFrame();
        Step();
    }
    EXPECT_GT(hud->GetProgress(), early);
}

TEST_F(Screens, TheBoostCountdownShowsMinutesAndSecondsAndANewOneReplacesTheLast) {
    HUDView* hud = Hud();
    auto shown = [&] { return hud->boostTimerText->GetText(); };
    auto visible = [&] { return hud->boostDisplay->GetActiveSelf(); };
    // 75 seconds is one minute and 15; the seconds take two digits, so 9 reads 0:09.
    hud->ShowBoostTimer(75);
    Step();
    EXPECT_EQ(shown(), "1:15");
    Step(60);
    EXPECT_EQ(shown(), "1:14");
    hud->ShowBoostTimer(9); // replaces the running countdown
    Step();
    EXPECT_EQ(shown(), "0:09");
    Step(60);
    EXPECT_EQ(shown(), "0:08");
    Step(30);
    EXPECT_EQ(shown(), "0:08"); // no second countdown writes over it
    // Zero is still a countdown: it shows 0:00 for about a second and then hides, while a negative
    // time shows nothing at all.
    hud->ShowBoostTimer(0);
    Step();
    EXPECT_EQ(shown(), "0:00");
    EXPECT_TRUE(visible());
    Step(61);
    EXPECT_FALSE(visible());
    hud->ShowBoostTimer(-1);
    Step();
    EXPECT_FALSE(visible());
}

TEST_F(Screens, CountersShowTheirValuesWithinTheirMaximum) {
    SceneObject* o = runtime->CreateObject("Counter", &Hud()->GetTransform());
    auto* label = o->AddComponent<Text>();
    auto* progress = o->AddComponent<ProgressText>();
    progress->text = label;
    progress->SetText(7, 5);
    EXPECT_EQ(label->GetText(), "5/5");
    auto* target = o->AddComponent<TargetUpdater>();
    target->content = label;
    target->SetTarget(2);
    EXPECT_EQ(label->GetText(), "0/2");
    // Goes 0/2, 1/2, 2/2, and the third call finds nothing left to count.
    target->NextTarget();
    target->NextTarget();
    target->NextTarget(); // past the maximum: the text stays, the display starts over
    EXPECT_EQ(label->GetText(), "2/2");
    Step(90);
    EXPECT_TRUE(target->IsDisplaying());
    // Restarts the display time. 90 frames after this it is still up, though 180 have passed since
    // the earlier call; 130 frames after it, it is gone.
    target->NextTarget();
    Step(90);
    EXPECT_TRUE(target->IsDisplaying());
    Step(40);
    EXPECT_FALSE(target->IsDisplaying());
}

TEST_F(Screens, TheCrossPromotionTileStaysHiddenWhileItIsSwitchedOff) {
    Data()->ShowCrossPromote = false;
    HUDView* hud = Hud();
    hud->UpdateCrossPromoBtn();
    // Showing all the buttons comes after the update, to prove that it does not bring the tile
    // back.
    hud->ShowButtons(true);
    EXPECT_FALSE(hud->crossPromoButton->GetActiveSelf());
    EXPECT_TRUE(hud->AreButtonsShown());
}

TEST_F(Screens, TheHintButtonFloatsItsNotice) {
    ASSERT_TRUE(Warning::Instance());
    Hud()->OnHintButtonPressed();
    EXPECT_EQ(Warning::Instance()->warning->GetText(), Localization::GetTextWithID(HUDView::HINT_TEXT));
}

TEST_F(Screens, WithNoLevelLeftTheHomeScreenSaysSoAndOffersWhatIsLeft) {
    HomeView* home = WinToResult(1);
    ASSERT_TRUE(home);
    // The last level of the last mode: nothing comes after it.
    int lastMode = Data()->ModesCount() - 1;
    const std::vector<int>* order = Data()->GetLevelOrder(lastMode);
    // Ruled out first, as size() - 1 below would give -1 for an empty order.
    ASSERT_TRUE(order && !order->empty());
    ASSERT_TRUE(Data()->SelectLevel(lastMode, int(order->size()) - 1));
    // The notice and the fallback to the main panel both happen inside this call, so no frame is
    // stepped.
    home->OnNextButtonPressed();
    EXPECT_EQ(Warning::Instance()->warning->GetText(),
              Localization::GetTextWithID(HomeView::MORE_LEVELS_SOON));
    EXPECT_EQ(home->GetState(), HomeView::State::MAIN);
}
