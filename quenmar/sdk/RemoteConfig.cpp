#include "quenmar/sdk/RemoteConfig.h"

#include "quenmar/GameInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

namespace Quenmar {

Engine::Routine RemoteConfig::StartLoadingConfig(const GameInfo* gameInfo, Callback callbackRes) {
    if (!gameInfo || isRequestingConfig) co_return;
    isRequestingConfig = true;
    bool forceLoadDefault = OfflineData::GetString(BUILD_NUMBER_KEY, "") != gameInfo->buildNumber;
    // No backend answers yet: the load goes straight to its offline fallback.
    co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    co_await Engine::NextFrame{};
    isRequestingConfig = false;
}

Engine::Routine RemoteConfig::StartCheckingNewConfig(const GameInfo* gameInfo, Callback callbackRes) {
    if (!isOnlineConfigLoaded) co_await StartLoadingConfig(gameInfo, std::move(callbackRes));
}

Engine::Routine RemoteConfig::LoadOfflineConfig(Callback callbackRes, bool forceLoadDefault) {
    if (Utils::IsSaveFileExist(CONFIG_FILE) && !forceLoadDefault) {
        std::string cached = Utils::LoadPersistentTextFile(CONFIG_FILE);
        if (!callbackRes || callbackRes(cached)) {
            co_await Engine::NextFrame{};
            co_return;
        }
        Logger::Error("The cached configuration was rejected; using the packaged one");
        Utils::DeleteSaveFile(CONFIG_FILE);
    }
    co_await LoadStreamingAssetConfig(callbackRes);
    co_await Engine::NextFrame{};
}

Engine::Routine RemoteConfig::LoadStreamingAssetConfig(Callback callbackRes) {
    std::string text;
    co_await Utils::GetStreamingAssetText(CONFIG_FILE, [&text](const std::string& t) { text = t; });
    bool applied = callbackRes ? callbackRes(text) : true;
    // Only a default that was applied becomes the cache; a missing or broken one must not replace it.
    if (applied && !text.empty()) {
        if (!Utils::SavePersistentTextFile(text, CONFIG_FILE)) Utils::DeleteSaveFile(CONFIG_FILE);
        OfflineData::SetString(CONFIG_URL_KEY, "");
    }
}

} // namespace Quenmar
