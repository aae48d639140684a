#include "ui/HUDView.h"

#include "base/Level.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "quenmar/GameApplication.h"

#include <algorithm>

void HUDView::SetProgress(float value) {
    progress = std::clamp(value, 0.0f, 1.0f);
    if (Engine::UiImage* bar = progressBar.Get()) bar->SetFillAmount(progress);
}

void HUDView::SetupLevel(Base::Level* level) {
    currentLevel = level;
    Quenmar::GameApplication* app = Quenmar::GameApplication::Instance();
    int number = app && app->HasLevelList() ? app->GetLevelNumber() : -1;
    Engine::Log::Info("=====Start level number : ", number);
    if (Engine::Text* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(number));
}

void HUDView::ShowResultIcon(bool /*won*/) {
    StartRoutine(PlayResultIcon());
}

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

void HUDView::Bind(Engine::ClassBuilder<HUDView>& b) {
    b.Base<UIView>();
    b.Field("resultIconSeconds", &HUDView::resultIconSeconds)
        .Field("tryAgainSeconds", &HUDView::tryAgainSeconds);
    b.Field("levelText", &HUDView::levelText).Field("progressBar", &HUDView::progressBar);
}
