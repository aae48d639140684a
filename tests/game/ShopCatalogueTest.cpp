/*
 * Builds a shop catalogue from two small texts and checks the records, the item worn in each
 * category and the handling of bad input. Most tests go through a helper that parses the texts and
 * then resolves the worn items, so a stored choice counts only if it is written to OfflineData
 * before that helper runs. Choices saved later are checked both in the catalogue and in the store.
 * Log captures are opened before the build, because the errors and warnings they look for are
 * raised there.
 */
#include "support/quenmar/QuenmarFixture.h"

#include "game/ShopCatalogue.h"
#include "quenmar/utilities/OfflineData.h"

using namespace GeneralGame;
using Quenmar::OfflineData;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

namespace {

// Each category has a purpose: "heel" has a canChange other than 1, "badge" cannot be changed
// although it has a start item, and "empty" has no items.
const char* CATEGORIES = "{skin}\ncanChange = 1\ntext = UI_SKIN\niconPath = Icons/skin\n"
                         "{heel}\ncanChange = 2\n"
                         "{badge}\ncanChange = 0\n"
                         "{empty}\ncanChange = 1\n";
// The order matters. "skin_plain" comes first but is no start item, so picking the first skin
// would be wrong; two start items follow, the second flagged with 7. "heel_red" has a cost that is
// no number, "ghost" names a category that does not exist, and the last section repeats the first.
const char* ITEMS = "# the dialect: '#' comments, {name} sections, key = value\n"
                    "{skin_plain}\ncategory = skin\ncurrency = cash\ncost = 0\nisStartItem = 0\n"
                    "{skin_start}\ncategory = skin\ncurrency = cash\ncost = 0\nisStartItem = 1\n"
                    "prefabPath = Characters/Skins/start\niconPath = Icons/start\n"
                    "{skin_second_start}\ncategory = skin\ncost = 10\nisStartItem = 7\n"
                    "{heel_red}\ncategory=heel\ncost=abc\nisStartItem=1\n"
                    "{badge_gold}\ncategory = badge\nisStartItem = 1\n"
                    "{ghost}\ncategory = wings\ncost = 1\n"
                    "{skin_plain}\ncost = 99\n";

class Catalogue : public QuenmarFixture {
protected:
    ShopCatalogue Built() {
        ShopCatalogue catalogue;
        catalogue.Build(CATEGORIES, ITEMS);
        // Comes after Build because stored names are looked up among the built items.
        catalogue.LoadActiveItems();
        return catalogue;
    }
};

} // namespace

TEST_F(Catalogue, SectionsBecomeRecordsInFileOrder) {
    LogCapture logs;
    ShopCatalogue catalogue = Built();
    ASSERT_EQ(catalogue.Categories().size(), 4u);
    EXPECT_TRUE(catalogue.FindShopCategoryData("heel")->canChange); // any non-zero
    EXPECT_FALSE(catalogue.FindShopCategoryData("badge")->canChange);
    EXPECT_EQ(catalogue.FindShopCategoryData("skin")->iconPath, "Icons/skin");
    const ShopItemData* start = catalogue.FindShopItemData("skin_start");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->assetPath, "Characters/Skins/start");
    EXPECT_EQ(start->GetHash(), DataHash::Of("skin_start"));
    EXPECT_EQ(catalogue.FindShopItemData("heel_red")->cost, 0); // not a number
    // A repeated section continues the earlier one; the later value wins and the fold is reported.
    EXPECT_EQ(catalogue.FindShopItemData("skin_plain")->cost, 99);
    EXPECT_TRUE(logs.Contains("Data/shop_items: line"));
    // "skin_plain" keeps its first place even though its section is repeated at the end of the
    // file.
    std::vector<std::string> skins;
    for (const ShopItemData* item : *catalogue.GetShopItemList("skin"))
        skins.push_back(item->name);
    EXPECT_EQ(skins, (std::vector<std::string>{"skin_plain", "skin_start", "skin_second_start"}));
    // Six different names minus "ghost" leaves five, and nothing is owned yet.
    EXPECT_EQ(catalogue.UnownedItems().size(), 5u);
}

