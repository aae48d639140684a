/*
 * Builds one category's strip of item tiles and page dots, and relays purchases and selections to
 * the home screen and the tiles. Init sizes the strip and the page, PopulateItems makes the dots
 * and picks the remembered page, and PopulatePageItems replaces the tiles. These steps share data,
 * maxItemPerPage and totalPage, so Init has to run before paging or selecting has any effect.
 * Notices that concern both sides reach the host first and the tiles second.
 */
#include "shop/ShopCategoryPanel.h"

#include "audio/SoundSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "game/GameSystem.h"
#include "localization/Localization.h"
#include "shop/ShopCategoryButton.h"
#include "shop/ShopHost.h"
#include "shop/ShopItemButton.h"
#include "ui/HomeView.h"

#include <algorithm>

namespace Shop {

using GeneralGame::GameSystem;
using GeneralGame::ShopCategoryData;
using GeneralGame::ShopItemData;

namespace {

// The home screen as the shop's host: its notifications, and the panel's own buy button.
class HomeViewHost : public ShopHost {
public:
    // Both ends are kept as handles and checked on each call, so a notice is dropped when there is
    // no home screen left to take it.
    HomeViewHost(HomeView& home, ShopCategoryPanel& panel) : home(&home), panel(&panel) {}
    void NotifyBuyItem(const ShopItemData* item) override {
        if (HomeView* h = home.Get()) h->NotifyBuyItem(item);
    }
    void NotifySwitchItem(const ShopItemData* item) override {
        if (HomeView* h = home.Get()) h->NotifySwitchItem(item);
    }
    void NotifySelectItem(const ShopItemData* item) override {
        if (HomeView* h = home.Get()) h->NotifySelectItem(item);
    }
    void NotifyNotEnoughCash() override {
        if (HomeView* h = home.Get()) h->NotifyNotEnoughCash();
    }
    ShopBuyButton* GetShopBuyButton() override {
        return panel.Get() ? panel.Get()->buyButton.Get() : nullptr;
    }
    // Lets Host() see that the adapter was built for a different home screen and has to be
    // replaced.
    bool Serves(const HomeView* h) const { return home.Get() == h; }

private:
    Engine::Handle<HomeView> home;
    Engine::Handle<ShopCategoryPanel> panel;
};

} // namespace

// Looks in three places: homeView if it is itself a ShopHost, then the nearest ShopHost among the
// components of this object and its parents, and last a HomeView wrapped in an adapter. The panel
// owns the adapter and may replace it on a later call, so ask again each time instead of storing
// the pointer.
ShopHost* ShopCategoryPanel::Host() const {
    if (auto* host = dynamic_cast<ShopHost*>(homeView.Get())) return host;
    for (Engine::SceneObject* o = &GetSceneObject(); o; o = o->GetParent())
        for (const auto& c : o->GetComponents())
            if (auto* host = dynamic_cast<ShopHost*>(c.get())) return host;
    HomeView* home = dynamic_cast<HomeView*>(homeView.Get());
    if (!home) home = GetComponentInParent<HomeView>();
    if (!home) return nullptr;
    // The unchecked cast relies on homeAdapter holding nothing but a HomeViewHost, the type stored
    // just below.
    auto* adapter = static_cast<HomeViewHost*>(homeAdapter.get());
    if (!adapter || !adapter->Serves(home))
        homeAdapter = std::make_unique<HomeViewHost>(*home, const_cast<ShopCategoryPanel&>(*this));
    return homeAdapter.get();
}

// Null without a category or a game system; callers treat that as an empty list.
const std::vector<ShopItemData*>* ShopCategoryPanel::Items() const {
    GameSystem* gs = GameSystem::Instance();
    return data && gs ? gs->GetShopItemList(data->name) : nullptr;
}

// Each handle is resolved only when its turn comes, so a tile that has gone during the walk is
// skipped.
template <class F> void ShopCategoryPanel::ForEachTile(F&& f) const {
    // A copy: a tile's refresh may repopulate the page.
    auto tiles = itemButtons;
    for (auto& h : tiles)
        if (ShopItemButton* t = h.Get()) f(*t);
}

void ShopCategoryPanel::Init(const ShopCategoryData* category) {
    GameSystem* gs = GameSystem::Instance();
    if (!category || !gs) return;
    const std::vector<ShopItemData*>* items = gs->GetShopItemList(category->name);
    // The checks up to here come before any change, so a category without an item list leaves the
    // previous one on show.
    if (!items) return;
    if (Engine::Text* t = categoryNameText.Get())
        t->SetText(Localization::GetTextWithID(ShopCategoryButton::TextKey(*category)));
    int count = int(items->size());
    // The strip is as wide as one cell plus one gap per item: 5 items with cells of 100 and a
    // spacing of 10 give 550. Without a grid the width stays as it is.
    if (Engine::RectTransform* root = itemRoot.Get()) {
        if (auto* grid = root->GetComponent<Engine::GridLayoutGroup>())
            root->sizeDelta.x = (grid->cellSize.x + grid->spacing.x) * float(count);
    }
    // Every item on one page of the scrolling strip; an empty category still has a page size of one, so
    // paging never divides by zero.
    maxItemPerPage = std::max(count, 1);
    PopulateItems(category);
}

void ShopCategoryPanel::PopulateItems(const ShopCategoryData* category) {
    data = category;
    const auto* items = Items();
    int count = items ? int(items->size()) : 0;
    int per = std::max(maxItemPerPage, 1);
    // Rounds up: 7 items at 3 per page give (7 + 2) / 3 = 3 pages, and no items give 0 pages.
    // After Init the page holds the whole list, so a category with items has one page.
    totalPage = (count + per - 1) / per;
    ClearPageButtonImages();
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (rt && pageButtonTemplate && pageButtonRoot.Get()) {
        for (int i = 0; i < totalPage; ++i) {
            Engine::SceneObject* dot =
                rt->Instantiate(*pageButtonTemplate, &pageButtonRoot.Get()->GetTransform());
            if (auto* img = dot ? dot->GetComponent<Engine::UiImage>() : nullptr)
                pageButtonImages.emplace_back(img);
        }
    }
    // Comes after totalPage is set, because GetPageCache clamps the remembered page against it.
    PopulatePageItems(GetPageCache(data ? data->name : std::string()));
}

int ShopCategoryPanel::GetPageCache(const std::string& name) const {
    auto it = pageCache.find(name);
    if (it == pageCache.end()) return 0;
    // The remembered page may lie beyond the present count: page 4 with 3 pages gives 2. The inner
    // max keeps the upper bound at 0 when there are no pages, as clamp needs a range that is not
    // reversed.
    return std::clamp(it->second, 0, std::max(totalPage - 1, 0));
}

void ShopCategoryPanel::PopulatePageItems(int page) {
    // The old tiles go before the checks below, so a missing item list, runtime or template leaves
    // an empty strip instead of another category's items.
    ClearItems();
    page = std::clamp(page, 0, std::max(totalPage - 1, 0));
    curPage = page;
    if (data) pageCache[data->name] = page;
    for (size_t i = 0; i < pageButtonImages.size(); ++i)
        if (Engine::UiImage* img = pageButtonImages[i].Get())
            img->color = int(i) == page ? pageButtonActive : pageButtonInactive;
    const auto* items = Items();
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!items || !rt || !itemTemplate) return;
    int per = std::max(maxItemPerPage, 1);
    // The last page may be short: with 7 items at 3 per page, page 2 runs from 6 up to min(9, 7) =
    // 7 and holds one tile.
    int end = std::min(per + page * per, int(items->size()));
    Engine::Transform* parent = itemRoot.Get() ? &itemRoot.Get()->GetTransform() : &GetTransform();
    for (int i = page * per; i < end; ++i) {
        Engine::SceneObject* tile = rt->Instantiate(*itemTemplate, parent);
        auto* button = tile ? tile->GetComponent<ShopItemButton>() : nullptr;
        if (!button) {
            Engine::Log::Error("Shop: the item template has no ShopItemButton");
            // The faulty copy is removed and the fill ends here, since further copies would come
            // from the same template.
            if (tile) rt->Destroy(tile);
            return;
        }
        button->Init(this, (*items)[size_t(i)]);
        itemButtons.emplace_back(button);
    }
}

