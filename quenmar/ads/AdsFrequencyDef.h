// Ad timing settings handed out by the remote configuration ("adsFrequencyDef"): load delays, the
// interstitial interval and the retry rules, all in seconds or counts.
#pragma once

#include "engine/data/Json.h"

#include <cstdint>

namespace Quenmar {

struct AdsFrequencyDef {
    int32_t DelayLoadRV = 5;
    int32_t DelayLoadInt = 30;
    int32_t Interstitial = 90;
    int32_t RetryTime = 10;
    int32_t WaitingTime = 10;
    int32_t NumOfRetry = 3;
    int32_t RetryTimeRV = 5;

    // Reads the keys present in an object; missing, null or mistyped keys keep their defaults.
    static AdsFrequencyDef FromJson(const Engine::Json& value);
    // Explicit zeros of the retry rules mean "use the safe value": 3 retries, 300 s wait, 10 s retry.
    void ApplyZeroRules();

    friend bool operator==(const AdsFrequencyDef&, const AdsFrequencyDef&) = default;
};

} // namespace Quenmar
