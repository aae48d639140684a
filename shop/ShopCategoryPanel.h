// The shop's item panel on the home screen: one tile per item of the chosen category on a horizontally
// scrolling strip, page dots, the category title, and the fan-out of shop events to the screen and the
// tiles. The page shown per category is remembered for the whole process.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopHost.h"
#include "shop/ShopItemButton.h"
#include "ui/ShopPanelSeam.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GeneralGame {
struct ShopCategoryData;
struct ShopItemData;
} // namespace GeneralGame

namespace Shop {

class ShopHost;

class ShopCategoryPanel : public Engine::Component, public IShopPanel {
public:
    // View content
    // The owning screen; the nearest ShopHost above the panel (or the home screen) when not set.
    Engine::Handle<Engine::Component> homeView;
    // The buy button the tiles point at when the screen has none of its own.
    Engine::Handle<ShopBuyButton> buyButton;
    std::shared_ptr<const Engine::TemplateResource> itemTemplate;
    Engine::Handle<Engine::RectTransform> itemRoot; // holds a grid layout; resized to fit the tiles
    Engine::Handle<Engine::SceneObject> scrollViewShop;
    std::shared_ptr<const Engine::TemplateResource> pageButtonTemplate;
    Engine::Handle<Engine::SceneObject> pageButtonRoot;
    Engine::Color pageButtonActive = Engine::Color::White();
    Engine::Color pageButtonInactive{1, 1, 1, 0.4f};
    Engine::Handle<Engine::Text> categoryNameText;

    // State
    std::vector<Engine::Handle<ShopItemButton>> itemButtons;
    std::vector<Engine::Handle<Engine::UiImage>> pageButtonImages;
    int maxItemPerPage = 1;
    int totalPage = 0;
    int curPage = 0;

    // Shows a category: title, strip width, page dots and the remembered page. A category without an item
    // list leaves the panel as it is.
    void Init(const GeneralGame::ShopCategoryData* data);
    void PopulateItems(const GeneralGame::ShopCategoryData* data);
    // Shows one page (clamped to the pages there are).
    void PopulatePageItems(int page);
    // The remembered page of a category, clamped to the current pages; 0 when none.
    int GetPageCache(const std::string& name) const;
    void NextPage();
    void PrevPage();
    // Turns to the item's page and selects its tile; nothing for an item not in the category.
    void SelectItem(const GeneralGame::ShopItemData* item);
    // Index of the item in the category's list, -1 when absent.
    int FindItemId(const GeneralGame::ShopItemData* item) const;
    void SetActive(bool active);
    bool IsActive() const;
    void ShowScrollViewShop(bool isShowShop);
    void Cleanup() override;
    // What the home screen's tabs ask for: the category's items.
    void ShowCategory(const GeneralGame::ShopCategoryData& category) override { Init(&category); }
    void ClearItems();
    void ClearPageButtonImages();
    const GeneralGame::ShopCategoryData* GetData() const { return data; }
    // The screen the panel reports to, or null.
    ShopHost* Host() const;

    // Notifications: to the screen first, then to the tiles
    void NotifyBuyItem(const GeneralGame::ShopItemData* newData);
    void NotifySwitchItem(const GeneralGame::ShopItemData* activeData);
    void NotifySelectItem(const GeneralGame::ShopItemData* selectedData);
    void NotifyNotEnoughCash();
    void NotifyEarnCash();
    void NotifyEarnUnlockVideo();

    // The remembered pages, kept for the process.
    static void ClearPageCache() { pageCache.clear(); }

    // Texts written from code follow a language change while the panel lives.
    void OnStart() override;
    void OnDestroy() override;
    void RefreshTexts();

    static void Bind(Engine::ClassBuilder<ShopCategoryPanel>& b);

private:
    int languageSubscription = 0;
    const std::vector<GeneralGame::ShopItemData*>* Items() const;
    template <class F> void ForEachTile(F&& f) const;

    const GeneralGame::ShopCategoryData* data = nullptr;
    mutable std::unique_ptr<ShopHost> homeAdapter; // the home screen as a ShopHost, made on first need
    static inline std::map<std::string, int> pageCache;
};

} // namespace Shop
