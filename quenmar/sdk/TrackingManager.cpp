#include "quenmar/sdk/TrackingManager.h"

#include "quenmar/GameApplication.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

void TrackingManager::SendEvent(const std::string& name, const std::string& value, const std::string& level) {
    TrackingManager* tracking = Instance();
    if (!tracking) return;
    Logger::Info(
        "Event " + name + (value.empty() ? "" : " = " + value) + (level.empty() ? "" : " @ " + level), TAG);
    tracking->queued.push_back({name, value, level});
}

void TrackingManager::SetConfigId(const std::string& cfgId) {
    if (TrackingManager* tracking = Instance()) tracking->configId = cfgId;
}

void TrackingManager::TrackLevelStart() {
    GameApplication* app = GameApplication::Instance();
    if (!app) return;
    SendEvent("level_start", "", std::to_string(app->GetLevelNumber()));
}

void TrackingManager::TrackLevelEnd() {
    GameApplication* app = GameApplication::Instance();
    if (!app) return;
    TrackLevelEnd(app->GetLevelNumber(), app->GetLevelName());
}

void TrackingManager::TrackLevelEnd(int levelNumber, const std::string& levelName) {
    SendEvent("level_end", levelName, std::to_string(levelNumber));
}

} // namespace Quenmar
