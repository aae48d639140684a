// The game data singleton in a running runtime: level orders per mode, selection and completion, the
// configuration, the save file "shop.bin", cash saving, the shop rules and the two draws.
#include "support/quenmar/QuenmarFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "game/ShopSaveFile.h"
#include "quenmar/utilities/OfflineData.h"
#include "ui/UIManager.h"

using namespace GeneralGame;
using Engine::Canvas;
using Engine::RectTransform;
using Engine::SceneObject;
using Quenmar::GameApplication;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

namespace {

// Only skin and badge are known categories. The items below also use hat, which has no section
// here.
const char* CATEGORIES = R"(# categories
{skin}
canChange = 1
text = UI_SKIN

{badge}
canChange = 0
text = UI_BADGE
)";

// The first section uses CRLF line ends and leaves out some of the spaces around "=", while the
// rest use plain LF, so every test that loads the shop also exercises both forms. hat_orphan
// belongs to no known category and must stay out of the draws.
const char* ITEMS = "{skin_a}\r\ncategory=skin\r\ncurrency = cash\r\ncost = 0\r\nisStartItem = 1\r\n\r\n"
                    "{skin_b}\ncategory = skin\ncurrency = cash\ncost = 300\nisStartItem = 1\n"
                    "# a comment between sections\n"
                    "{skin_gift}\ncategory = skin\ncurrency = gift\ncost = 0\n"
                    "{skin_video}\ncategory = skin\ncurrency = video\ncost = 0\n"
                    "{badge_x}\ncategory = badge\ncurrency = cash\ncost = 10\nisStartItem = 1\n"
                    "{hat_orphan}\ncategory = hat\ncurrency = cash\ncost = 5\n";

// Every test gets fresh content and an application core, but no game system. A test can therefore
// put a save file in place or replace content before it calls Start(), which is when they are
// read.
class GameData : public QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        RegisterGameTypes(rt().GetRegistry());
        WriteContent("Data/shop_categories.txt", CATEGORIES);
        WriteContent("Data/shop_items.txt", ITEMS);
        // The modes ask for 3 and 4 levels, 7 in all. Most tests supply fewer, so the second mode
        // comes up short.
        WriteContent("Data/mode_data.txt", "{heels}\nid = 0\nlevels = 3\n{surf}\nid = 1\nlevels = 4\n");
        // The asset's 50 differs from a new player's 0, so the cash tests can tell which of the
        // two a start ended up with.
        WriteContent("Data/PlayerData.json", R"({"type": "GeneralGame.PlayerData", "totalCash": 50})");
        std::string items;
        for (const char* name : {"L0", "L1", "L2", "L3", "L4", "A", "B", "C", "D", "E", "F"})
            items += std::string(items.empty() ? "" : ",") + "{\"name\": \"" + name + "\", \"scene\": \"" +
                     name + "\"}";
        WriteContent("LevelCollection.json",
                     "{\"type\": \"GeneralGame.LevelCollection\", \"items\": [" + items + "]}");
        app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
    }
    // Init() is called by hand, without stepping a frame, so its results can be checked on the
    // next line.
    GameSystem* Start() {
        gs = rt().CreateObject("GameSystem")->AddComponent<GameSystem>();
        gs->Init();
        return gs;
    }
    // The application core's list with some levels played, then the game's orders built from it.
    void Levels(std::vector<std::string> list, std::initializer_list<const char*> played) {
        // The order matters: the plays are recorded after the core has its list and before the
        // game sorts it, because completed levels are put first while the orders are being built.
        app->GenerateLevelList(list);
        for (const char* name : played)
            app->SaveLevel(name);
        gs->GenerateLevelList(app->GetLevelList());
    }
    std::string Saved() const { return ReadData(ShopSaveFile::FILE_NAME); }

    GameApplication* app = nullptr;
    GameSystem* gs = nullptr;
};

// Two levels short of the seven that the modes ask for: heels gets L0 to L2, surf only L3 and L4.
const std::vector<std::string> FIVE{"L0", "L1", "L2", "L3", "L4"};

} // namespace