void ShopCategoryPanel::NextPage() {
    // Paging does not wrap round; at the last page a tap gives no sound and rebuilds nothing.
    if (curPage + 1 >= totalPage) return;
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    GameSystem::TriggerHaptic(UIFeedbackType::Selection);
    PopulatePageItems(curPage + 1);
}

void ShopCategoryPanel::PrevPage() {
    if (curPage <= 0) return;
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    GameSystem::TriggerHaptic(UIFeedbackType::Selection);
    PopulatePageItems(curPage - 1);
}

// Compares addresses, not contents, so the item must be the very object in the current category's
// list. -1 means it is not there.
int ShopCategoryPanel::FindItemId(const ShopItemData* item) const {
    const auto* items = Items();
    if (!items || !item) return -1;
    auto it = std::find(items->begin(), items->end(), item);
    return it == items->end() ? -1 : int(it - items->begin());
}

void ShopCategoryPanel::SelectItem(const ShopItemData* item) {
    int i = FindItemId(item);
    if (i < 0) return;
    // Only the current page has tiles, so the item's page is opened first: index 7 at 3 per page
    // lies on page 2.
    int page = i / std::max(maxItemPerPage, 1);
    if (page != curPage) PopulatePageItems(page);
    for (auto& h : itemButtons)
        if (ShopItemButton* t = h.Get(); t && t->GetData() == item) {
            t->SelectItem();
            // Returning at once matters: selecting may repopulate the page, which changes
            // itemButtons while this loop is still walking it.
            return;
        }
}

void ShopCategoryPanel::SetActive(bool active) {
    GetSceneObject().SetActive(active);
}

