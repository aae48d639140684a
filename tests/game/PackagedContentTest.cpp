// The packaged game data as shipped: catalogue, modes, level collection and default configuration agree.
#include "engine/data/Ini.h"
#include "engine/data/Json.h"
#include "game/ShopCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string instead of
// an error, so callers find a missing file through a failed parse or an emptiness check.
std::string Content(const std::string& path) {
    std::ifstream in(std::string(TALL_TEST_CONTENT_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(PackagedContent, EveryCategoryHasAFreeStartItemAndAMixOfCurrencies) {
    GeneralGame::ShopCatalogue catalogue;
    catalogue.Build(Content("Data/shop_categories.txt"), Content("Data/shop_items.txt"));
    for (const char* name : {"skin", "heel", "outfit", "skate"}) {
        const GeneralGame::ShopCategoryData* category = catalogue.FindShopCategoryData(name);
        // ASSERT rather than EXPECT, since the next line goes through the pointer and a missing
        // category has to end the test here.
        ASSERT_TRUE(category) << name;
        EXPECT_TRUE(category->canChange) << name;
        const auto* items = catalogue.GetShopItemList(name);
        ASSERT_TRUE(items) << name;
        EXPECT_GE(items->size(), 8u) << name;
        EXPECT_LE(items->size(), 12u) << name;
        const GeneralGame::ShopItemData* start = catalogue.FindStartShopItem(name);
        ASSERT_TRUE(start) << name;
        EXPECT_EQ(start->cost, 0) << name;
        std::set<std::string> currencies;
        for (const auto* item : *items) {
            currencies.insert(item->currency);
            // The start item is left out because it must cost 0; another cash item at 0 would be a
            // second free one. Prices of gift and video items are not checked.
            if (item->currency == "cash" && item != start) {
                EXPECT_GT(item->cost, 0) << item->name;
            }
        }
        // Set equality works both ways: a category lacking one of the three currencies fails, and
        // so does a misspelt fourth.
        EXPECT_EQ(currencies, (std::set<std::string>{"cash", "gift", "video"})) << name;
    }
}

TEST(PackagedContent, TheDefaultConfigurationCoversEveryModeWithPackagedLevels) {
    auto modes = Engine::ParseIni(Content("Data/mode_data.txt"), Engine::IniSyntax{"#", "{", "}", "="});
    ASSERT_TRUE(modes.Ok()) << modes.Error();
    ASSERT_GE(modes.Value().sections.size(), 2u);
    EXPECT_EQ(modes.Value().sections[0].name, "heels");
    // The default of -1 makes a missing id fail. With 0 as the default, a "heels" section without
    // an id would pass.
    EXPECT_EQ(modes.Value().sections[0].GetInt("id", -1), 0);
    EXPECT_EQ(modes.Value().sections[1].name, "surf");
    EXPECT_EQ(modes.Value().sections[1].GetInt("id", -1), 1);
    int total = 0;
    for (const auto& section : modes.Value().sections)
        total += section.GetInt("levels", 0);

    auto config = Engine::ParseJson(Content("config.bin"));
    ASSERT_TRUE(config.Ok()) << config.Error();
    const auto& levels = config.Value()["levelsData"];
    // The modes share one flat list, so its length must equal the sum of their counts: modes of 3
    // and 5 levels need exactly 8 names.
    EXPECT_EQ(int(levels.size()), total);

    auto collection = Engine::ParseJson(Content("LevelCollection.json"));
    ASSERT_TRUE(collection.Ok());
    // The check runs one way: each configured level must be in the collection, while the
    // collection may hold levels that no mode uses.
    std::set<std::string> packaged;
    for (const auto& item : collection.Value()["items"])
        packaged.insert(item["name"].get<std::string>());
    for (const auto& level : levels)
        EXPECT_TRUE(packaged.count(level.get<std::string>())) << level;
}

TEST(PackagedContent, TheRunnerModePlaysTheRunnerLevelsInTheirOrder) {
    // The heels mode takes the first slice of the configured list; it must be the runner's own list.
    auto modes = Engine::ParseIni(Content("Data/mode_data.txt"), Engine::IniSyntax{"#", "{", "}", "="});
    ASSERT_TRUE(modes.Ok()) << modes.Error();
    int count = modes.Value().sections[0].GetInt("levels", 0);
    auto config = Engine::ParseJson(Content("config.bin"));
    auto runner = Engine::ParseJson(Content("Heel/levels.json"));
    auto collection = Engine::ParseJson(Content("LevelCollection.json"));
    ASSERT_TRUE(config.Ok() && runner.Ok() && collection.Ok());
    std::vector<std::string> configured, authored;
    // The second bound keeps the index inside the list when the mode claims more levels than are
    // configured; the comparison below then sees a shorter vector.
    for (int i = 0; i < count && i < int(config.Value()["levelsData"].size()); ++i)
        configured.push_back(config.Value()["levelsData"][size_t(i)].get<std::string>());
    for (const auto& level : runner.Value()["levels"])
        authored.push_back(level["name"].get<std::string>());
    // Vector equality covers length and order, so swapping two levels in either file fails.
    EXPECT_EQ(configured, authored);
    for (const auto& item : collection.Value()["items"]) {
        // A level without its own "scene" uses its name as the scene file. The name is read in
        // both cases, so each item needs one.
        std::string scene = item.value("scene", item["name"].get<std::string>());
        EXPECT_FALSE(Content("Scenes/" + scene + ".json").empty()) << scene;
    }
}

TEST(PackagedContent, TheKeysFileHoldsOnlyStrings) {
    auto keys = Engine::ParseJson(Content("quenmar-keys.json"));
    ASSERT_TRUE(keys.Ok());
    // Looks at the top level only, so a nested object counts as a value that is not a string.
    for (auto it = keys.Value().begin(); it != keys.Value().end(); ++it)
        EXPECT_TRUE(it->is_string()) << it.key();
}
