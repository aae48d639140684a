// The game data singleton: modes, level order, cash and parameters. This first version answers the calls the
// game controller makes from the application core's level list; the full game data replaces it.
#pragma once

#include "engine/core/Resources.h"
#include "quenmar/platform/UIFeedbackType.h"
#include "quenmar/utilities/Singleton.h"

#include <memory>
#include <string>

namespace GeneralGame {

class GameSystem : public Quenmar::Utilities::SingletonPersistentAutoCreate<GameSystem> {
public:
    void Init();
    void OnGameConfigLoaded(const std::string& config);
    // Scene and text data of a level; an unknown name is its own scene with no data.
    void GetLevelData(const std::string& levelName, std::string& sceneName,
                      std::shared_ptr<const Engine::TextResource>& data);
    bool SelectNextUnplayedLevel(int modeID);
    bool NextLevel();
    void StartLevel();
    void CompletedLevel();
    void CheckShowRating() {}
    void RegisterPN() {}
    void SetupAds() {}
    void DisableATT() { isShowATT = true; }
    static void TriggerHaptic(UIFeedbackType type);

    bool isLoaded = false;
    bool isShowATT = false;
    int completedLevels = 0;
    int startedLevels = 0;
    UIFeedbackType lastHaptic = UIFeedbackType::Selection;
};

} // namespace GeneralGame
