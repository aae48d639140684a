// The home showroom's surfer: it stands on its cubes in the shop's active items, previews the item the
// shop points at, and every "skate" and "outfit" item of the catalogue has a look it can show.
#include "engine/core/Runtime.h"
#include "heel/BotPlayer.h"
#include "heel/HeelGameData.h"
#include "heel/HomeScene.h"
#include "heel/ShopCharacter.h"
#include "surf/Pickups.h"
#include "surf/PlayerController.h"
#include "surf/ShowroomSurfer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// These tests run the shop's display figure inside a real home scene and read what it wears. A
// fixture builds the scene, hands the figure to it and runs a few frames, so each test starts from
// the active items. Previews then go in through the home scene's display call, with an item to
// show it or null to return to the active ones. The catalogue tests read their items from the
// content's text file, so an item added there is covered without a change here.
const std::string CONTENT = TALL_TEST_CONTENT_DIR;

struct Showroom {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    HomeScene* home = nullptr;
    Surf::ShowroomSurfer* showroom = nullptr;

    Showroom() {
        rt.SetActiveScene(rt.CreateScene("Home"));
        Engine::SceneObject* o = rt.CreateObject("Showroom");
        showroom = o->AddComponent<Surf::ShowroomSurfer>();
        home = rt.CreateObject("Home")->AddComponent<HomeScene>();
        // The figure is handed over before the first frame runs, so the home scene's updates find
        // it in place.
        home->character = showroom;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(1.0f / 60);
    }
    // Reads the look's name from each cube of the pile, so one comparison checks both the number
    // of cubes and what every one shows.
    std::vector<std::string> CubeLooks() {
        std::vector<std::string> out;
        for (auto& h : showroom->surfer->Skates)
            out.push_back(h->GetComponent<Surf::Skate>()->currentSkateName);
        return out;
    }
};

// The catalogue's items of a category: name and asset path.
std::vector<Heel::ShopItemData> CatalogueItems(const std::string& category) {
    std::ifstream in(CONTENT + "/Data/shop_items.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Heel::ShopItemData> out;
    std::string name, line;
    std::string cat, path;
    // An item's fields follow its header, so it can be stored only when the next header or the end
    // of the text comes. The empty name skips the call made at the very first header.
    auto flush = [&] {
        if (!name.empty() && cat == category) out.push_back({name, cat, path, false});
    };
    while (std::getline(text, line)) {
        // A header needs at least one character between the braces. For "{skate_gold}" the closing
        // brace is at index 11, so ten characters from index 1 give the name.
        if (line.size() > 2 && line.front() == '{') {
            flush();
            name = line.substr(1, line.find('}') - 1);
            cat.clear();
            path.clear();
        } else if (line.rfind("category = ", 0) == 0) {
            cat = line.substr(11);
        } else if (line.rfind("prefabPath = ", 0) == 0) {
            path = line.substr(13);
        }
    }
    // No header follows the last item, so without this call it would be dropped.
    flush();
    return out;
}

TEST(SurfShowroom, TheSurferStandsOnItsCubesInTheActiveItems) {
    Showroom s;
    ASSERT_TRUE(s.showroom->surfer.Get());
    // The surfer is the showroom's one figure.
    const auto& figures = s.showroom->GetSceneObject().GetChildren();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures.front().get(), &s.showroom->surfer->GetSceneObject());
    EXPECT_EQ(s.CubeLooks(), std::vector<std::string>(3, "skate_wooden"));
}

TEST(SurfShowroom, APreviewDressesEveryCubeAndTheSameItemKeepsItsCopy) {
    Showroom s;
    Heel::ShopItemData gold{"skate_gold", "skate", "Characters/Skates/gold", false};
    s.home->UpdateCharacterDisplay(&gold);
    EXPECT_EQ(s.CubeLooks(), std::vector<std::string>(3, "skate_gold"));
    Surf::Skate* cube = s.showroom->surfer->Skates[0]->GetComponent<Surf::Skate>();
    // The object's address is kept because a rebuilt copy would have the same name; only the same
    // pointer proves that the look was not made again.
    Engine::SceneObject* shown = cube->currentSkate.Get();
    s.home->UpdateCharacterDisplay(&gold);
    EXPECT_EQ(cube->currentSkate.Get(), shown);
    s.home->UpdateCharacterDisplay(nullptr); // back to the active items
    s.Frames(1);
    EXPECT_EQ(s.CubeLooks(), std::vector<std::string>(3, "skate_wooden"));
}

TEST(SurfShowroom, EverySkateItemOfTheCatalogueHasItsOwnLook) {
    std::vector<Heel::ShopItemData> items = CatalogueItems("skate");
    ASSERT_GE(items.size(), 10u);
    Showroom s;
    std::set<std::string> looks;
    for (const Heel::ShopItemData& item : items) {
        s.home->UpdateCharacterDisplay(&item);
        Surf::Skate* cube = s.showroom->surfer->Skates[0]->GetComponent<Surf::Skate>();
        ASSERT_TRUE(cube->currentSkate.Get()) << item.name << ": no look at " << item.assetPath;
        EXPECT_EQ(cube->currentSkateName, item.name);
        // The set drops repeated names, so two items that share a look leave it smaller than the
        // item list.
        looks.insert(cube->currentSkate->GetName());
    }
    EXPECT_EQ(looks.size(), items.size()) << "two skate items share a look";
}

TEST(SurfShowroom, EveryOutfitItemDressesTheSurfer) {
    Showroom s;
    Engine::SceneObject* model = s.showroom->surfer->outfitModel.Get();
    ASSERT_TRUE(model);
    for (const Heel::ShopItemData& item : CatalogueItems("outfit")) {
        s.home->UpdateCharacterDisplay(&item);
        s.Frames(1);
        // The chest is looked up again for each item, after a frame has run, so the check reads
        // the figure as it is now dressed.
        Engine::SceneObject* chest = Heel::FindDescendant(*model, "Chest");
        ASSERT_TRUE(chest);
        EXPECT_TRUE(Heel::FindDescendant(*chest, Heel::OUTFIT_PARTS[0])) << item.name;
    }
}

} // namespace
