/*
 * Turns one item's data into a stored status and from that into the visible sub-panel, tint and
 * button state. Init fills the item fields and resets the status, then UpdateStatusPanel asks
 * GetStatusType and redraws; later the notifications about purchases, switches and earnings test
 * the stored status and rerun that path where it may have changed. Ownership, worn item and cash
 * live in GameSystem, so they have to be updated before a notification goes out. A completed video
 * count notifies the panel from inside UpdateStatusPanel, which can therefore be re-entered.
 */
#include "shop/ShopItemButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "quenmar/utilities/OfflineData.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopHost.h"
#include "shop/ShopItemStatusPanel.h"

#include <algorithm>

namespace Shop {

using GeneralGame::GameSystem;
using GeneralGame::ShopItemData;

void ShopItemButton::Init(ShopCategoryPanel* owner, const ShopItemData* item) {
    panel = owner;
    data = item;
    if (!data) return;
    if (Engine::RawImage* i = icon.Get()) i->texture = data->iconPath;
    canChange = data->category && data->category->canChange;
    videoCount = 0;
    statusType = StatusType::NONE;
    // For a video item the cost is the number of videos: cost 5 with 3 stored shows 3/5 and a bar
    // at 0.6.
    maxVideoCount = data->cost;
    isSelected = false;
    GameSystem* gs = GameSystem::Instance();
    // Ownership of a free item is saved before the status is read, so the tile opens as owned or
    // worn instead of priced at 0.
    if (data->cost <= 0 && gs && !gs->HasShopItem(data)) gs->SaveShopItemData(data, true);
    UpdateStatusPanel();
    // The worn item starts out bordered and loaded in the buy button, without a NotifySelectItem
    // round through the panel.
    if (statusType == StatusType::ACTIVE) {
        SetSelected(true);
        ShopHost* host = owner ? owner->Host() : nullptr;
        if (ShopBuyButton* buy = host ? host->GetShopBuyButton() : nullptr) buy->Init(owner, data);
    }
}

void ShopItemButton::SelectItem() {
    ShopCategoryPanel* p = panel.Get();
    if (!data || !p) return;
    ShopHost* host = p->Host();
    if (ShopBuyButton* buy = host ? host->GetShopBuyButton() : nullptr) buy->Init(p, data);
    p->NotifySelectItem(data);
}

ShopItemButton::StatusType ShopItemButton::GetStatusType() const {
    GameSystem* gs = GameSystem::Instance();
    if (!data || !gs) return StatusType::NONE;
    if (gs->HasShopItem(data)) {
        const std::string& category = data->category ? data->category->name : std::string();
        return gs->GetShopActiveItem(category) == data ? StatusType::ACTIVE : StatusType::OWNED;
    }
    // A balance equal to the cost is enough: 100 cash for a cost of 100 gives CASH, 99 gives
    // CASH_NOT_ENOUGH.
    if (data->currency == "cash")
        return gs->GetCashAmount() >= data->cost ? StatusType::CASH : StatusType::CASH_NOT_ENOUGH;
    if (data->currency == "video") return StatusType::VIDEO_UNLOCKED;
    if (data->currency == "gift") return StatusType::GIFT;
    return StatusType::NONE;
}

ShopItemStatusPanel* ShopItemButton::Panel(StatusType status) const {
    int i = int(status);
    // NONE is -1, so it ends here with null, as does a status past the end of a short panel list.
    if (i < 0 || i >= int(statusPanels.size())) return nullptr;
    return statusPanels[size_t(i)].Get();
}

void ShopItemButton::SetInteractable(bool value) {
    if (Engine::Button* b = button.Get()) b->interactable = value;
}

void ShopItemButton::UpdateStatusPanel() {
    StatusType s = GetStatusType();
    if (s != statusType) {
        if (ShopItemStatusPanel* old = Panel(statusType)) old->SetActive(false);
        // Stored before the rest runs, because SetProgressText tests it and a nested call from
        // UpdateVideoCount must see the new status.
        statusType = s;
        if (s == StatusType::NONE) {
            SetInteractable(false);
            SetHightlightColor(normalColor);
            return;
        }
        if (ShopItemStatusPanel* now = Panel(s)) now->SetActive(true);
    }
    if (s == StatusType::NONE) return;
    // Reached on an unchanged status too, so the price is rewritten at each refresh. Video
    // progress is drawn by UpdateVideoCount instead.
    if (s != StatusType::VIDEO_UNLOCKED && s != StatusType::GIFT)
        if (ShopItemStatusPanel* now = Panel(s)) now->Init(data);
    switch (s) {
    case StatusType::CASH:
        SetInteractable(true);
        SetHightlightColor(normalColor);
        break;
    case StatusType::CASH_NOT_ENOUGH:
        SetInteractable(true);
        SetHightlightColor(disabledColor);
        break;
    case StatusType::ACTIVE:
        SetInteractable(true);
        SetHightlightColor(activeColor);
        break;
    case StatusType::OWNED:
        SetInteractable(true);
        // With canChange false the tile ignores switches, so owned takes the same colour as worn.
        SetHightlightColor(canChange ? normalColor : activeColor);
        break;
    case StatusType::VIDEO_UNLOCKED:
        SetInteractable(true);
        SetHightlightColor(normalColor);
        // Can move this tile on to OWNED or ACTIVE through the panel, so statusType may differ
        // from s afterwards.
        UpdateVideoCount();
        if (Engine::Animator* a = videoAnimator.Get())
            if (a->GetSceneObject().IsActiveInHierarchy()) a->SetBool("available", isRewardedVideoReady);
        break;
    default: // GIFT, SELECTED
        SetInteractable(false);
        SetHightlightColor(normalColor);
        break;
    }
}

void ShopItemButton::Destroy() {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->Destroy(&GetSceneObject());
}

void ShopItemButton::SetHightlightColor(Engine::Color color) {
    for (auto& h : highlightImages)
        if (Engine::UiImage* img = h.Get()) img->color = color;
}

void ShopItemButton::SetSelected(bool selected) {
    isSelected = selected;
    if (Engine::SceneObject* border = selectedBorder.Get()) border->SetActive(selected);
}

// The item is ignored because a purchase can affect other tiles through the balance: with two
// items at 100, a drop from 150 to 50 turns the unsold one from CASH to CASH_NOT_ENOUGH.
void ShopItemButton::NotifyBuyItem(const ShopItemData*) {
    if (statusType == StatusType::CASH || statusType == StatusType::VIDEO_UNLOCKED ||
        statusType == StatusType::GIFT)
        UpdateStatusPanel();
}

void ShopItemButton::NotifySwitchItem(const ShopItemData* activeData) {
    if (!canChange) return;
    // Only the owned tile now worn and the worn tile now replaced need a redraw.
    if ((statusType == StatusType::OWNED && data == activeData) ||
        (statusType == StatusType::ACTIVE && data != activeData))
        UpdateStatusPanel();
}

void ShopItemButton::NotifySelectItem(const ShopItemData* selectedData) {
    if (canChange) SetSelected(data == selectedData);
}

void ShopItemButton::NotifyEarnCash() {
    if (statusType == StatusType::CASH_NOT_ENOUGH) UpdateStatusPanel();
}

void ShopItemButton::NotifyEarnUnlockVideo() {
    if (statusType == StatusType::VIDEO_UNLOCKED) UpdateStatusPanel();
}

void ShopItemButton::UpdateVideoCount() {
    if (!data) return;
    const std::string key = data->name + VIDEO_KEY_SUFFIX;
    // Without a stored count the one already held is kept, which is 0 after Init.
    if (Quenmar::OfflineData::ContainsKey(key)) videoCount = Quenmar::OfflineData::GetInt(key, 0);
    // A video item that needs no video is complete at once (and the bar is full, not a division by 0).
    FillBar(maxVideoCount > 0 ? float(videoCount) / float(maxVideoCount) : 1.0f);
    SetProgressText(videoCount, maxVideoCount);
    if (videoCount < maxVideoCount) return;
    GameSystem* gs = GameSystem::Instance();
    if (!gs) return;
    // Ownership goes first: NotifyBuyItem can bring this tile back into UpdateStatusPanel, and if
    // the status were still VIDEO_UNLOCKED the complete count would lead here again without end.
    gs->SaveShopItemData(data, true);
    if (ShopItemData* stored = gs->FindShopItemData(data->name)) stored->cost = 0;
    ShopCategoryPanel* p = panel.Get();
    if (p) p->NotifyBuyItem(data);
    if (canChange) {
        // Saved before the notification, since the tiles reread the worn item to choose between
        // OWNED and ACTIVE.
        gs->SaveShopActiveItem(data);
        if (p) p->NotifySwitchItem(data);
    }
}

// Counts beyond the goal stay at a full bar: 7 of 5 gives 1.4, cut to 1.
void ShopItemButton::FillBar(float percentage) {
    if (Engine::UiImage* bar = progressBar.Get()) bar->SetFillAmount(std::min(percentage, 1.0f));
}

void ShopItemButton::ShowProgressText() {
    if (statusType != StatusType::VIDEO_UNLOCKED) return;
    if (Engine::Text* t = progressText.Get()) t->GetSceneObject().SetActive(true);
}

void ShopItemButton::HideProgressText() {
    if (Engine::Text* t = progressText.Get()) t->GetSceneObject().SetActive(false);
}

void ShopItemButton::SetProgressText(int value, int maxValue) {
    if (statusType != StatusType::VIDEO_UNLOCKED) return;
    if (Engine::Text* t = progressText.Get())
        t->SetText(std::to_string(value) + "/" + std::to_string(maxValue));
}

void ShopItemButton::OnEnable() {
    if (Game* g = Game::Instance()) g->CheckRewardedAds();
}

void ShopItemButton::OnDestroy() {
    if (Engine::RawImage* i = icon.Get()) i->texture.clear();
}

void ShopItemButton::Bind(Engine::ClassBuilder<ShopItemButton>& b) {
    b.Field("highlightImages", &ShopItemButton::highlightImages).Field("button", &ShopItemButton::button);
    b.Field("normalColor", &ShopItemButton::normalColor).Field("activeColor", &ShopItemButton::activeColor);
    b.Field("disabledColor", &ShopItemButton::disabledColor);
    b.Field("statusPanels", &ShopItemButton::statusPanels).Field("progressBar", &ShopItemButton::progressBar);
    b.Field("progressText", &ShopItemButton::progressText).Field("icon", &ShopItemButton::icon);
    b.Field("videoAnimator", &ShopItemButton::videoAnimator);
    b.Field("selectedBorder", &ShopItemButton::selectedBorder);
    b.Method("SelectItem", &ShopItemButton::SelectItem);
}

} // namespace Shop
