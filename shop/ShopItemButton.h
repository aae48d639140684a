// One tile of the shop's item strip: the item's icon and the sub-panel of its status (price, too dear,
// equipped, owned, video progress, gift). Tapping it points the home screen's buy button at the item.
// Statuses only move on through the panel's notifications; a tile never re-reads its status on its own.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "shop/ShopItemStatusPanel.h"

#include <cstdint>
#include <vector>

namespace GeneralGame {
struct ShopItemData;
}

namespace Shop {

class ShopCategoryPanel;
class ShopHost;

class ShopItemButton : public Engine::Component {
public:
    enum class StatusType : int32_t {
        NONE = -1,
        CASH = 0,
        CASH_NOT_ENOUGH = 1,
        ACTIVE = 2,
        OWNED = 3,
        VIDEO_UNLOCKED = 4,
        GIFT = 5,
        SELECTED = 6,
        COUNT = 7,
    };
    static constexpr const char* VIDEO_KEY_SUFFIX = "_video";

    // View content
    std::vector<Engine::Handle<Engine::UiImage>> highlightImages; // tinted with the status colour
    Engine::Handle<Engine::Button> button;
    Engine::Color normalColor = Engine::Color::White();
    Engine::Color activeColor = Engine::Color::White();
    Engine::Color disabledColor = Engine::Color::White();
    // One per status value, in status order; only the current one is active.
    std::vector<Engine::Handle<ShopItemStatusPanel>> statusPanels;
    Engine::Handle<Engine::UiImage> progressBar; // watched-video progress (filled image)
    Engine::Handle<Engine::Text> progressText;   // watched-video counter "3/5"
    Engine::Handle<Engine::RawImage> icon;
    Engine::Handle<Engine::Animator> videoAnimator; // bool "available"
    Engine::Handle<Engine::SceneObject> selectedBorder;

    // State
    int videoCount = 0;
    int maxVideoCount = 5;
    StatusType statusType = StatusType::NONE;
    bool canChange = false;
    bool isRewardedVideoReady = false;
    bool isSelected = false;

    // Fills the tile for an item of the panel's category; an item that costs nothing becomes owned.
    void Init(ShopCategoryPanel* panel, const GeneralGame::ShopItemData* data);
    // The tap: points the buy button at this item and tells the panel.
    void SelectItem();
    void UpdateStatusPanel();
    // The status the item has now (ownership, worn item, cash).
    StatusType GetStatusType() const;
    const GeneralGame::ShopItemData* GetData() const { return data; }
    void Destroy();
    void SetHightlightColor(Engine::Color color);
    void SetSelected(bool selected);

    // Notifications from the panel
    void NotifyBuyItem(const GeneralGame::ShopItemData* newData);
    void NotifySwitchItem(const GeneralGame::ShopItemData* activeData);
    void NotifySelectItem(const GeneralGame::ShopItemData* selectedData);
    void NotifyEarnCash();
    void NotifyEarnUnlockVideo();

    // Watched-video progress
    void UpdateVideoCount();
    void FillBar(float percentage);
    void ShowProgressText();
    void HideProgressText();
    void SetProgressText(int value, int maxValue);

    void OnEnable() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<ShopItemButton>& b);

private:
    ShopItemStatusPanel* Panel(StatusType status) const;
    void SetInteractable(bool value);

    Engine::Handle<ShopCategoryPanel> panel;
    const GeneralGame::ShopItemData* data = nullptr;
};

} // namespace Shop