bool ShopCategoryPanel::IsActive() const {
    return GetSceneObject().IsActiveInHierarchy();
}

void ShopCategoryPanel::ShowScrollViewShop(bool isShowShop) {
    if (Engine::SceneObject* s = scrollViewShop.Get()) s->SetActive(isShowShop);
}

// Leaves pageCache alone, so a category shown again later opens on the page it was left on. With
// data null, Items() gives nothing until a category is set again.
void ShopCategoryPanel::Cleanup() {
    ClearItems();
    ClearPageButtonImages();
    data = nullptr;
}

void ShopCategoryPanel::ClearItems() {
    for (auto& h : itemButtons)
        if (ShopItemButton* t = h.Get()) {
            // Off at once so that layouts and hit tests this frame no longer see the old page.
            t->GetSceneObject().SetActive(false);
            t->Destroy();
        }
    itemButtons.clear();
}

void ShopCategoryPanel::ClearPageButtonImages() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    for (auto& h : pageButtonImages)
        if (Engine::UiImage* img = h.Get()) {
            // Switched off even when there is no runtime to destroy it, so an old dot does not
            // stay visible once its handle is dropped.
            img->GetSceneObject().SetActive(false);
            if (rt) rt->Destroy(&img->GetSceneObject());
        }
    pageButtonImages.clear();
}

void ShopCategoryPanel::OnStart() {
    if (EventListener* events = EventListener::Instance())
        languageSubscription = events->SubscribeLanguageChanged([this] { RefreshTexts(); });
}

void ShopCategoryPanel::OnDestroy() {
    // The listener captures this, so leaving it subscribed would let a language change call into a
    // destroyed panel.
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
}

void ShopCategoryPanel::RefreshTexts() {
    if (Engine::Text* t = categoryNameText.Get(); t && data)
        t->SetText(Localization::GetTextWithID(ShopCategoryButton::TextKey(*data)));
    ShopHost* host = Host();
    // The button's label is translated text for owned items, so it has to be set again as well. A
    // button that has not been through Init has no item to describe and is left alone.
    if (ShopBuyButton* buy = host ? host->GetShopBuyButton() : nullptr; buy && buy->isInitialized)
        buy->UpdateStatusPanel();
}

// ShopBuyButton saves the purchase before it calls this, so the host and the tiles can read the
// new ownership while handling the notice.
void ShopCategoryPanel::NotifyBuyItem(const ShopItemData* newData) {
    if (ShopHost* host = Host()) host->NotifyBuyItem(newData);
    ForEachTile([&](ShopItemButton& t) { t.NotifyBuyItem(newData); });
}

void ShopCategoryPanel::NotifySwitchItem(const ShopItemData* activeData) {
    if (ShopHost* host = Host()) host->NotifySwitchItem(activeData);
    ForEachTile([&](ShopItemButton& t) { t.NotifySwitchItem(activeData); });
}

void ShopCategoryPanel::NotifySelectItem(const ShopItemData* selectedData) {
    if (ShopHost* host = Host()) host->NotifySelectItem(selectedData);
    ForEachTile([&](ShopItemButton& t) { t.NotifySelectItem(selectedData); });
}

// Goes to the host alone, because a refused purchase changes neither balance nor ownership and the
// tiles stay correct.
void ShopCategoryPanel::NotifyNotEnoughCash() {
    if (ShopHost* host = Host()) host->NotifyNotEnoughCash();
}

// The reverse case: only the tiles are told, and the host gets no notice from here.
void ShopCategoryPanel::NotifyEarnCash() {
    ForEachTile([](ShopItemButton& t) { t.NotifyEarnCash(); });
}

void ShopCategoryPanel::NotifyEarnUnlockVideo() {
    ForEachTile([](ShopItemButton& t) { t.NotifyEarnUnlockVideo(); });
}

void ShopCategoryPanel::Bind(Engine::ClassBuilder<ShopCategoryPanel>& b) {
    b.Field("homeView", &ShopCategoryPanel::homeView).Field("itemTemplate", &ShopCategoryPanel::itemTemplate);
    b.Field("itemRoot", &ShopCategoryPanel::itemRoot)
        .Field("scrollViewShop", &ShopCategoryPanel::scrollViewShop);
    b.Field("pageButtonTemplate", &ShopCategoryPanel::pageButtonTemplate);
    b.Field("pageButtonRoot", &ShopCategoryPanel::pageButtonRoot);
    b.Field("pageButtonActive", &ShopCategoryPanel::pageButtonActive);
    b.Field("pageButtonInactive", &ShopCategoryPanel::pageButtonInactive);
    b.Field("categoryNameText", &ShopCategoryPanel::categoryNameText)
        .Field("buyButton", &ShopCategoryPanel::buyButton);
    b.Method("NextPage", &ShopCategoryPanel::NextPage).Method("PrevPage", &ShopCategoryPanel::PrevPage);
}

} // namespace Shop
