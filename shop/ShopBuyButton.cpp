/*
 * Works out what the player can do with one shop item and does it on a tap. Init binds a panel and
 * an item, GetStatusType derives the state from ownership, the active item and the cash balance,
 * and UpdateStatusPanel turns that state into label, tint and interactability. SelectItem changes
 * the saved data first, then tells the panel, and finally refreshes the button. Until Init has
 * run, a tap does nothing.
 */
#include "shop/ShopBuyButton.h"

#include "audio/SoundSystem.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/GameSystem.h"
#include "localization/Localization.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopHost.h"
#include "shop/ShopItemStatusPanel.h"

namespace Shop {

using GeneralGame::GameSystem;
using GeneralGame::ShopItemData;

void ShopBuyButton::Init(ShopCategoryPanel* owner, const ShopItemData* item) {
    panel = owner;
    data = item;
    // An item without a category counts as not changeable, so buying it does not make it the
    // active item.
    canChange = data && data->category && data->category->canChange;
    statusType = StatusType::NONE;
    isInitialized = true;
    UpdateStatusPanel();
}

// Ownership is tested before the price, so an owned item does not read as CASH. For an item
// costing 200, a balance of 200 gives CASH and 199 gives CASH_NOT_ENOUGH. An item not yet owned
// whose currency is not "cash" gives NONE.
ShopBuyButton::StatusType ShopBuyButton::GetStatusType() const {
    GameSystem* gs = GameSystem::Instance();
    if (!data || !gs) return StatusType::NONE;
    if (gs->HasShopItem(data)) {
        const std::string& category = data->category ? data->category->name : std::string();
        return gs->GetShopActiveItem(category) == data ? StatusType::ACTIVE : StatusType::OWNED;
    }
    if (data->currency == "cash")
        return gs->GetCashAmount() >= data->cost ? StatusType::CASH : StatusType::CASH_NOT_ENOUGH;
    return StatusType::NONE;
}

void ShopBuyButton::SetInteractable(bool value) {
    if (Engine::Button* b = button.Get()) b->interactable = value;
}

bool ShopBuyButton::IsInteractable() const {
    const Engine::Button* b = button.Get();
    return b && b->interactable;
}

// Runs over the status twice, first for the label and then for tint and interactability. NONE
// disables the button but leaves the previous label text in place.
void ShopBuyButton::UpdateStatusPanel() {
    statusType = GetStatusType();
    Engine::Text* label = btnText.Get();
    switch (statusType) {
    case StatusType::ACTIVE:
    case StatusType::OWNED:
        if (label) label->SetText(Localization::GetTextWithID("UI_SELECT"));
        break;
    case StatusType::CASH:
    case StatusType::CASH_NOT_ENOUGH:
        if (label && data) label->SetText(CashText(data->cost));
        break;
    default:
        break;
    }
    switch (statusType) {
    case StatusType::CASH:
        SetInteractable(true);
        SetHightlightColor(normalColor);
        break;
    case StatusType::CASH_NOT_ENOUGH:
        SetInteractable(false);
        SetHightlightColor(disabledColor);
        break;
    case StatusType::ACTIVE:
        SetInteractable(false);
        SetHightlightColor(activeColor);
        break;
    case StatusType::OWNED:
        SetInteractable(true);
        // An owned item that cannot be changed carries the active tint yet stays tappable; the tap
        // then goes out as a selection instead of a switch.
        SetHightlightColor(canChange ? normalColor : activeColor);
        break;
    default:
        SetInteractable(false);
        SetHightlightColor(normalColor);
        break;
    }
}

void ShopBuyButton::SelectItem() {
    if (!isInitialized || !data) return;
    GameSystem* gs = GameSystem::Instance();
    ShopCategoryPanel* p = panel.Get();
    if (!gs) return;
    // The status is re-read here rather than trusted: a stale label must never sell an owned item twice
    // or sell an item the player can no longer afford.
    StatusType now = GetStatusType();
    switch (now) {
    case StatusType::OWNED:
        if (canChange) {
            // Saved before the notice, so a listener that asks for the active item already gets
            // the new one.
            gs->SaveShopActiveItem(data);
            if (p) p->NotifySwitchItem(data);
        } else if (p) {
            p->NotifySelectItem(data);
        }
        break;
    // The button is not interactable while it shows this state, so this case covers a balance that
    // fell after the last refresh, or a direct call.
    case StatusType::CASH_NOT_ENOUGH:
        SoundSystem::PlaySFX(SoundIDs::UI_BACK);
        GameSystem::TriggerHaptic(UIFeedbackType::Error);
        if (ShopHost* host = p ? p->Host() : nullptr) host->NotifyNotEnoughCash();
        break;
    case StatusType::CASH:
        if (gs->GetCashAmount() >= data->cost && !gs->HasShopItem(data)) {
            // The price is taken and the item saved before the notices go out, so listeners see
            // the settled balance: a cost of 50 from 120 leaves 70. A changeable item is also made
            // active at once, which sends a switch notice after the buy notice.
            gs->AddCash(-data->cost, false);
            gs->SaveShopItemData(data, true);
            if (p) p->NotifyBuyItem(data);
            if (canChange) {
                gs->SaveShopActiveItem(data);
                if (p) p->NotifySwitchItem(data);
            }
        }
        break;
    default:
        break;
    }
    // Reached from each case of the switch, so the label also catches up when the tap itself
    // changed nothing.
    UpdateStatusPanel();
}

// Removes the whole scene object, not just this component, and does nothing without a current
// runtime.
void ShopBuyButton::Destroy() {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->Destroy(&GetSceneObject());
}

void ShopBuyButton::SetHightlightColor(Engine::Color color) {
    for (auto& h : highlightImages)
        if (Engine::UiImage* img = h.Get()) img->color = color;
}

void ShopBuyButton::Bind(Engine::ClassBuilder<ShopBuyButton>& b) {
    b.Field("highlightImages", &ShopBuyButton::highlightImages).Field("button", &ShopBuyButton::button);
    b.Field("normalColor", &ShopBuyButton::normalColor).Field("activeColor", &ShopBuyButton::activeColor);
    b.Field("disabledColor", &ShopBuyButton::disabledColor).Field("btnText", &ShopBuyButton::btnText);
    b.Method("SelectItem", &ShopBuyButton::SelectItem);
}

} // namespace Shop