TEST_F(GameData, ModesTakeConsecutiveSlicesWithCompletedLevelsFirst) {
    Start();
    Levels(FIVE, {"L0", "L2"});
    ASSERT_EQ(gs->ModesCount(), 2);
    ASSERT_TRUE(gs->GetLevelOrder(0) && gs->GetLevelOrder(1));
    EXPECT_EQ(gs->GetMode(1)->Name, "surf");
    // L0 and L2 were played, so indices 0 and 2 move ahead of the unplayed 1. The values are
    // positions in the core's list, not in the mode.
    EXPECT_EQ(*gs->GetLevelOrder(0), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(*gs->GetLevelOrder(1), (std::vector<int>{3, 4})); // indices 5 and 6 do not exist
    EXPECT_EQ(gs->GetCompletedLevelsInMode(0), 2);
    EXPECT_EQ(gs->GetCompletedLevelList(), (std::vector<std::string>{"L0", "L2"}));
    ASSERT_TRUE(gs->SelectNextUnplayedLevel(0));
    EXPECT_EQ(app->GetLevelName(), "L1");
    // The index counts within the mode's order: {0, 2, 1} holds L1 at position 2, although L1 is
    // at 1 in the core's list.
    EXPECT_EQ(app->GetLevelIndex(), 2);
    EXPECT_EQ(gs->GetLevelNumber(), 3);
    EXPECT_FALSE(gs->IsCompleteMode(0));
    // This win makes 3 of 3 in the mode. It is also passed on to the application core, as the last
    // check of the test shows.
    gs->CompletedLevel();
    EXPECT_TRUE(gs->IsCompleteMode(0));
    EXPECT_FALSE(gs->SelectNextUnplayedLevel(0)); // complete: the selection stays
    EXPECT_EQ(app->GetLevelName(), "L1");
    EXPECT_TRUE(app->PlayedLevel("L1"));
}

TEST_F(GameData, SelectionAndCompletionStayInsideTheOrders) {
    Start();
    LogCapture logs;
    EXPECT_FALSE(gs->SelectNextUnplayedLevel(0)); // no orders built yet
    EXPECT_FALSE(gs->NextLevel());
    gs->CompletedLevel(); // currentMode -1: recorded without a mode count
    EXPECT_EQ(gs->GetCompletedLevelsInMode(-1), 0);
    gs->GenerateLevelList(nullptr);
    EXPECT_TRUE(logs.Contains("Something Wrong with the Level List. Please check again"));
    Levels(FIVE, {});
    struct Case {
        int mode, index;
    } refused[] = {{-1, 0}, {0, -1}, {0, 3}, {1, 2}, {2, 0}, {INT32_MAX, 0}, {0, INT32_MAX}};
    // The refused pairs sit just outside the orders, which hold 3 and 2 levels: {0, 3} and {1, 2}
    // are one past the end and {2, 0} names a third mode. INT32_MAX catches a bounds check that
    // adds to the index and overflows.
    for (const Case& c : refused)
        EXPECT_FALSE(gs->SelectLevel(c.mode, c.index)) << c.mode << "," << c.index;
    // A refused selection must leave no trace, so the mode is still the -1 it had before any level
    // was selected.
    EXPECT_EQ(gs->GetCurrentModeIndex(), -1);
    EXPECT_FALSE(gs->SelectNextUnplayedLevel(7));
    EXPECT_FALSE(gs->IsCompleteMode(-1));
    EXPECT_EQ(gs->GetMode(-1), nullptr);
    EXPECT_EQ(gs->GetMode(2), nullptr);
    ASSERT_TRUE(gs->SelectLevel(1, 1));
    EXPECT_EQ(app->GetLevelName(), "L4");
    // L4 is the last level of its mode. NextLevel() does not wrap around or move to the other
    // mode, though levels there are unplayed.
    EXPECT_FALSE(gs->NextLevel());
}

TEST_F(GameData, AReplayedWinDoesNotRaiseTheCount) {
    Start();
    Levels(FIVE, {});
    ASSERT_TRUE(gs->SelectLevel(0, 0));
    gs->CompletedLevel();
    // The second call stands for winning the same level again; counting calls instead of distinct
    // levels would give 2.
    gs->CompletedLevel();
    EXPECT_EQ(gs->GetCompletedLevelsInMode(0), 1);
}

TEST_F(GameData, NoModesMeansNoOrders) {
    WriteContent("Data/mode_data.txt", "# nothing here\n");
    Start();
    LogCapture logs;
    Levels(FIVE, {});
    EXPECT_TRUE(logs.Contains("Something Wrong. Please check if InitModeData success or not!"));
    EXPECT_EQ(gs->GetLevelOrder(0), nullptr);
}

TEST_F(GameData, ConfigurationSetsThresholdsAndKeepsTheMultiplierInvariant) {
    Start();
    app->GenerateLevelList(FIVE);
    gs->OnGameConfigLoaded(R"({"rateLevel": 9, "pushNotificationMinLevel": 4, "showCrossPromote": true,
        "discordLink": "https://discord.gg/x", "gameParams": {"levelCash": 50, "multiplier": 4, "superMultiplier": 3}})");
    EXPECT_EQ(gs->RateLevel, 9);
    EXPECT_EQ(gs->PushNotificationMinLevel, 4);
    EXPECT_TRUE(gs->ShowCrossPromote);
    EXPECT_EQ(gs->discordLink, "https://discord.gg/x");
    // The super multiplier must stay above the multiplier: 3 is not above 4, so it is raised to 4
    // + 1 = 5.
    EXPECT_EQ(gs->gameParameters->SuperMultiplier(), 5);
    EXPECT_EQ(gs->gameParameters->LevelCash(), 50);
    // The test never builds the orders itself; they must exist once the core has its list and the
    // configuration has been loaded.
    ASSERT_TRUE(gs->GetLevelOrder(0));

    GameParameters edge;
    // With the multiplier at INT32_MAX, adding one would overflow, so the super multiplier stops
    // at the same value. This is the one case where the two may be equal.
    edge.SetGameData({1, 1, INT32_MAX, 0, 0});
    EXPECT_EQ(edge.SuperMultiplier(), INT32_MAX);
}

