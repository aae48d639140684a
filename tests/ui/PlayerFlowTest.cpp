// The game as a player plays it, headless: a finger steers through the real levels and taps the screens'
// own buttons (at their places on the screen) through results, rewards, losses and the shop. At every step
// the cash on screen is the cash in "shop.bin" once the flight has landed (and, in a level, the cash picked
// up so far), the HUD's level number is the level's place in the order, each result's gift meter moves by
// the game's step, and a stomp tower counts its broken floors on screen.
#include "support/engine/RuntimeFixture.h"
#include "support/game/GameRuntime.h"

#include "engine/core/Settings.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "game/ShopSaveFile.h"
#include "heel/BotPlayer.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"
#include "heel/ShopCharacter.h"
#include "localization/Localization.h"
#include "quenmar/GameApplication.h"
#include "quenmar/LevelHash.h"
#include "quenmar/PlayedLevelsFile.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/utilities/OfflineData.h"
#include "shop/CustomizeButton.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopItemButton.h"
#include "support/heel/Wardrobe.h"
#include "ui/GiftMeter.h"
#include "ui/HUDCounters.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/LanguagesView.h"
#include "ui/RewardDecorations.h"
#include "ui/ScreenTapper.h"
#include "ui/SettingView.h"
#include "ui/TextFormat.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/Warning.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Engine;
using GeneralGame::GameSystem;
using TestSupport::LogCapture;

namespace {

class PlayerFlow : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() / ("tall-player-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        runtime = TestSupport::MakeGameRuntime(data);
        Random::InitState(3);
        Heel::HeelGameData::ResetLocalState();
        screens = std::make_unique<ScreenTapper>(*runtime);
        steerer = std::make_unique<Heel::BotPlayer>(*runtime, true);
        presser = std::make_unique<Heel::BotPlayer>(*runtime, false);
    }
    void TearDown() override {
        screens.reset();
        steerer.reset();
        presser.reset();
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
        std::filesystem::remove_all(data);
    }

