/*
 * Keeps the shop's state in two indices: activeTab, which is -1 while the shop is closed, and
 * lastActiveTab, which outlives closing so the next opening can return to it. SelectTab is the one
 * way into an open state; OpenPanel goes through it and ClosePanel undoes it. After a change of
 * activeTab the highlights have to be set again, as the buttons hold no link to the index. Item
 * events run the local listeners first, then the host found by Outer.
 */
#include "shop/ShopTabs.h"

#include "audio/SoundSystem.h"
#include "game/GameSystem.h"

#include <algorithm>

namespace Shop {

void ShopTabs::OnCreate() {
    auto* gs = GeneralGame::GameSystem::Instance();
    // Without a game system the buttons get null data, and SelectTab then leaves the panel's
    // content alone.
    for (CategoryTab& tab : tabs)
        if (ShopCategoryButton* b = tab.button.Get())
            b->Init(gs ? gs->FindShopCategoryData(tab.name) : nullptr);
    activeTab = -1;
    InitTabHighlight();
}

void ShopTabs::SelectTab(int id) {
    // This range check is what lets tabs be indexed by id further down.
    if (id == activeTab || id < 0 || id >= int(tabs.size())) return;
    ShopCategoryPanel* panel = itemPanel.Get();
    // Has to be read before activeTab is overwritten: opening shows the panel, while a switch
    // between tabs plays a sound.
    bool wasClosed = activeTab < 0;
    activeTab = id;
    lastActiveTab = id;
    InitTabHighlight();
    if (panel) {
        panel->ShowScrollViewShop(true);
        if (ShopCategoryButton* b = tabs[size_t(id)].button.Get(); b && b->GetData())
            panel->Init(b->GetData());
    }
    if (wasClosed) {
        if (panel) panel->SetActive(true);
    } else {
        SoundSystem::PlaySFX(SoundIDs::SFX_POP_BUBBLE);
    }
}

void ShopTabs::OpenPanel() {
    if (activeTab >= 0 || tabs.empty()) return;
    // With two tabs a stored 2 becomes 1. The empty check above keeps the upper bound from falling
    // to -1.
    SelectTab(std::clamp(lastActiveTab, 0, int(tabs.size()) - 1));
}

void ShopTabs::ClosePanel() {
    if (ShopCategoryPanel* panel = itemPanel.Get()) {
        panel->Cleanup();
        panel->SetActive(false);
    }
    activeTab = -1;
    InitTabHighlight();
}

void ShopTabs::InitTabHighlight() {
    // While closed, activeTab is -1 and matches no index, so this clears the whole row.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (ShopCategoryButton* b = tabs[i].button.Get()) b->SetHightlight(int(i) == activeTab);
}

ShopHost* ShopTabs::Outer() const {
    // The search starts at the parent because ShopTabs is itself a ShopHost and would otherwise
    // find itself. The nearest host wins.
    for (Engine::SceneObject* o = GetSceneObject().GetParent(); o; o = o->GetParent())
        for (const auto& c : o->GetComponents())
            if (auto* host = dynamic_cast<ShopHost*>(c.get())) return host;
    return nullptr;
}

void ShopTabs::NotifyBuyItem(const GeneralGame::ShopItemData* item) {
    // The screen above plays its own sounds; alone, the shop plays them itself.
    if (ShopHost* outer = Outer())
        outer->NotifyBuyItem(item);
    else
        SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
}

void ShopTabs::NotifySwitchItem(const GeneralGame::ShopItemData* item) {
    itemSwitched.Invoke(item);
    if (ShopHost* outer = Outer())
        outer->NotifySwitchItem(item);
    else
        SoundSystem::PlaySFX(SoundIDs::SFX_POP_BUBBLE);
}

void ShopTabs::NotifySelectItem(const GeneralGame::ShopItemData* item) {
    itemSelected.Invoke(item);
    if (ShopHost* outer = Outer()) outer->NotifySelectItem(item);
}

void ShopTabs::NotifyNotEnoughCash() {
    if (ShopHost* outer = Outer()) outer->NotifyNotEnoughCash();
}

void ShopTabs::Bind(Engine::ClassBuilder<ShopTabs>& b) {
    b.Field("tabs", &ShopTabs::tabs).Field("itemPanel", &ShopTabs::itemPanel);
    b.Field("shopBuyButton", &ShopTabs::shopBuyButton).Field("lastActiveTab", &ShopTabs::lastActiveTab);
    b.Method("SelectTab", &ShopTabs::SelectTab).Method("OpenPanel", &ShopTabs::OpenPanel);
    b.Method("ClosePanel", &ShopTabs::ClosePanel);
}

} // namespace Shop