TEST_F(GameData, AllZeroParametersFillOnlyAnAllZeroAsset) {
    Start();
    // One non-zero field is enough to make the asset count as filled in: the zeros from the
    // configuration do not replace the 7, and the multiplier gets no default.
    gs->gameParameters->data = {7, 0, 0, 0, 0};
    gs->OnGameConfigLoaded(R"({"gameParams": {"levelCash": 0, "shopVideoCash": 0}})");
    EXPECT_EQ(gs->gameParameters->LevelCash(), 7);
    EXPECT_EQ(gs->gameParameters->Multiplier(), 0);
    // Now both sides are zero, so the built-in defaults apply.
    gs->gameParameters->data = {};
    gs->OnGameConfigLoaded("{}");
    const GameParam& p = gs->gameParameters->data;
    EXPECT_EQ(std::vector<int>(
                  {p.levelCash, p.shopVideoCash, p.multiplier, p.superMultiplier, p.giftProgressLevelInc}),
              std::vector<int>({100, 200, 2, 3, 0}));
}

TEST_F(GameData, UnreadableOrLateConfigurationsAreIgnored) {
    Start();
    LogCapture logs;
    // The first text is cut off and cannot be parsed at all. The second parses but has wrong
    // types, and both of its fields are reported, so one bad field does not stop the reading of
    // the next.
    gs->OnGameConfigLoaded("{\"rateLevel\": ");
    gs->OnGameConfigLoaded(R"({"rateLevel": "soon", "gameParams": [1]})");
    EXPECT_EQ(gs->RateLevel, 5);
    EXPECT_TRUE(logs.Contains("\"rateLevel\" is not a 32-bit integer"));
    EXPECT_TRUE(logs.Contains("\"gameParams\" is not an object"));
}

TEST_F(GameData, ASaveFileRestoresCashAndOwnedItemsByDigest) {
    // The save holds digests of item names, not the names, so ownership is restored by matching
    // them against the catalogue.
    WriteData("shop.bin", ShopSaveFile::Encode(720, {DataHash::Of("skin_b")}));
    Start();
    EXPECT_EQ(gs->GetCashAmount(), 720);
    EXPECT_TRUE(gs->HasShopItem(gs->FindShopItemData("skin_b")));
    for (const ShopItemData* item : gs->GetCatalogue().UnownedItems())
        EXPECT_NE(item->name, "skin_b");
    // Restoring is not a change: otherwise the next check would rewrite a file that was just read.
    EXPECT_FALSE(gs->IsDirty());
}

