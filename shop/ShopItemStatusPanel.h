// The sub-panels of a shop tile, one per tile status (cost, owned, equipped, video, gift...): only the one
// of the current status is shown. The cost panel writes the item's price with the cash glyph.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>

namespace GeneralGame {
struct ShopItemData;
}

namespace Shop {

// "{0} <sprite=0>": a price followed by the cash glyph of the label's sprite list.
std::string CashText(int amount);

class ShopItemStatusPanel : public Engine::Component {
public:
    // Refreshes what the panel shows of the item; nothing for plain panels.
    virtual void Init(const GeneralGame::ShopItemData* data);
    void SetActive(bool active);

    static void Bind(Engine::ClassBuilder<ShopItemStatusPanel>&) {}
};

class ShopItemStatusCostPanel : public ShopItemStatusPanel {
public:
    Engine::Handle<Engine::Text> costText;

    void Init(const GeneralGame::ShopItemData* data) override;

    static void Bind(Engine::ClassBuilder<ShopItemStatusCostPanel>& b) {
        b.Base<ShopItemStatusPanel>();
        b.Field("costText", &ShopItemStatusCostPanel::costText);
    }
};

} // namespace Shop
