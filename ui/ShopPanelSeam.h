// What the home screen asks of the shop panel that its shop location hosts (the panel itself belongs to
// the shop screens). A panel that implements this is found on the home screen's shop slot.
#pragma once

namespace GeneralGame {
struct ShopCategoryData;
}

class IShopPanel {
public:
    virtual ~IShopPanel() = default;
    // Shows the items of a category in the panel's scroll view.
    virtual void ShowCategory(const GeneralGame::ShopCategoryData& category) = 0;
    // Clears what the panel showed (the shop closes).
    virtual void Cleanup() = 0;
};
