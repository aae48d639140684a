/*
 * Writes an item's cost into its label as a number with a sprite tag, while the plain panel only
 * switches its object on or off.
 */
#include "shop/ShopItemStatusPanel.h"

#include "engine/ui/Text.h"
#include "game/ShopCatalogue.h"

namespace Shop {

std::string CashText(int amount) {
    return std::to_string(amount) + " <sprite=0>";
}

void ShopItemStatusPanel::Init(const GeneralGame::ShopItemData*) {}

void ShopItemStatusPanel::SetActive(bool active) {
    GetSceneObject().SetActive(active);
}

void ShopItemStatusCostPanel::Init(const GeneralGame::ShopItemData* data) {
    if (!data) return;
    if (Engine::Text* t = costText.Get()) t->SetText(CashText(data->cost));
}

} // namespace Shop
