#include "ui/HUDView.h"

#include "base/Level.h"
#include "game/Game.h"

void HUDView::ShowResultIcon(bool /*won*/) { StartRoutine(PlayResultIcon()); }

Engine::Routine HUDView::PlayResultIcon() {
    co_await Engine::WaitForSecondsRealtime{resultIconSeconds};
    if (Game* g = game.Get()) g->NotifyEndResult();
}

void HUDView::ShowTryAgainPanel(bool show) {
    tryAgainShown = show;
    if (show) StartRoutine(WaitAndRestart());
}

Engine::Routine HUDView::WaitAndRestart() {
    co_await Engine::WaitForSecondsRealtime{tryAgainSeconds};
    tryAgainShown = false;
    if (Game* g = game.Get()) g->ResetLevel(true);
}
