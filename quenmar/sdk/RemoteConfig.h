// Delivers the game's configuration text to a callback. Stand-in until the remote configuration service
// arrives: every load is served offline, from the cached copy "config.bin" in the data folder or, after a
// build change or when the cache is rejected, from the packaged default "config.bin" in the content.
#pragma once

#include "engine/core/Routine.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <string>

namespace Quenmar {

class GameInfo;

class RemoteConfig : public Utilities::Singleton<RemoteConfig> {
public:
    static constexpr const char* CONFIG_FILE = "config.bin";
    static constexpr const char* CONFIG_URL_KEY = "ConfigURL";
    static constexpr const char* BUILD_NUMBER_KEY = "BUILD_NUMBER";

    // Receives the configuration text; returns false when the text cannot be applied (a damaged cache).
    using Callback = std::function<bool(const std::string&)>;

    // The full load; refuses (no callback) without game info or while a load runs.
    Engine::Routine StartLoadingConfig(const GameInfo* gameInfo, Callback callbackRes);
    // The cached copy unless forceLoadDefault, else the packaged default.
    Engine::Routine LoadOfflineConfig(Callback callbackRes, bool forceLoadDefault);
    // A new load when none has succeeded in this run.
    Engine::Routine StartCheckingNewConfig(const GameInfo* gameInfo, Callback callbackRes);
    // The packaged default, copied into the cache.
    Engine::Routine LoadStreamingAssetConfig(Callback callbackRes);

    bool IsRequestingConfig() const { return isRequestingConfig; }
    bool IsOnlineConfigLoaded() const { return isOnlineConfigLoaded; }

private:
    bool isOnlineConfigLoaded = false;
    bool isRequestingConfig = false;
};

} // namespace Quenmar
