// Delivers the game's configuration text to a callback, from the best of three places: the configuration
// file on the web whose address the backend hands out on "rc/fetch" (directly, else through the backend's
// proxy), the cached copy "config.bin" in the data folder, and the packaged default "config.bin" in the
// content. A changed build forces the packaged default until the backend names a configuration again.
// Only a text the callback accepted is ever cached, so a broken or unusable configuration cannot lock
// later starts.
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Json.h"
#include "quenmar/utilities/Singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Quenmar {

class GameInfo;

// Body of the "rc/fetch" request.
struct RemoteConfigRequestInfo {
    std::string bundleId;
    std::string qmUid;
    std::string platform;
    int64_t buildNumber = 0;
};
ENGINE_JSON_RECORD(RemoteConfigRequestInfo, bundleId, qmUid, platform, buildNumber)

class RemoteConfig : public Utilities::Singleton<RemoteConfig> {
public:
    static constexpr std::string_view TAG = "[RemoteConfig]";
    static constexpr const char* CONFIG_FILE = "config.bin";
    static constexpr const char* CONFIG_URL_KEY = "ConfigURL";
    static constexpr const char* BUILD_NUMBER_KEY = "BUILD_NUMBER";
    // Stored setting overriding the proxy address (which must end so that a link can be appended).
    static constexpr const char* PROXY_URL_SETTING = "quenmar_proxy_url";
    static constexpr const char* PROXY_PATH = "game/proxy?link=";
    // The configuration file's download has no time-out of its own in the protocol; this one only keeps
    // a hung download from holding the request flag for the rest of the run.
    static constexpr double DOWNLOAD_TIMEOUT = 30;

    // Receives the configuration text; returns false when the text cannot be applied.
    using Callback = std::function<bool(const std::string&)>;

    // The full load; refuses (no callback) without game info or while a load runs.
    Engine::Routine StartLoadingConfig(const GameInfo* gameInfo, Callback callbackRes);
    // The cached copy unless forceLoadDefault, else the packaged default.
    Engine::Routine LoadOfflineConfig(Callback callbackRes, bool forceLoadDefault);
    // A new load when none has succeeded in this run.
    Engine::Routine StartCheckingNewConfig(const GameInfo* gameInfo, Callback callbackRes);
    // The file at url (else through the proxy), cached when accepted; else the offline chain.
    Engine::Routine LoadOnlineConfig(std::string url, Callback callbackRes, bool forceLoadDefault);
    // The proxy's copy of url, "" on failure.
    Engine::Routine RetryingWithProxyURL(std::string url,
                                         std::function<void(const std::string&)> callbackDone);
    // The packaged default, copied into the cache when accepted.
    Engine::Routine LoadStreamingAssetConfig(Callback callbackRes);

    // The proxy address that a percent-encoded link is appended to ("" without a backend address).
    std::string ProxyURL() const;

    bool IsRequestingConfig() const { return isRequestingConfig; }
    bool IsOnlineConfigLoaded() const { return isOnlineConfigLoaded; }

private:
    // Caches an accepted text and remembers its address; false when the callback refused it.
    bool Apply(const std::string& text, const std::string& url, const Callback& callbackRes);

    bool isOnlineConfigLoaded = false;
    bool isRequestingConfig = false;
    const GameInfo* currentGameInfo = nullptr; // during a load only
};

} // namespace Quenmar