    // One frame with the finger: on the screens when they want it, else on the level while it runs.
    void Frame(Heel::BotPlayer* bot) {
        if (!(tapScreens && screens->BeforeFrame()) && bot && Running()) bot->BeforeFrame();
        runtime->Frame(1.0f / 60.0f);
    }
    bool Until(const std::function<bool()>& done, Heel::BotPlayer* bot = nullptr, int limit = 60 * 120) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(bot);
        }
        return done();
    }

    static Game* game() { return Game::Instance(); }
    static bool Running() { return game() && game()->IsRunning(); }
    static HUDView* Hud() { return UIManager::Instance()->GetActiveView<HUDView>(UILayer::FOREGROUND); }
    static HomeView* Home() { return UIManager::Instance()->GetActiveView<HomeView>(UILayer::FOREGROUND); }
    static GameSystem* Data() { return GameSystem::Instance(); }
    // Playing, with no screen and no fade over the level.
    static bool Playing() {
        UIManager* ui = UIManager::Instance();
        return Running() && !Home() && ui->IsReady() && ui->IsLayerEmpty(UILayer::OVERLAY) &&
               !ui->NeedFadeIn();
    }
    static std::string LevelName() { return Quenmar::GameApplication::Instance()->GetLevelName(); }

    // The cash counter that is on screen now: the home screen's while it is shown, else the HUD's.
    static int CashOnScreen() {
        Engine::Text* t = Home() ? Home()->cashAmountText.Get() : Hud()->cashAmountText.Get();
        return t ? std::stoi(t->GetText()) : -1;
    }
    int CashInSave() const {
        std::ifstream in(data / GeneralGame::ShopSaveFile::FILE_NAME, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        GeneralGame::ShopSaveFile::Read read = GeneralGame::ShopSaveFile::Decode(bytes.str());
        return read.error.empty() && read.cash ? *read.cash : -1;
    }
    std::set<Quenmar::LevelHash> PlayedInSave() const {
        std::ifstream in(data / Quenmar::PlayedLevelsFile::SAVED_FILE_NAME, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return Quenmar::PlayedLevelsFile::Decode(bytes.str()).hashes;
    }
    // The HUD says "LEVEL n" (in the current language) with n the level's place in its mode's order.
    void ExpectHudLevelNumber(int place) {
        std::string expected =
            FormatText(Localization::GetTextWithID(HUDView::LEVEL_NUMBER_TEXT), {std::to_string(place)});
        EXPECT_EQ(Hud()->levelText->GetText(), expected);
        EXPECT_EQ(Data()->GetCurrentLevelIndex() + 1, place);
    }

    // Wins the level by steering, takes the reward by the asked button and waits for the next level. Returns
    // the reward paid (what the result's cash went up by).
    int WinAndTakeReward(bool video) {
        std::string before = LevelName();
        // While the level runs, the HUD's counter follows every gem as it is picked up.
        int collected = 0, shownWrong = 0;
        const int cashAtStart = Data()->GetCashAmount();
        std::string floorsShown;
        int floorsBroken = 0, floorsInTower = 0;
        bool floorsOnScreen = false;
        EXPECT_TRUE(Until(
            [&] {
                if (Playing()) {
                    collected = Data()->GetCashAmount() - cashAtStart;
                    shownWrong += CashOnScreen() != Data()->GetCashAmount();
                }
                // A stomp tower counts its broken floors on screen as they go.
                if (auto* floors = runtime->FindObjectOfType<TargetUpdater>();
                    floors && floors->IsDisplaying()) {
                    floorsShown = floors->content->GetText();
                    floorsBroken = floors->currentTarget;
                    floorsInTower = floors->maxTarget;
                    floorsOnScreen = floors->animator->GetSceneObject().IsActiveInHierarchy();
                }
                return Home() && Home()->GetState() == HomeView::State::RESULT;
            },
            steerer.get()))
            << before << " was not won";
        EXPECT_EQ(shownWrong, 0) << before;
        gemsPicked += std::max(0, collected);
        if (!floorsShown.empty()) {
            ++towersStomped;
            EXPECT_TRUE(floorsOnScreen) << before;
            EXPECT_GE(floorsBroken, 1) << before;
            EXPECT_EQ(floorsShown, std::to_string(std::min(floorsBroken, floorsInTower)) + "/" +
                                       std::to_string(floorsInTower))
                << before;
        }
        // The double-cash button glows exactly while its video reward is offered.
        DoubleCashButton* doubler = Home() ? Home()->doubleCashButton.Get() : nullptr;
        Engine::SceneObject* glow = doubler ? doubler->buttonGlow.Get() : nullptr;
        EXPECT_TRUE(glow);
        if (glow) {
            EXPECT_EQ(glow->IsActiveInHierarchy(), Home()->RewardButton->GetSceneObject().GetActiveSelf());
            EXPECT_TRUE(!video || glow->IsActiveInHierarchy()) << before;
        }
        WatchGiftMeter();
        int cashAtResult = Data()->GetCashAmount();
        int multiplier = std::max(1, Data()->SuperMultiplier());
        screens->takeVideoReward = video;
        EXPECT_TRUE(Until([&] { return Playing() && LevelName() != before; }, nullptr, 60 * 20));
        int paid = Data()->GetCashAmount() - cashAtResult;
        int base = Data()->gameParameters->LevelCash() * multiplier;
        EXPECT_EQ(paid, video ? base * multiplier : base) << before;
        return paid;
    }
    // The gift items the player owns, by the game data and by "shop.bin".
    std::pair<int, int> GiftsOwned() const {
        std::ifstream in(data / GeneralGame::ShopSaveFile::FILE_NAME, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::set<GeneralGame::DataHash> saved = GeneralGame::ShopSaveFile::Decode(bytes.str()).hashes;
        int owned = 0, inSave = 0;
        for (const GeneralGame::ShopItemData* item : Data()->GetCatalogue().Items())
            if (item->currency == "gift") {
                owned += Data()->HasShopItem(item);
                inSave += int(saved.count(item->GetHash()));
            }
        return {owned, inSave};
    }
    // On the result, before the player taps: the gift meter fills by the game's step for this win, on
    // screen and in the stored settings; a full meter says so and gives one gift item, saved at once.
    void WatchGiftMeter() {
        GiftProgress* meter = Home() ? Home()->giftProgress.Get() : nullptr;
        ASSERT_TRUE(meter);
        ASSERT_TRUE(meter->GetSceneObject().IsActiveInHierarchy());
        const int expected =
            std::min(GiftMeter::FULL, giftMeter + Data()->gameParameters->GiftProgressLevelInc());
        tapScreens = false;
        EXPECT_TRUE(Until([&] { return !meter->IsFilling(); }, nullptr, 60 * 3));
        tapScreens = true;
        EXPECT_EQ(int(meter->GetShownPercent()), expected);
        const bool full = expected == GiftMeter::FULL;
        EXPECT_EQ(meter->percentText->GetText(),
                  full ? Localization::GetTextWithID("UI_NEW_ITEM") : std::to_string(expected) + "%");
        giftMeter = full ? 0 : expected;
        giftsGiven += full;
        EXPECT_EQ(Quenmar::OfflineData::GetInt(GiftMeter::SAVE_KEY, -1), giftMeter);
        EXPECT_EQ(GiftsOwned(), std::make_pair(giftsGiven, giftsGiven));
    }
    // Taps a button through the screen finger and waits for the tap to be over.
    void Tap(Engine::Button* button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(
            Until([&] { return ScreenTapper::IsPressable(button) && UIManager::Instance()->IsReady(); }));
        int before = screens->GetTapCount();
        screens->Tap(*button);
        ASSERT_TRUE(Until([&] { return screens->GetTapCount() > before; }));
        runtime->Frame(1.0f / 60.0f); // the finger comes up
        Frame(nullptr);
    }
    void TapNamed(Engine::SceneObject& root, const char* name) {
        Engine::Button* b = ScreenTapper::FindNamedButton(root, name);
        ASSERT_TRUE(b) << name;
        Tap(b);
    }
    static Heel::Character* Runner() {
        auto* level = dynamic_cast<Heel::Level*>(game() ? game()->level.Get() : nullptr);
        return level ? level->character.Get() : nullptr;
    }
    void ExpectCashShownIsSaved() {
        EXPECT_EQ(CashOnScreen(), Data()->GetCashAmount());
        EXPECT_EQ(CashInSave(), Data()->GetCashAmount());
    }

    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<ScreenTapper> screens;
    std::unique_ptr<Heel::BotPlayer> steerer, presser;
    bool tapScreens = true;
    int giftMeter = 0, giftsGiven = 0; // what the gift meter should show and have given so far
    int gemsPicked = 0;                // cash picked up in levels the finger steered to the result
    int towersStomped = 0;             // levels whose stomp tower counted its floors on screen
};

} // namespace

TEST_F(PlayerFlow, PlaysEveryLevelThroughTheScreensButtons) {
    LogCapture logs;
    ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
    ASSERT_TRUE(Until([] { return Playing(); }));
    ASSERT_EQ(LevelName(), "Heel01");
    ExpectHudLevelNumber(1);
    const std::vector<int>* order = Data()->GetLevelOrder(0);
    ASSERT_TRUE(order);
    const int levelCount = int(order->size());

    // Win, take the base reward.
    WinAndTakeReward(false);
    ExpectHudLevelNumber(2);
    ExpectCashShownIsSaved();

    // An interstitial on screen: the player closes it with its close button once the countdown ends,
    // before the ad would end by itself.
    auto* ads = Quenmar::MopubMediation::Instance();
    ASSERT_TRUE(Until([&] { return ads->IsInterstitialReady(); }));
    int closed = 0;
    float seen = 0, length = 0;
    ads->ShowInterstitial([&] { ++closed; });
    ASSERT_TRUE(ads->IsShowingAd());
    ASSERT_TRUE(Until(
        [&] {
            if (const auto& showing = ads->GetSimulatedNetwork()->GetShowing()) {
                seen = showing->elapsed;
                length = showing->duration;
            }
            return closed == 1;
        },
        nullptr, 60 * 5));
    EXPECT_GE(seen, ads->GetSimulatedNetwork()->interstitialCloseAfterSeconds - 0.05f);
    EXPECT_LT(seen, length - 0.2f);
    ASSERT_TRUE(Until([] { return Playing(); }));

    // Win again with a video ready, take the rewarded double.
    ASSERT_TRUE(Until([] { return Quenmar::MopubMediation::Instance()->IsRewardedVideoReady(); }));
    WinAndTakeReward(true);
    ExpectHudLevelNumber(3);
    ExpectCashShownIsSaved();

    // Lose and skip the level with a rewarded video: it counts as won and the result pays.
    ASSERT_TRUE(Until([] { return Quenmar::MopubMediation::Instance()->IsRewardedVideoReady(); }));
    screens->skipLossWithVideo = true;
    std::string lost = LevelName();
    ASSERT_TRUE(Until([] { return Hud()->IsTryAgainShown(); }, presser.get()));
    EXPECT_TRUE(ScreenTapper::IsPressable(Hud()->skipButton.Get()));
    WinAndTakeReward(false);
    EXPECT_TRUE(Quenmar::GameApplication::Instance()->PlayedLevel(lost));
    ExpectHudLevelNumber(4);
    ExpectCashShownIsSaved();

    // Lose and try again: the same level, its number unchanged.
    screens->skipLossWithVideo = false;
    lost = LevelName();
    ASSERT_TRUE(Until([] { return Hud()->IsTryAgainShown(); }, presser.get()));
    ASSERT_TRUE(Until([] { return Playing() && game()->IsLevelRefresh(); }));
    EXPECT_EQ(LevelName(), lost);
    ExpectHudLevelNumber(4);
    ExpectCashShownIsSaved();

    // Arabic and back, by the settings' language button and the language list: the HUD follows.
    for (int language : {1, 0}) { // the list's order: English, Arabic, ...
        TapNamed(Hud()->GetSceneObject(), "SettingsButton");
        ASSERT_TRUE(Until([] {
            return dynamic_cast<SettingView*>(UIManager::Instance()->GetTopView(UILayer::FOREGROUND));
        }));
        auto* settings = dynamic_cast<SettingView*>(UIManager::Instance()->GetTopView(UILayer::FOREGROUND));
        TapNamed(settings->GetSceneObject(), "LanguageButton");
        ASSERT_TRUE(Until([] {
            return dynamic_cast<LanguagesView*>(UIManager::Instance()->GetTopView(UILayer::FOREGROUND));
        }));
        auto* list = dynamic_cast<LanguagesView*>(UIManager::Instance()->GetTopView(UILayer::FOREGROUND));
        ASSERT_GT(list->buttons.size(), size_t(language));
        Tap(list->buttons[size_t(language)]->GetComponent<Engine::Button>());
        ASSERT_TRUE(
            Until([&] { return UIManager::Instance()->GetTopView(UILayer::FOREGROUND) == settings; }));
        TapNamed(settings->GetSceneObject(), "Close");
        ASSERT_TRUE(Until([] { return Playing(); }));
        EXPECT_EQ(Localization::Instance()->CurrentLanguage(), language == 1 ? "AR" : "EN");
        ExpectHudLevelNumber(4);
        bool arabic = Hud()->levelText->GetText().find("المرحلة") != std::string::npos;
        EXPECT_EQ(arabic, language == 1);
    }

    // The shop: buy the cheapest cash item the player can pay for, which is then worn; the runner wears
    // it from the next level start.
    TapNamed(Hud()->GetSceneObject(), "ShopButton");
    ASSERT_TRUE(Until([] {
        return Home() && Home()->GetState() == HomeView::State::SHOP && UIManager::Instance()->IsReady();
    }));
    auto* panel = Home()->itemPanel->GetComponentInChildren<Shop::ShopCategoryPanel>();
    ASSERT_TRUE(panel);
    Shop::ShopItemButton* tile = nullptr;
    for (size_t tab = 0; tab < Home()->tabs.size() && !tile; ++tab) {
        Tap(Home()->tabs[tab].button.Get());
        Until([] { return false; }, nullptr, 20);
        for (auto& h : panel->itemButtons) {
            const GeneralGame::ShopItemData* item = h.Get() ? h->GetData() : nullptr;
            if (item && item->currency == "cash" && item->cost > 0 && item->cost <= Data()->GetCashAmount() &&
                !Data()->HasShopItem(item) && (!tile || item->cost < tile->GetData()->cost))
                tile = h.Get();
        }
    }
    ASSERT_TRUE(tile) << "no cash item affordable with " << Data()->GetCashAmount();
    const GeneralGame::ShopItemData* bought = tile->GetData();
    int cashBefore = Data()->GetCashAmount();
    Tap(tile->button.Get());
    Until([] { return false; }, nullptr, 20);
    Tap(panel->buyButton->button.Get());
    ASSERT_TRUE(Until([&] { return Data()->HasShopItem(bought); }));
    EXPECT_EQ(Data()->GetCashAmount(), cashBefore - bought->cost);
    EXPECT_EQ(Data()->GetShopActiveItem(bought->category->name), bought);
    Until([] { return false; }, nullptr, 20);
    ExpectCashShownIsSaved();
    TapNamed(Home()->GetSceneObject(), "BackButton");
    ASSERT_TRUE(Until([] { return Playing() && Runner() && Runner()->shopCharacter.Get(); }));
    EXPECT_EQ(LevelName(), lost);            // closing the shop plays the level it was opened from
    Until([] { return false; }, nullptr, 3); // the model dresses on its first frame
    auto active = [](const char* category) { return Heel::HeelGameData::GetShopActiveItem(category); };
    std::string shoe = Heel::HeelGameData::ShoeTemplatePath(*active(Heel::HeelGameData::HEEL));
    shoe = shoe.substr(shoe.rfind('/') + 1);
    EXPECT_EQ(TestSupport::WornBy(*Runner()),
              TestSupport::WornFromArt(*runtime, active(Heel::HeelGameData::SKIN)->assetPath,
                                       active(Heel::HeelGameData::OUTFIT)->assetPath, shoe));
    EXPECT_EQ(active(bought->category->name.c_str())->name, bought->name);

    // The rest of the levels, one after another.
    for (int place = 4; place < levelCount; ++place) {
        WinAndTakeReward(false);
        ExpectHudLevelNumber(place + 1);
        ExpectCashShownIsSaved();
    }
    // The last one: the mode has no level left, so the game goes on to the next mode's first level.
    std::string last = LevelName();
    ASSERT_TRUE(Until([] { return Home() && Home()->GetState() == HomeView::State::RESULT; }, steerer.get()));
    WatchGiftMeter();
    ASSERT_TRUE(Until([] { return Playing(); }, nullptr, 60 * 30));
    EXPECT_NE(LevelName(), last);
    EXPECT_EQ(Data()->GetCurrentModeIndex(), 1);
    ExpectHudLevelNumber(1);
    ExpectCashShownIsSaved();

    // The save files hold what was played and paid.
    std::set<Quenmar::LevelHash> played = PlayedInSave();
    EXPECT_EQ(int(played.size()), levelCount);
    for (int id : *order)
        EXPECT_TRUE(played.count(
            Quenmar::LevelHash::Of(Quenmar::GameApplication::Instance()->GetLevelList()->at(size_t(id)))));
    EXPECT_EQ(CashInSave(), Data()->GetCashAmount());
    EXPECT_GE(giftsGiven, 1);     // the run is long enough to fill the gift meter
    runtime->Frame(1.0f / 60.0f); // the stored settings are written at the end of a frame
    EXPECT_EQ(Engine::Settings((data / "settings.json").string()).GetInt(GiftMeter::SAVE_KEY, -1), giftMeter);
    EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}