TEST_F(GameData, SavedCashIsRestoredAsItWasAndBadCashLeftOut) {
    // Cash that is missing or refused leaves the asset's 50, while a saved 0 replaces it, so the
    // two must not be confused. The raw byte strings need an explicit length because they contain
    // zero bytes, at which a plain C string would end.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        int cash;
        bool error;
    } cases[] = {
        {"no file: a new player", std::nullopt, 0, false},
        {"version 0 keeps the asset's cash", std::string("\0\0", 2), 50, false},
        {"a saved 0 is 0", ShopSaveFile::Encode(0, {}), 0, false},
        {"negative cash is refused", ShopSaveFile::Encode(-40, {}), 50, true},
        {"cut before the cash", std::string("\1\0\5", 3), 50, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(DataFile("shop.bin"));
        if (c.file) WriteData("shop.bin", *c.file);
        if (gs) rt().DestroyImmediate(&gs->GetSceneObject());
        gs = nullptr;
        // Runs after the old game system is destroyed, so that nothing still holds its resources.
        // A player data object left in the cache would carry the previous case's cash into this
        // one.
        rt().GetResources().ReleaseUnused();
        LogCapture logs;
        Start();
        EXPECT_EQ(gs->GetCashAmount(), c.cash) << c.what;
        EXPECT_EQ(logs.Contains("[Exception Catched]"), c.error) << c.what;
        // Fails only when the case had no file and one exists now: starting up must not create a
        // save.
        EXPECT_FALSE(std::filesystem::exists(DataFile("shop.bin")) && !c.file) << c.what;
    }
}

TEST_F(GameData, ADamagedSaveIsKeptAsideAndNotWrittenOverUntilSomethingChanges) {
    std::string full = ShopSaveFile::Encode(900, {DataHash::Of("skin_b"), DataHash::Of("skin_gift")});
    // The cut falls in the last digest, so the cash and the first digest are still readable and
    // are kept: 900 and one owned item.
    std::string cut = full.substr(0, full.size() - 4);
    WriteData("shop.bin", cut);
    LogCapture logs;
    Start();
    EXPECT_TRUE(logs.Contains("[Exception Catched]"));
    EXPECT_EQ(gs->GetCashAmount(), 900);
    EXPECT_EQ(gs->GetOwnedItems().size(), 1u);
    EXPECT_EQ(ReadData("shop.bin.damaged"), cut);
    gs->CheckSaveData();
    // The damaged bytes are still in place as well as in the ".damaged" file, so they were copied,
    // not moved.
    EXPECT_EQ(Saved(), cut);
    // The first real change replaces the damaged file with a complete one: 900 + 10 and the one
    // item that survived.
    gs->AddCash(10, true);
    EXPECT_EQ(Saved(), ShopSaveFile::Encode(910, gs->GetOwnedItems()));
}

TEST_F(GameData, CashEarnedInPlayIsSavedOnPauseQuitAndLevelEnd) {
    Start();
    Levels(FIVE, {});
    struct Case {
        const char* what;
        std::function<void()> trigger;
    } cases[] = {
        {"pause", [&] { gs->OnApplicationPause(true); }},
        {"quit", [&] { gs->OnApplicationQuit(); }},
        {"won level", [&] { gs->CompletedLevel(); }},
        {"next level start", [&] { gs->StartLevel(); }},
    };
    int cash = gs->GetCashAmount();
    for (const Case& c : cases) {
        // Goes straight to the player data, as play does, which marks the cash as changed but
        // writes nothing. Only the trigger may save it. The expected total grows by 25 a case, so
        // a stale file from the case before cannot pass.
        gs->playerData->AddCash(25);
        cash += 25;
        EXPECT_TRUE(gs->IsDirty()) << c.what;
        c.trigger();
        EXPECT_FALSE(gs->IsDirty()) << c.what;
        EXPECT_EQ(ShopSaveFile::Decode(Saved()).cash, cash) << c.what;
    }
    // With the file gone, any needless write would show up as a new one. Pause(false) is the
    // return from a pause.
    std::filesystem::remove(DataFile("shop.bin"));
    gs->OnApplicationPause(false);
    gs->CheckSaveData(); // nothing changed: nothing written
    EXPECT_FALSE(std::filesystem::exists(DataFile("shop.bin")));
}

