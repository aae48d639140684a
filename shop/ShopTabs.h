// The shop as the home screen hosts it: the row of category tabs, the item panel and the buy button. It
// opens on the tab used last, keeps the selected tab in range, and passes the shop's events on to the
// screen above it (any ShopHost among its parents) and to code that listens (the showroom's character).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopCategoryButton.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopHost.h"

#include <string>
#include <vector>

namespace Shop {

struct CategoryTab {
    std::string name; // the shop category's name
    Engine::Handle<ShopCategoryButton> button;

    static void Bind(Engine::ClassBuilder<CategoryTab>& b) {
        b.Field("name", &CategoryTab::name).Field("button", &CategoryTab::button);
    }
};

class ShopTabs : public Engine::Component, public ShopHost {
public:
    // View content
    std::vector<CategoryTab> tabs;
    Engine::Handle<ShopCategoryPanel> itemPanel;
    Engine::Handle<ShopBuyButton> shopBuyButton;
    // The tab the first opening shows.
    int lastActiveTab = 2;

    int activeTab = -1; // -1: the shop is closed
    // Raised after the worn item changed, and when an item was selected (the showroom dresses the character).
    Engine::Event<const GeneralGame::ShopItemData*> itemSwitched;
    Engine::Event<const GeneralGame::ShopItemData*> itemSelected;

    // Shows a tab's category; nothing for the tab already shown or one that does not exist.
    void SelectTab(int id);
    // Opens the shop on the tab used last; nothing when it is open.
    void OpenPanel();
    void ClosePanel();
    bool IsOpen() const { return activeTab >= 0; }
    // Highlights the active tab and clears the others.
    void InitTabHighlight();

    // ShopHost
    void NotifyBuyItem(const GeneralGame::ShopItemData* item) override;
    void NotifySwitchItem(const GeneralGame::ShopItemData* item) override;
    void NotifySelectItem(const GeneralGame::ShopItemData* item) override;
    void NotifyNotEnoughCash() override;
    ShopBuyButton* GetShopBuyButton() override { return shopBuyButton.Get(); }

    void OnCreate() override;

    static void Bind(Engine::ClassBuilder<ShopTabs>& b);

private:
    // The screen above this one that hears the shop's events, or null.
    ShopHost* Outer() const;
};

} // namespace Shop
