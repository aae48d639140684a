// The framework's part of the game configuration (a JSON object): configuration id, debug code, ad timings,
// the level list and the push threshold. Unknown keys are ignored; a null key keeps its default.
#pragma once

#include "engine/data/Result.h"
#include "quenmar/ads/AdsFrequencyDef.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quenmar {

struct GameConfigBase {
    std::string cfgId = "localConfig";
    std::string debugCode;
    bool skipEndLevelAds = false;
    std::optional<AdsFrequencyDef> adsFrequencyDef; // absent: mediation keeps what it has
    std::optional<std::vector<std::string>> levelsData;
    int32_t pushNotificationMinLevel = 5;
    // Readable notes on keys that had the wrong type and kept their default.
    std::vector<std::string> problems;

    // Fails only when the text is not a JSON object.
    static Engine::Result<GameConfigBase> Parse(std::string_view text);
};

} // namespace Quenmar