TEST_F(GameData, CashNeverGoesBelowZero) {
    Start();
    gs->playerData->SetCash(300);
    // 300 - 500 would be -200 and is held at 0. The second half checks the other end, where the
    // sum would overflow and is held at INT32_MAX.
    gs->AddCash(-500, false);
    EXPECT_EQ(gs->GetCashAmount(), 0);
    gs->playerData->SetCash(INT32_MAX - 1);
    gs->AddCash(10, false);
    EXPECT_EQ(gs->GetCashAmount(), INT32_MAX);
}

TEST_F(GameData, BuyingRecordsOwnershipOnceAndSavesCashWithIt) {
    Start();
    gs->playerData->SetCash(1000);
    const ShopItemData* item = gs->FindShopItemData("skin_b");
    // The caller pays first, without saving, and the purchase then writes cash and ownership
    // together. The file thus never shows the money gone without the item: 1000 - 300 = 700 with
    // skin_b.
    gs->AddCash(-item->cost, false);
    ASSERT_TRUE(gs->SaveShopItemData(item, true));
    EXPECT_EQ(Saved(), ShopSaveFile::Encode(700, {item->GetHash()}));
    std::filesystem::remove(DataFile("shop.bin"));
    // Buying an owned item again returns false and writes nothing. It does not give cash back, so
    // a caller must check ownership before it charges.
    EXPECT_FALSE(gs->SaveShopItemData(item, true));
    EXPECT_FALSE(std::filesystem::exists(DataFile("shop.bin")));
    EXPECT_FALSE(gs->SaveShopItemData(nullptr, true));
}

TEST_F(GameData, RandomDrawsSkipOwnedItemsAndGiftsAreGifts) {
    WriteData("shop.bin", ShopSaveFile::Encode(0, {DataHash::Of("skin_a"), DataHash::Of("skin_b"),
                                                   DataHash::Of("skin_video"), DataHash::Of("badge_x")}));
    Start();
    // skin_gift is the only item left that can be drawn, since hat_orphan has no category. A draw
    // does not grant the item, so it can come up 20 times; the repeats guard against a lucky pick.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(gs->GetRandomUnownedItem()->name, "skin_gift");
        EXPECT_EQ(gs->GetRandomGiftItem()->name, "skin_gift");
    }
    gs->SaveShopItemData(gs->FindShopItemData("skin_gift"), false);
    EXPECT_FALSE(gs->HasUnownedItem());
    EXPECT_EQ(gs->GetRandomUnownedItem(), nullptr);
    EXPECT_EQ(gs->GetRandomGiftItem(), nullptr);
}

