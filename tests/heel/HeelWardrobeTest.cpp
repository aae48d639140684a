// The runner dresses from the game data's shop: the items the player bought and equipped, and the start
// item of a category whose choice has no art (logged), at the start of a real runner level.
#include "support/engine/RuntimeFixture.h"
#include "support/heel/Wardrobe.h"

#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"

#include <gtest/gtest.h>

namespace {

using GeneralGame::GameSystem;
using TestSupport::Worn;

// Gives each test a real game runtime with its own data directory. BuyAndEquip and StartLevel both
// need GameSystem::Init to have run, and purchases must come before StartLevel, because the model
// dresses during the frames run there. SetUp and TearDown may be called repeatedly within one
// test.
class HeelWardrobe : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Within one process the
        // path repeats, so TearDown has to delete it before the next SetUp.
        data = std::filesystem::temp_directory_path() / ("tall-wardrobe-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        Engine::RuntimeConfig config;
        config.contentDir = TALL_TEST_CONTENT_DIR;
        config.dataDir = data.string();
        runtime = std::make_unique<Engine::Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
        runtime->AddSystem(std::make_unique<Engine::PhysicsSystem>());
        Engine::TweenSystem::Get();
        Heel::HeelGameData::ResetLocalState();
        runtime->CreateScene("Game");
        game = runtime->CreateObject("Game")->AddComponent<Game>();
    }
    void TearDown() override {
        // The runtime goes before its data directory, so nothing that lives in it can still use
        // the files being removed.
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
        std::filesystem::remove_all(data);
    }
    // Buys and equips an item the way the shop screen does.
    void BuyAndEquip(const std::string& name) {
        GameSystem* gs = GameSystem::Instance();
        const GeneralGame::ShopItemData* item = gs->FindShopItemData(name);
        ASSERT_TRUE(item) << name;
        // Adding the cost and taking it off again leaves the balance where it was, so the purchase
        // never depends on the starting cash.
        gs->AddCash(item->cost, false);
        gs->AddCash(-item->cost, false);
        ASSERT_TRUE(gs->SaveShopItemData(item, true));
        gs->SaveShopActiveItem(item);
    }
    // Loads and begins the first runner level as the game does; the runner's model dresses on its first
    // frame.
    Heel::Character* StartLevel() {
        Engine::Scene* scene = runtime->LoadSceneNow("Heel01");
        auto* level = runtime->FindObjectOfType<Heel::Level>();
        // Null tells the caller that the scene or its level did not load; the tests assert on it
        // before looking at her clothes.
        if (!scene || !level) return nullptr;
        runtime->SetActiveScene(scene);
        game->InitLevel(level, false);
        game->state = Game::State::RUN;
        for (int i = 0; i < 3; ++i)
            runtime->Frame(1.0f / 60.0f);
        return level->character.Get();
    }
    // Skin and outfit are completed to content paths here, while the shoe is passed on as its bare
    // name.
    Worn Art(const char* skin, const char* outfit, const char* shoe) {
        return TestSupport::WornFromArt(*runtime, std::string("Heel/Models/Skins/") + skin,
                                        std::string("Heel/Models/Outfits/") + outfit, shoe);
    }

    std::filesystem::path data;
    std::unique_ptr<Engine::Runtime> runtime;
    Game* game = nullptr;
};

struct WardrobeCase {
    const char* what;
    const char* storedSkin; // a stored choice from an earlier run, or null
    const char* brokenItem; // a bought item whose art is missing, or null
    const char* brokenPath;
    const char *skin, *outfit, *shoe; // the art worn
};

TEST_F(HeelWardrobe, TheRunnerWearsTheEquippedItemsOrTheStartItemOfACategoryWithoutArt) {
    const WardrobeCase cases[] = {
        {"equipped", nullptr, nullptr, nullptr, "Skin02", "Outfit02", "Shoe02"},
        {"skin without a model", nullptr, "skin_ballerina", "Heel/Models/Skins/Gone", "Skin01", "Outfit02",
         "Shoe02"},
        {"outfit without art", nullptr, "outfit_summer_dress", "Heel/Models/Outfits/Gone", "Skin02",
         "Outfit01", "Shoe02"},
        {"heel without a shoe", nullptr, "heel_gold_stilettos", "Heel/Models/Heels/Heel99", "Skin02",
         "Outfit02", "Shoe01"},
    };
    for (const WardrobeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already been set up once when the loop starts. Rebuilding it for each
        // case keeps the purchases and the broken path of one case out of the next.
        TearDown();
        SetUp();
        TestSupport::LogCapture logs;
        GameSystem::Instance()->Init();
        for (const char* name : {"skin_ballerina", "heel_gold_stilettos", "outfit_summer_dress"})
            BuyAndEquip(name);
        // The path is broken only after the purchase, so the item stays owned and equipped and
        // just its art is missing.
        if (c.brokenItem) GameSystem::Instance()->FindShopItemData(c.brokenItem)->assetPath = c.brokenPath;
        Heel::Character* runner = StartLevel();
        ASSERT_TRUE(runner);
        EXPECT_EQ(TestSupport::WornBy(*runner), Art(c.skin, c.outfit, c.shoe));
        if (c.brokenItem) {
            EXPECT_FALSE(logs.errors.empty()) << "the missing art is reported";
        } else {
            // The message is evaluated only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
        }
    }
}

// The choices are written before Init, as if left by an earlier run. The unknown skin gives
// Skin01, the outfit still in the catalogue gives Outfit02, and the shoe, for which nothing was
// stored, gives Shoe01.
TEST_F(HeelWardrobe, AStoredChoiceTheCatalogueNoLongerHasFallsBackToTheStartSkin) {
    runtime->GetSettings().SetString("shop_active_skin", "skin_retired");
    runtime->GetSettings().SetString("shop_active_outfit", "outfit_summer_dress");
    GameSystem::Instance()->Init();
    Heel::Character* runner = StartLevel();
    ASSERT_TRUE(runner);
    EXPECT_EQ(TestSupport::WornBy(*runner), Art("Skin01", "Outfit02", "Shoe01"));
}

} // namespace
