/*
 * Ties the shop's component classes, and those of the mode and level selection, to the text names
 * they are registered under. RegisterTypes does nothing but fill the registry it is given and
 * keeps no state here.
 */
#include "shop/ShopTypes.h"

#include "engine/core/Registry.h"
#include "shop/CustomizeButton.h"
#include "shop/LevelItemUI.h"
#include "shop/LevelView.h"
#include "shop/ModeItem.h"
#include "shop/ShopBuyButton.h"
#include "shop/ShopCategoryButton.h"
#include "shop/ShopCategoryPanel.h"
#include "shop/ShopItemButton.h"
#include "shop/ShopItemStatusPanel.h"
#include "shop/ShopPet.h"
#include "shop/ShopTabs.h"
#include "shop/SideButton.h"

namespace Shop {

// Each name is "Shop." followed by the class name. The names are plain strings that the compiler
// does not compare with the classes, so renaming a class leaves its string as it was.
void RegisterTypes(Engine::TypeRegistry& registry) {
    registry.RegisterComponent<ShopItemStatusPanel>("Shop.ShopItemStatusPanel");
    registry.RegisterComponent<ShopItemStatusCostPanel>("Shop.ShopItemStatusCostPanel");
    registry.RegisterComponent<ShopItemButton>("Shop.ShopItemButton");
    registry.RegisterComponent<ShopBuyButton>("Shop.ShopBuyButton");
    registry.RegisterComponent<ShopCategoryButton>("Shop.ShopCategoryButton");
    registry.RegisterComponent<ShopCategoryPanel>("Shop.ShopCategoryPanel");
    registry.RegisterComponent<ShopTabs>("Shop.ShopTabs");
    registry.RegisterComponent<ShopPet>("Shop.ShopPet");
    registry.RegisterComponent<CustomizeButton>("Shop.CustomizeButton");
    registry.RegisterComponent<SideButton>("Shop.SideButton");
    registry.RegisterComponent<ModeItem>("Shop.ModeItem");
    registry.RegisterComponent<LevelItemUI>("Shop.LevelItemUI");
    registry.RegisterComponent<LevelView>("Shop.LevelView");
}

} // namespace Shop
