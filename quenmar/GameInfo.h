// The packaged description of the app for the framework: the backend base address (Base64), its API paths
// and the build number and version. Loaded as the data asset "GameInfo".
#pragma once

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <string>

namespace Quenmar {

class GameInfo : public Engine::Asset {
public:
    std::string apiURL = "aHR0cHM6Ly9iYWNrZW5kLnF1ZW5tYXIuaW52YWxpZC8=";
    std::string remoteConfigAPI = "rc/fetch";
    std::string trackingConnectAPI = "tracking/connect";
    std::string trackingEventAPI = "tracking/event/v2";
    std::string playerAuthAPI = "player/auth";
    std::string bundleId = "com.quenmar.tallorder"; // the app's bundle identifier, sent with backend requests
    std::string buildNumber = "1";
    std::string buildVersion = "0.0.1";
    // The app's package identifier on the stores (its store page is "market://details?id=" + this).
    std::string packageName = "com.quenmar.tallorder";

    // The decoded base address, "" (logged) when apiURL is not Base64.
    std::string GetBaseURL() const;
    // Base address + path of one endpoint.
    std::string GetApiURL(const std::string& path) const { return GetBaseURL() + path; }

    static void Bind(Engine::ClassBuilder<GameInfo>& b) {
        b.Field("apiURL", &GameInfo::apiURL)
            .Field("remoteConfigAPI", &GameInfo::remoteConfigAPI)
            .Field("trackingConnectAPI", &GameInfo::trackingConnectAPI)
            .Field("trackingEventAPI", &GameInfo::trackingEventAPI)
            .Field("playerAuthAPI", &GameInfo::playerAuthAPI)
            .Field("bundleId", &GameInfo::bundleId)
            .Field("buildNumber", &GameInfo::buildNumber)
            .Field("buildVersion", &GameInfo::buildVersion)
            .Field("packageName", &GameInfo::packageName);
    }
};

} // namespace Quenmar
