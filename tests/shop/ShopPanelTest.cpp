// The shop as a player uses it on the home screen: tabs, tiles in every status, the buy button buying and
// equipping through taps on the shop's own buttons, what is saved, and the guards of the panel and button.
#include "support/game/ScreenFixture.h"

#include "engine/ui/Button.h"
#include "quenmar/utilities/OfflineData.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopItemButton.h"
#include "shop/ShopTabs.h"

using namespace Shop;
using GeneralGame::ShopItemData;
using Status = ShopItemButton::StatusType;
using BuyStatus = ShopBuyButton::StatusType;

namespace {

class ShopPanel : public TestSupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ShopCategoryPanel::ClearPageCache();
        root = Show("UI/Shop/ShopPanel");
        ASSERT_TRUE(root);
        tabs = root->GetComponent<ShopTabs>();
        ASSERT_TRUE(tabs && tabs->itemPanel.Get() && tabs->shopBuyButton.Get());
        panel = tabs->itemPanel.Get();
        buy = tabs->shopBuyButton.Get();
    }
    void OpenTab(const std::string& category) {
        ASSERT_TRUE(Tap(Find(root, "Tab_" + category))) << category;
        Step();
    }
    ShopItemButton* Tile(const std::string& item) const {
        for (auto& h : panel->itemButtons)
            if (ShopItemButton* t = h.Get(); t && t->GetData() && t->GetData()->name == item) return t;
        return nullptr;
    }
    const ShopItemData* Item(const std::string& name) const { return game->FindShopItemData(name); }
    // The sub-panels that are switched on.
    static std::vector<std::string> ShownPanels(const ShopItemButton& t) {
        std::vector<std::string> out;
        for (auto& p : t.statusPanels)
            if (p.Get() && p.Get()->GetSceneObject().GetActiveSelf()) out.push_back(p.Get()->GetName());
        return out;
    }
    std::string BuyLabel() const { return buy->btnText.Get()->GetText(); }
    bool Owned(const std::string& item) const {
        return SavedShop().hashes.count(GeneralGame::GameSystem::GetHash(item)) == 1;
    }

    Engine::SceneObject* root = nullptr;
    ShopTabs* tabs = nullptr;
    ShopCategoryPanel* panel = nullptr;
    ShopBuyButton* buy = nullptr;
};

} // namespace

