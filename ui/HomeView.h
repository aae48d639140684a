// The screen between levels, over the HUD on the foreground layer, with the home scene ("home", the
// showroom) loaded beside the level while it is shown. Its state machine picks the panels: the mode list,
// a mode's level list, the level result with its base and rewarded-video rewards, the cash flying into
// the counter, the shop with its category tabs, and the step into the next level (tracking consent, an
// interstitial). Closing it unloads the home scene and loads the level the game data has selected.
#pragma once

#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "shop/LevelView.h"
#include "ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Text;
class UiImage;
} // namespace Engine
namespace GeneralGame {
class GameParameters;
struct ModeData;
struct ShopItemData;
} // namespace GeneralGame
class DoubleCashButton;
class GiftProgress;
class HomeScene;
class UIPanel;

class HomeView : public UIView {
public:
    enum class Location : int32_t { START = 0, RESULT = 1, SHOP = 2 };
    enum class State : int32_t {
        NONE = -1,
        MAIN = 0,
        MODE_LEVELS = 1,
        NEXT_LEVEL = 2,
        RESULT = 3,
        SHOP = 4,
        ADD_CASH = 6,
        WATCH_ADS = 7,
        FINISH = 8,
        NEXT = 9,
    };
    // Panels, indexes into `views`.
    static constexpr int GENERAL_VIEW = 0, MODE_VIEW = 1, RESULT_VIEW = 2, SHOP_VIEW = 3, NEXT_VIEW = 4,
                         LEVELS_VIEW = 5;
    static constexpr float SKIP_TIMER = 2.0f;
    static constexpr const char* CASH_FORMAT = " {0} <sprite=0> ";
    static constexpr const char* HOME_SCENE = "home";
    static constexpr const char* MORE_LEVELS_SOON = "UI_MORE_LEVELS_SOON";
    static constexpr const char* ALL_LEVELS_DONE = "UI_ALL_LEVELS_DONE";

    struct CategoryTab {
        std::string name;                      // the shop category
        Engine::Handle<Engine::Button> button; // highlighted with the palette while selected
        static void Bind(Engine::ClassBuilder<CategoryTab>& b);
    };

    // Where the next home screen opens; kept across screens.
    static void SetLocation(Location l) { location = l; }
    static Location GetLocation() { return location; }
    static inline Location location = Location::START;
    static inline int lastActiveTab = 2;

    // Set in the view template
    std::shared_ptr<GeneralGame::GameParameters> gameParameters; // the game data's when not set
    std::vector<Engine::Handle<UIPanel>> views;
    Engine::Handle<Engine::SceneObject> backButton;
    Engine::Handle<Engine::SceneObject> floatingCashIcon;
    Engine::Handle<Engine::SceneObject> floatingCashIconTarget;
    Engine::Handle<Engine::SceneObject> floatingCashIconStart; // where the reward amount is shown
    float floatingTime = 0.45f;
    int maxFloatingPackCount = 5;
    int floatingDefaultBaseValue = 50;
    // Mode list: the play button and its label, and the slot the mode entries go to.
    Engine::Handle<Engine::Text> playModeText;
    Engine::Handle<Engine::SceneObject> modesParent;
    // One entry per mode under modesParent, and the level list of a mode (the one inside the view when not
    // set).
    std::shared_ptr<const Engine::TemplateResource> modeItemTemplate;
    Engine::Handle<Shop::LevelView> levelView;
    // Result panel
    Engine::Handle<Engine::Text> rewardContent, rewardGet, rewardMultiplier, rewardNoThanks, MultiplierText;
    Engine::Handle<Engine::Button> GetButton, RewardButton, SkipButton;
    std::vector<Engine::Color> ribbonColors;
    Engine::Handle<Engine::UiImage> multiplierRibbon;
    Engine::Handle<DoubleCashButton> doubleCashButton; // glows on the video reward while it is offered
    Engine::Handle<GiftProgress> giftProgress;         // the gift meter; hidden when there is no gift to earn
    Engine::Handle<Engine::Text> cashAmountText;
    // Shop
    std::vector<CategoryTab> tabs;
    Engine::Handle<Engine::SceneObject> itemPanel; // the shop panel's slot (an IShopPanel when present)
    Engine::Handle<Engine::SceneObject> backgroundObject;

    // State
    State state = State::NONE;
    int multiplier = 1, videoMultiplier = 2;
    int rewardCash = 0;
    int cashAmount = 0;
    float ticker = 0;
    int activeTab = -1;
    bool canGoToNextLevel = false;
    std::vector<Engine::Handle<Engine::SceneObject>> visibleObjectCache;
    Engine::Vector2 floatingStartPos, floatingEndPos;
    int floatingBaseValue = 0, floatingCurValue = 0;
    float floatingTimer = 0;
    bool isFloating = false;

    bool CanGoToNextLevel() const { return canGoToNextLevel; }
    void SetCanGoToNextLevel(bool value) { canGoToNextLevel = value; }
    State GetState() const { return state; }
    HomeScene* GetHomeScene() const { return homeScene.Get(); }
    // The base reward of the level (LevelCash).
    int LevelCash() const;

    // Panels and states
    void SetState(State next);
    void SelectTab(int id);
    // Opens the shop at the tab used last, when it is closed.
    void OpenPanel();
    void HideShop();

    // Called by the shop panel
    void NotifyBuyItem(const GeneralGame::ShopItemData* item);
    void NotifySwitchItem(const GeneralGame::ShopItemData* item);
    void NotifySelectItem(const GeneralGame::ShopItemData* item) { SelectItem(item); }
    void SelectItem(const GeneralGame::ShopItemData* item);
    void NotifyNotEnoughCash() {}

    // Button handlers
    void OnBackButtonPressed();
    void OnSettingButtonPressed();
    void OnNextButtonPressed();
    void OnMoreLevelsPressed();
    void OnPlayButtonPressed();
    void OnShopButtonPressed();
    void OnGetButtonPressed();
    void OnRewardedVideoButtonPressed();
    void OnMultiplierRewardVideoCallback(bool success);
    void OnTabPressed(int id);
    // Mode list: plays the mode's next unplayed level, or opens its level list when it has none.
    void ForceNextLevel(int modeId);
    void ModeBannerPressed(int modeId);
    void OnLevelSelected();
    // The mode the play button plays: the current one while it has a level left, else the first other mode
    // with one; -1 when every mode is done.
    int ModeToPlay() const;

    // View hooks
    void OnCreate() override;
    void OnLoaded() override;
    void OnUnloaded() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;
    // Back leaves the shop or a level list; the result waits for a choice.
    void OnBackPressed() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<HomeView>& b);

private:
    Engine::Routine LoadScene();
    Engine::Routine UnloadScene();
    Engine::Routine NextLevel_Coroutine();
    void ShowPanel(int i, bool show);
    void InitModes();
    void InitResult();
    void InitTabHighlight();
    void HighlightTab(int id, bool on);
    void HideResultButtons();
    // Moves the gift meter for this win and shows it filling.
    void ShowGiftProgress();
    void PayReward(int amount);
    void BeginFloating();
    void UpdateFloating();
    void PlaceFloatingIcon(float t);
    void UpdateCashAmountDisplay();
    void ShowWarning(const std::string& textId);
    void AddVisibleLevelRoots();
    Engine::Vector2 CanvasCentreOf(Engine::SceneObject* o) const;

    Engine::Handle<HomeScene> homeScene;
    int rewardedSubscription = 0;
};
