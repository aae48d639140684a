// The in-level screen. This first version keeps the level's state and plays the result icon and the
// try-again panel on timers; the full screen with its widgets replaces it.
#pragma once

#include "ui/UIView.h"

class Game;
namespace Base {
class Level;
}
namespace Engine {
class Text;
class UiImage;
} // namespace Engine

class HUDView : public UIView {
public:
    Engine::Handle<Game> game;
    float resultIconSeconds = 1.0f;              // how long the win or lose icon plays
    float tryAgainSeconds = 1.0f;                // how long the try-again panel waits before restarting
    Engine::Handle<Engine::Text> levelText;      // the level number
    Engine::Handle<Engine::UiImage> progressBar; // filled image, 0 to 1

    void ClearProgress() { SetProgress(0); }
    // Level progress, clamped to 0..1.
    void SetProgress(float value);
    float GetProgress() const { return progress; }
    void ShowButtons(bool show) { buttonsShown = show; }
    // Writes the level number (-1 without a level list).
    void SetupLevel(Base::Level* level);
    void ShowResultIcon(bool won);
    void ShowTryAgainPanel(bool show);
    void ShowSkipButton(bool show) { skipShown = show; }
    // The level bar (the surf mode shows it from the first touch) and the boost countdown's start.
    void ShowLevelBar(bool show) { levelBarShown = show; }
    void ShowBoostTimer(int seconds) { boostTimerSeconds = seconds; }
    bool IsLevelBarShown() const { return levelBarShown; }
    int GetBoostTimerSeconds() const { return boostTimerSeconds; }

    bool AreButtonsShown() const { return buttonsShown; }
    bool IsTryAgainShown() const { return tryAgainShown; }

    static void Bind(Engine::ClassBuilder<HUDView>& b);

private:
    Engine::Routine PlayResultIcon();
    Engine::Routine WaitAndRestart();

    float progress = 0;
    bool buttonsShown = false;
    bool skipShown = false;
    bool tryAgainShown = false;
    bool levelBarShown = true;
    int boostTimerSeconds = 0;
    Engine::Handle<Base::Level> currentLevel;
};