TEST_F(ShopPanel, EachTabShowsItsWholeCategoryOnOnePage) {
    struct Case {
        const char* category;
        const char* title;
    } cases[] = {{"skin", "SKINS"}, {"heel", "HEELS"}, {"outfit", "OUTFITS"}, {"skate", "SKATES"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        OpenTab(c.category);
        size_t count = game->GetShopItemList(c.category)->size();
        EXPECT_EQ(panel->itemButtons.size(), count);
        EXPECT_EQ(panel->GetData()->name, c.category);
        EXPECT_EQ(panel->categoryNameText.Get()->GetText(), c.title);
        EXPECT_EQ(panel->totalPage, 1);
        EXPECT_EQ(panel->pageButtonImages.size(), 1u);
        for (const CategoryTab& tab : tabs->tabs)
            EXPECT_EQ(tab.button.Get()->IsHighlighted(), tab.name == c.category) << tab.name;
        // The strip is as wide as its tiles.
        EXPECT_FLOAT_EQ(panel->itemRoot.Get()->sizeDelta.x, 330.0f * float(count));
        panel->NextPage();
        panel->PrevPage();
        EXPECT_EQ(panel->curPage, 0);
    }
}

TEST_F(ShopPanel, TilesShowTheStatusOfTheirItem) {
    // With 100 cash: a free item is owned (and the start item worn), a dear one is too dear, a cheap one can
    // be bought, video and gift items show their own panels.
    game->FindShopItemData("skin_ballerina")->cost = 150;
    game->FindShopItemData("skin_rockstar")->cost = 100;
    SetCash(100);
    OpenTab("skin");
    struct Case {
        const char* item;
        Status status;
        const char* panelName;
    } cases[] = {
        {"skin_classic", Status::ACTIVE, "Active"},
        {"skin_surfer_girl", Status::VIDEO_UNLOCKED, "Video"},
        {"skin_ballerina", Status::CASH_NOT_ENOUGH, "CashNotEnough"},
        {"skin_rockstar", Status::CASH, "Cash"},
        {"skin_pop_idol", Status::VIDEO_UNLOCKED, "Video"},
        {"skin_cowgirl", Status::GIFT, "Gift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ShopItemButton* t = Tile(c.item);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->statusType, c.status);
        EXPECT_EQ(ShownPanels(*t), std::vector<std::string>{c.panelName});
    }
    EXPECT_EQ(TextOf(Find(&Tile("skin_ballerina")->GetSceneObject(), "Price")), "150 <sprite=0>");
    EXPECT_EQ(TextOf(Find(&Tile("skin_pop_idol")->GetSceneObject(), "Count")), "0/5");
    EXPECT_TRUE(Tile("skin_classic")->isSelected);
    // The free start item was recorded as owned in the save file; nothing else was.
    EXPECT_TRUE(Owned("skin_classic"));
    EXPECT_FALSE(Owned("skin_surfer_girl"));
    EXPECT_FALSE(Owned("skin_cowgirl"));

    // A dear item's tile points the buy button at it: its price, not pressable.
    ASSERT_TRUE(Tap(&Tile("skin_ballerina")->GetSceneObject()));
    EXPECT_EQ(buy->GetData(), Item("skin_ballerina"));
    EXPECT_EQ(buy->statusType, BuyStatus::CASH_NOT_ENOUGH);
    EXPECT_EQ(BuyLabel(), "150 <sprite=0>");
    EXPECT_FALSE(buy->IsInteractable());
    // The worn item's tile: "SELECT", not pressable.
    ASSERT_TRUE(Tap(&Tile("skin_classic")->GetSceneObject()));
    EXPECT_EQ(buy->statusType, BuyStatus::ACTIVE);
    EXPECT_EQ(BuyLabel(), "SELECT");
    EXPECT_FALSE(buy->IsInteractable());
}

TEST_F(ShopPanel, BuyingWithTheExactPriceEquipsTheItemAndSavesCashAndOwnership) {
    SetCash(500); // skin_ballerina costs 500
    OpenTab("skin");
    ASSERT_TRUE(Tap(&Tile("skin_ballerina")->GetSceneObject()));
    EXPECT_EQ(buy->statusType, BuyStatus::CASH);
    EXPECT_EQ(BuyLabel(), "500 <sprite=0>");
    ASSERT_TRUE(Tap(&buy->GetSceneObject()));

    EXPECT_EQ(game->GetCashAmount(), 0);
    auto saved = SavedShop();
    ASSERT_TRUE(saved.cash);
    EXPECT_EQ(*saved.cash, 0);
    EXPECT_TRUE(Owned("skin_ballerina"));
    EXPECT_EQ(game->GetShopActiveItem("skin"), Item("skin_ballerina"));
    EXPECT_EQ(Quenmar::OfflineData::GetString("shop_active_skin"), "skin_ballerina");
    EXPECT_EQ(Tile("skin_ballerina")->statusType, Status::ACTIVE);
    EXPECT_EQ(Tile("skin_classic")->statusType, Status::OWNED);
    // Every other cash item now costs more than what is left.
    for (const char* other : {"skin_rockstar", "skin_business", "skin_mermaid"})
        EXPECT_EQ(Tile(other)->statusType, Status::CASH_NOT_ENOUGH) << other;
    EXPECT_EQ(buy->statusType, BuyStatus::ACTIVE);

    // Back to the first skin: owned, so the button offers to wear it.
    ASSERT_TRUE(Tap(&Tile("skin_classic")->GetSceneObject()));
    EXPECT_EQ(buy->statusType, BuyStatus::OWNED);
    EXPECT_TRUE(buy->IsInteractable());
    ASSERT_TRUE(Tap(&buy->GetSceneObject()));
    EXPECT_EQ(game->GetShopActiveItem("skin"), Item("skin_classic"));
    EXPECT_EQ(Tile("skin_classic")->statusType, Status::ACTIVE);
    EXPECT_EQ(Tile("skin_ballerina")->statusType, Status::OWNED);
    EXPECT_EQ(game->GetCashAmount(), 0);
}

TEST_F(ShopPanel, TheBuyButtonChecksPriceAndOwnershipAgainWhenTapped) {
    SetCash(800);
    OpenTab("skin");
    ASSERT_TRUE(Tap(&Tile("skin_rockstar")->GetSceneObject())); // 750
    ASSERT_EQ(buy->statusType, BuyStatus::CASH);
    // Cash spent elsewhere while the button still shows the price: no purchase, the label catches up.
    game->AddCash(-100, false);
    buy->SelectItem();
    EXPECT_EQ(game->GetCashAmount(), 700);
    EXPECT_FALSE(game->HasShopItem(Item("skin_rockstar")));
    EXPECT_EQ(buy->statusType, BuyStatus::CASH_NOT_ENOUGH);

    // Owned meanwhile (a gift) while the button still offers it for cash: nothing is charged.
    SetCash(2000);
    buy->Init(panel, Item("skin_business"));
    ASSERT_EQ(buy->statusType, BuyStatus::CASH);
    game->SaveShopItemData(Item("skin_business"), false);
    buy->SelectItem();
    EXPECT_EQ(game->GetCashAmount(), 2000);
    // Taken as owned: worn instead.
    EXPECT_EQ(game->GetShopActiveItem("skin"), Item("skin_business"));
}

TEST_F(ShopPanel, PagesAndTabsStayInRange) {
    OpenTab("heel");
    panel->PopulatePageItems(7);
    EXPECT_EQ(panel->curPage, 0);
    EXPECT_EQ(panel->GetPageCache("heel"), 0);
    panel->PopulatePageItems(-3);
    EXPECT_EQ(panel->curPage, 0);
    EXPECT_EQ(panel->itemButtons.size(), game->GetShopItemList("heel")->size());
    for (int bad : {-2, 4, 99}) {
        tabs->SelectTab(bad);
        EXPECT_EQ(panel->GetData()->name, "heel") << bad;
    }
    // A category with no items: no tiles, no page, no division by zero.
    GeneralGame::ShopCategoryData empty{"empty", true, "UI_EMPTY", ""};
    panel->PopulateItems(&empty);
    EXPECT_EQ(panel->totalPage, 0);
    EXPECT_TRUE(panel->itemButtons.empty());
    panel->NextPage();
    EXPECT_EQ(panel->curPage, 0);
    // An item of another category is not selected.
    panel->Init(game->FindShopCategoryData("heel"));
    EXPECT_EQ(panel->FindItemId(Item("skin_classic")), -1);
}

TEST_F(ShopPanel, AVideoItemWhoseVideosAreWatchedIsOwnedAndWornWhenItsTileIsMade) {
    game->FindShopItemData("heel_neon_platforms")->cost = 5;
    Quenmar::OfflineData::SetInt("heel_neon_platforms_video", 5);
    OpenTab("heel");
    const ShopItemData* item = Item("heel_neon_platforms");
    EXPECT_TRUE(game->HasShopItem(item));
    EXPECT_EQ(game->GetShopActiveItem("heel"), item);
    EXPECT_EQ(item->cost, 0);
    EXPECT_TRUE(Owned("heel_neon_platforms"));
    // The tile keeps its video look until a later purchase refreshes it.
    EXPECT_EQ(Tile("heel_neon_platforms")->statusType, Status::VIDEO_UNLOCKED);
    EXPECT_EQ(TextOf(Find(&Tile("heel_neon_platforms")->GetSceneObject(), "Count")), "5/5");
}

TEST_F(ShopPanel, TheShopReopensOnTheTabAndPageUsedLast) {
    tabs->OpenPanel();
    EXPECT_EQ(tabs->activeTab, 2); // first opening: the third tab
    OpenTab("skate");
    tabs->ClosePanel();
    EXPECT_FALSE(panel->IsActive());
    EXPECT_TRUE(panel->itemButtons.empty());
    tabs->OpenPanel();
    EXPECT_EQ(tabs->activeTab, 3);
    EXPECT_TRUE(panel->IsActive());
}

TEST_F(ShopPanel, ALanguageSwitchWhileTheShopIsOpenRewritesItsTexts) {
    OpenTab("skin");
    ASSERT_TRUE(Tap(&Tile("skin_classic")->GetSceneObject()));
    ASSERT_EQ(BuyLabel(), "SELECT");
    SwitchLanguage("AR");
    struct Case {
        std::string shown;
        const char* id;
    } cases[] = {
        {panel->categoryNameText.Get()->GetText(), "UI_SKIN"},
        {BuyLabel(), "UI_SELECT"},
        {TextOf(Find(Find(root, "Tab_heel"), "Label")), "UI_HEEL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, Localization::GetTextWithID(c.id)) << c.id;
        EXPECT_NE(c.shown.find_first_of("\xD8\xD9"), std::string::npos)
            << c.id << " is not in Arabic: " << c.shown;
    }
}
