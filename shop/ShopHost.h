// What the shop panel tells the screen that hosts it (the home screen): purchases, a new worn item, a new
// selection, a refused purchase; and the screen's single buy button that the tiles point at.
#pragma once

namespace GeneralGame {
struct ShopItemData;
}

namespace Shop {

class ShopBuyButton;

class ShopHost {
public:
    virtual ~ShopHost() = default;
    virtual void NotifyBuyItem(const GeneralGame::ShopItemData* item) = 0;
    virtual void NotifySwitchItem(const GeneralGame::ShopItemData* item) = 0;
    virtual void NotifySelectItem(const GeneralGame::ShopItemData* item) = 0;
    virtual void NotifyNotEnoughCash() = 0;
    // The buy button the tiles point at; null when the screen has none.
    virtual ShopBuyButton* GetShopBuyButton() = 0;
};

} // namespace Shop
