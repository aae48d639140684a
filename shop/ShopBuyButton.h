// The home screen's single buy button: shows what can be done with the selected shop item (buy it for its
// price, wear it, or nothing) and does it when tapped. It keeps pointing at the last selected item.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

namespace GeneralGame {
struct ShopItemData;
}

namespace Shop {

class ShopCategoryPanel;

class ShopBuyButton : public Engine::Component {
public:
    enum class StatusType : int32_t {
        NONE = -1,
        CASH = 0,
        CASH_NOT_ENOUGH = 1,
        ACTIVE = 2,
        OWNED = 3,
        COUNT = 4
    };

    // View content
    std::vector<Engine::Handle<Engine::UiImage>> highlightImages;
    Engine::Handle<Engine::Button> button;
    Engine::Color normalColor = Engine::Color::White();
    Engine::Color activeColor = Engine::Color::White();
    Engine::Color disabledColor = Engine::Color::White();
    Engine::Handle<Engine::Text> btnText;

    // State
    StatusType statusType = StatusType::NONE;
    bool canChange = false;
    bool isInitialized = false;

    // Points the button at an item of the panel's category.
    void Init(ShopCategoryPanel* panel, const GeneralGame::ShopItemData* data);
    void UpdateStatusPanel();
    StatusType GetStatusType() const;
    const GeneralGame::ShopItemData* GetData() const { return data; }
    void Destroy();
    void SetHightlightColor(Engine::Color color);
    // The tap: wear an owned item, refuse when too dear, buy (and wear) an affordable one.
    void SelectItem();
    bool IsInteractable() const;

    static void Bind(Engine::ClassBuilder<ShopBuyButton>& b);

private:
    void SetInteractable(bool value);

    Engine::Handle<ShopCategoryPanel> panel;
    const GeneralGame::ShopItemData* data = nullptr;
};

} // namespace Shop
