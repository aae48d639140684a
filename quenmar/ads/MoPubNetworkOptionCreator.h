// The mediated ad networks the mediation SDK starts with, built from the keys file: an entry per network
// whose first key is present, in a fixed order.
#pragma once

#include "engine/data/Json.h"
#include "quenmar/QuenmarKeys.h"

#include <string>
#include <vector>

namespace Quenmar {

struct MediatedNetwork {
    std::string adapterConfigurationClassName;
    std::string mediationSettingsClassName;                     // "" = none
    Engine::Json networkConfiguration = Engine::Json::object(); // string values; null for an absent key
    Engine::Json mediationSettings = Engine::Json::object();
    Engine::Json moPubRequestOptions = Engine::Json::object(); // always empty

    Engine::Json ToJson() const;
};

class MoPubNetworkOptionCreator {
public:
    static constexpr const char* HYPR_USER_ID_KEY = "hyprUserId";
    // Key of the video network with its own mediation adapter (entry 1).
    static constexpr const char* VIDEO_NETWORK_KEY = "video_network_game_id";

    // Per-platform keys get "_android" on Android and "_ios" elsewhere.
    static std::vector<MediatedNetwork> Create(const QuenmarKeys& keys, bool android);
    // Compact JSON of the list, as handed to the SDK and reported to tracking.
    static std::string ToJsonText(const std::vector<MediatedNetwork>& networks);
};

} // namespace Quenmar
