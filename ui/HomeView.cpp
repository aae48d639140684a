#include "ui/HomeView.h"

#include "game/Game.h"
#include "game/GameSystem.h"
#include "ui/UIManager.h"

void HomeView::OnLoaded() {
    if (location == Location::RESULT)
        if (auto* gs = GeneralGame::GameSystem::Instance()) gs->NextLevel();
    location = Location::START;
    if (Game* g = Game::Instance()) g->LoadLevel(false);
    if (UIManager* ui = UIManager::Instance()) ui->PopView(UILayer::FOREGROUND, nullptr);
}