TEST_F(Catalogue, AnItemOfAnUnknownCategoryIsLeftOutWithAnError) {
    LogCapture logs;
    ShopCatalogue catalogue = Built();
    EXPECT_EQ(catalogue.FindShopItemData("ghost"), nullptr);
    EXPECT_EQ(catalogue.GetShopItemList("wings"), nullptr);
    // The message must give both names, so that whoever edits the data can find the entry.
    EXPECT_TRUE(logs.Contains("item \"ghost\" names the unknown category \"wings\""));
    for (const ShopItemData* item : catalogue.Items())
        EXPECT_NE(item->category, nullptr);
}

TEST_F(Catalogue, ANewInstallWearsTheFirstStartItemOfEachChangeableCategory) {
    ShopCatalogue catalogue = Built();
    // "skin_plain" is passed over because its flag is 0, and "skin_second_start" because an
    // earlier start item exists.
    EXPECT_EQ(catalogue.GetShopActiveItem("skin")->name, "skin_start");
    EXPECT_EQ(catalogue.GetShopActiveItem("heel")->name, "heel_red");
    EXPECT_EQ(catalogue.GetShopActiveItem("badge"), nullptr); // canChange 0, even with a start item
    EXPECT_EQ(catalogue.GetShopActiveItem("empty"), nullptr);
    EXPECT_EQ(catalogue.GetShopActiveItem("wings"), nullptr);
    // The start item lookup ignores canChange, so "badge_gold" is found here although the category
    // has no active item above.
    EXPECT_EQ(catalogue.FindStartShopItem("badge")->name, "badge_gold");
    EXPECT_EQ(catalogue.FindStartShopItem("empty"), nullptr);
}

// "removed_item" matches no item at all, while "heel_red" exists but belongs to another category;
// both fall back to the start item.
TEST_F(Catalogue, StoredChoicesAreUsedWhileTheyNameAnItemOfTheirCategory) {
    struct Case {
        const char* stored;
        const char* active;
    } cases[] = {{"skin_plain", "skin_plain"},
                 {"", "skin_start"},
                 {"removed_item", "skin_start"},
                 {"heel_red", "skin_start"}};
    for (const Case& c : cases) {
        // Each round overwrites the same key and builds a new catalogue, since the stored choice
        // is read while building.
        OfflineData::SetString("shop_active_skin", c.stored);
        ShopCatalogue catalogue = Built();
        EXPECT_EQ(catalogue.GetShopActiveItem("skin")->name, c.active) << c.stored;
    }
}

TEST_F(Catalogue, ChoosingAnItemTouchesOnlyItsOwnCategory) {
    ShopCatalogue catalogue = Built();
    // Stored by hand after the build, so the check below can tell whether saving a skin rewrites
    // or removes the heel entry.
    OfflineData::SetString("shop_active_heel", "heel_red");
    catalogue.SaveShopActiveItem(catalogue.FindShopItemData("skin_second_start"));
    // The new choice is active at once, without another LoadActiveItems.
    EXPECT_EQ(catalogue.GetShopActiveItem("skin")->name, "skin_second_start");
    EXPECT_EQ(OfflineData::GetString("shop_active_skin"), "skin_second_start");
    EXPECT_EQ(OfflineData::GetString("shop_active_heel"), "heel_red");
    catalogue.SaveShopActiveItem(catalogue.FindShopItemData("badge_gold")); // not changeable
    EXPECT_FALSE(OfflineData::ContainsKey("shop_active_badge"));
    // Nothing is expected afterwards: the call only has to return.
    catalogue.SaveShopActiveItem(nullptr);
}

TEST_F(Catalogue, MalformedFilesGiveAnEmptyCatalogueAndAnError) {
    LogCapture logs;
    ShopCatalogue catalogue;
    // The first text never closes its section name and the second has a line without "=". Each
    // file gives one error, hence two in the log.
    catalogue.Build("{skin\ncanChange = 1\n", "not a property line\n");
    EXPECT_TRUE(catalogue.Categories().empty());
    EXPECT_TRUE(catalogue.Items().empty());
    EXPECT_EQ(logs.errors.size(), 2u);
    // Built means that Build has run, not that it found anything, so an empty catalogue counts as
    // well.
    EXPECT_TRUE(catalogue.IsBuilt());
}
