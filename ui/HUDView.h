// The in-level screen: level bar with progress and the level number, cash counter that follows every gem,
// boost countdown, the win or lose icon, the try-again panel with its rewarded skip, the settings, shop and
// hint buttons, the touch hint of the first level and a slot for the cross-promotion tile. Pushed once at
// start-up and kept at the bottom of the foreground layer; the game controller and the levels drive it.
#pragma once

#include "ui/UIView.h"

#include <string>

class Game;
class CashHUD;
class HomeView;
class ResultIcon;
class UIPanel;
namespace Base {
class Level;
}
namespace Engine {
class Button;
class CanvasGroup;
class Text;
class UiImage;
} // namespace Engine

class HUDView : public UIView {
public:
    static constexpr const char* LEVEL_NUMBER_TEXT = "UI_LEVEL_NUMBER";
    static constexpr const char* HINT_TEXT = "UI_WIP";

    // Set in the view template
    Engine::Handle<Engine::SceneObject> middleButtons; // shop and hint
    Engine::Handle<Engine::Button> skipButton;         // the try-again panel's rewarded skip
    Engine::Handle<Engine::Button> settingButton;
    Engine::Handle<ResultIcon> resultIcon;
    Engine::Handle<UIPanel> levelBar;
    Engine::Handle<Engine::UiImage> progressBar; // filled, 0 to 1
    Engine::Handle<Engine::Text> levelText;
    Engine::Handle<Engine::Text> cashAmountText;
    Engine::Handle<CashHUD> cashCounter;          // keeps cashAmountText on the player's cash, every change
    Engine::Handle<Engine::SceneObject> cashIcon; // where reward flyers land
    Engine::Handle<Engine::SceneObject> boostDisplay;
    Engine::Handle<Engine::Text> boostTimerText;
    Engine::Handle<Engine::CanvasGroup> tryAgainPanel;
    Engine::Handle<Engine::SceneObject> crossPromoButton; // the tile's slot
    std::string crossPromoTemplate;                       // the tile, placed in the slot when it exists
    Engine::Handle<Engine::SceneObject> touchHint;        // first level only, until the player moves
    Engine::Handle<Engine::SceneObject> touchHintHand;
    // State
    int cashAmount = 0;
    Engine::Handle<Game> game;
    Engine::Handle<HomeView> homeView;

    // Driven by the game controller and the levels
    // Level number from the game data (-1 without a level list), skip button, cash.
    void SetupLevel(Base::Level* level);
    void ClearProgress() { SetProgress(0); }
    // Level progress, clamped to 0..1. Runner levels are driven from the distance to their win zone.
    void SetProgress(float value);
    float GetProgress() const { return progress; }
    void ShowButtons(bool show);
    void ShowSkipButton(bool show);
    void ShowSettingButton(bool show);
    void ShowLevelBar(bool show);
    void ShowResultIcon(bool isWin);
    void ShowTryAgainPanel(bool show);
    // Counts down boostTime seconds (m:ss), one per second of game time; a new countdown replaces one
    // that runs; a negative time hides the panel.
    void ShowBoostTimer(int boostTime);
    // Adds cash during play (saved with the level's end) and shows it.
    void AddCash(int value);
    void UpdateCashAmountDisplay();
    void UpdateCrossPromoBtn();
    // Floats a text of the tables over the HUD for a moment.
    void ShowWarning(const std::string& textId);
    bool IsLevelBarShown() const;
    // Seconds the running boost countdown shows; 0 when none runs.
    int GetBoostTimerSeconds() const { return boostTimerSeconds; }

    bool AreButtonsShown() const { return buttonsShown; }
    bool IsTryAgainShown() const { return tryAgainShown; }

    // Button handlers
    void RefreshButtonPressed();
    void OnSkipButtonPressed();
    void OnHintButtonPressed();
    void OnSettingButtonPressed();
    void OnShopButtonPressed();
    void OnRewardedVideoReturn(bool isSuccess);

    // View hooks
    void OnLoaded() override;
    void OnUnloaded() override;
    void PlayShowAnimation() override;
    void OnEnable() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<HUDView>& b);

private:
    Engine::Routine ShowWhenPlaying();
    Engine::Routine BoostCountdown(int boostTime);
    void OnEndResult();
    void WriteLevelNumber();
    void UpdateRunnerProgress();

    float progress = 0;
    bool buttonsShown = false;
    bool tryAgainShown = false;
    int levelNumber = -1;
    bool firstLevel = false;
    float hintClock = 0;
    // Runner progress: where the character started and where the win zone is, along the course.
    Engine::Handle<Base::Level> progressLevel;
    float progressStartZ = 0, progressEndZ = 0;
    bool levelReportsProgress = false;
    Engine::RoutineHandle boostRoutine;
    int languageSubscription = 0;
    int boostTimerSeconds = 0;
};
