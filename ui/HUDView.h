// The in-level screen. This first version keeps the level's state and plays the result icon and the
// try-again panel on timers; the full screen with its widgets replaces it.
#pragma once

#include "ui/UIView.h"

class Game;
namespace Base {
class Level;
}

class HUDView : public UIView {
public:
    Engine::Handle<Game> game;
    float resultIconSeconds = 1.0f;  // how long the win or lose icon plays
    float tryAgainSeconds = 1.0f;    // how long the try-again panel waits before restarting

    void ClearProgress() { progress = 0; }
    void ShowButtons(bool show) { buttonsShown = show; }
    void SetupLevel(Base::Level* level) { currentLevel = level; }
    void ShowResultIcon(bool won);
    void ShowTryAgainPanel(bool show);
    void ShowSkipButton(bool show) { skipShown = show; }

    bool AreButtonsShown() const { return buttonsShown; }
    bool IsTryAgainShown() const { return tryAgainShown; }

    static void Bind(Engine::ClassBuilder<HUDView>& b) {
        b.Field("resultIconSeconds", &HUDView::resultIconSeconds).Field("tryAgainSeconds", &HUDView::tryAgainSeconds);
    }

private:
    Engine::Routine PlayResultIcon();
    Engine::Routine WaitAndRestart();

    float progress = 0;
    bool buttonsShown = false;
    bool skipShown = false;
    bool tryAgainShown = false;
    Engine::Handle<Base::Level> currentLevel;
};
