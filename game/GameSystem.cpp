#include "game/GameSystem.h"

#include "engine/core/Log.h"
#include "quenmar/GameApplication.h"

namespace GeneralGame {

void GameSystem::Init() { isLoaded = true; }

void GameSystem::OnGameConfigLoaded(const std::string& /*config*/) {}

void GameSystem::GetLevelData(const std::string& levelName, std::string& sceneName,
                              std::shared_ptr<const Engine::TextResource>& data) {
    sceneName = levelName;
    data.reset();
}

bool GameSystem::SelectNextUnplayedLevel(int /*modeID*/) { return true; }

bool GameSystem::NextLevel() {
    if (auto* app = Quenmar::GameApplication::Instance()) return app->NextLevel();
    return false;
}

void GameSystem::StartLevel() {
    ++startedLevels;
    if (auto* app = Quenmar::GameApplication::Instance()) app->StartLevel();
}

void GameSystem::CompletedLevel() {
    ++completedLevels;
    if (auto* app = Quenmar::GameApplication::Instance()) app->EndLevel();
}

void GameSystem::TriggerHaptic(UIFeedbackType type) {
    if (GameSystem* gs = Instance()) gs->lastHaptic = type;
}

} // namespace GeneralGame