TEST_F(GameData, TheSuperMultiplierBagGivesThreeInEveryTen) {
    Start();
    std::vector<bool> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(gs->HasSuperMultiplier());
    // The first bag is not shuffled: its three hits come first, so a new player gets them at once.
    EXPECT_EQ(first, (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
    // The ten draws above emptied the first bag, so each pass here covers exactly one bag. The
    // order inside it is random and only the count is fixed.
    for (int pass = 0; pass < 5; ++pass) {
        int hits = 0;
        for (int i = 0; i < 10; ++i)
            hits += gs->HasSuperMultiplier();
        EXPECT_EQ(hits, 3);
    }
}

TEST_F(GameData, TheBackgroundBagHonoursDistinctExclusions) {
    Start();
    // The backgrounds are 0 to 6. The repeated 2 counts once and 40 and -3 are out of range, which
    // leaves five: 0, 1, 3, 4 and 6.
    gs->SetSensitiveBG({2, 2, 5, 40, -3});
    EXPECT_TRUE(gs->IsSensitiveBG(2));
    EXPECT_TRUE(gs->IsSensitiveBG(5));
    // 40 % 32 is 8, the bit that 40 would set if it wrapped around in a 32-bit mask.
    EXPECT_FALSE(gs->IsSensitiveBG(40 % 32));
    std::multiset<int> drawn;
    for (int i = 0; i < 10; ++i)
        drawn.insert(gs->GetNextRandomBG()); // two passes over five
    EXPECT_EQ(drawn, (std::multiset<int>{0, 0, 1, 1, 3, 3, 4, 4, 6, 6}));
    gs->SetSensitiveBG({0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(gs->GetNextRandomBG(), GameSystem::NO_BACKGROUND);
    gs->SetSensitiveBG({}); // ignored
    // An empty list does not clear the exclusions, so all seven are still in force.
    EXPECT_EQ(gs->GetNextRandomBG(), GameSystem::NO_BACKGROUND);
}

TEST_F(GameData, LevelDataComesFromTheCollection) {
    WriteContent("Levels/one.txt", "1 2 3");
    WriteContent("LevelCollection.json", R"({"type": "GeneralGame.LevelCollection", "items": [
        {"name": "One", "scene": "SceneOne", "data": "Levels/one"}, {"name": "Two", "scene": "SceneTwo"},
        {"name": "One", "scene": "SceneOneAgain", "data": "Levels/one"}]})");
    Start();
    std::string scene;
    std::shared_ptr<const Engine::TextResource> data;
    gs->GetLevelData("One", scene, data);
    // When a name occurs twice the later entry wins, though GetNames() lists it once, at its first
    // place.
    EXPECT_EQ(scene, "SceneOneAgain");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetText(), "1 2 3");
    // An unknown name is taken as the scene's own name. The data pointer still holds the text of
    // "One" here, so it must be cleared, not just left alone.
    gs->GetLevelData("Three", scene, data);
    EXPECT_EQ(scene, "Three");
    EXPECT_FALSE(data);
    EXPECT_EQ(gs->levelCollection->GetNames(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(GameData, TheRatingPromptIsShownOncePerInstallAndRememberedOnlyWhenShown) {
    Start();
    Levels({"A", "B", "C", "D", "E", "F"}, {});
    gs->RateLevel = 5;
    SceneObject* uiObject = rt().CreateObject("UI");
    uiObject->AddComponent<RectTransform>();
    uiObject->AddComponent<Canvas>();
    UIManager* ui = uiObject->AddComponent<UIManager>();
    ASSERT_TRUE(gs->SelectLevel(0, 2));
    // Mode 0 at index 2 is C, third in the list and below the rating level of 5.
    gs->CheckShowRating();
    EXPECT_FALSE(Quenmar::OfflineData::GetBool(GameSystem::HAS_SHOW_RATE));
    // At the rating level, but the prompt's screen is missing: nothing was shown, nothing is stored.
    ASSERT_TRUE(gs->SelectLevel(1, 1)); // list position 5
    // If the flag were stored on this failed attempt, the player would never see the prompt.
    gs->CheckShowRating();
    EXPECT_FALSE(Quenmar::OfflineData::GetBool(GameSystem::HAS_SHOW_RATE));
    EXPECT_EQ(ui->GetViewCount(UILayer::OVERLAY), 0);
    // With the screen it shows once and is remembered.
    WriteContent(
        "UI/Views/RateView.json",
        R"({"name": "RateView", "components": [{"type": "Engine.RectTransform"}, {"type": "UIView"}]})");
    gs->CheckShowRating();
    EXPECT_EQ(ui->GetViewCount(UILayer::OVERLAY), 1);
    EXPECT_TRUE(Quenmar::OfflineData::GetBool(GameSystem::HAS_SHOW_RATE));
    // The level still qualifies, so only the stored flag keeps a second prompt away.
    gs->CheckShowRating();
    EXPECT_EQ(ui->GetViewCount(UILayer::OVERLAY), 1);
}

TEST_F(GameData, HapticsReachThePlatformAdapter) {
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::ImpactHeavy);
    // The platform adapter used in tests records each request, so the call can be checked without
    // a device.
    EXPECT_EQ(GameApplication::GetImpl()->GetHaptics(),
              (std::vector<UIFeedbackType>{UIFeedbackType::ImpactHeavy}));
}
