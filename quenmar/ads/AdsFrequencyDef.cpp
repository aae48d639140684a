/*
 * Reads the ad timing from JSON and replaces zero retry values, in two separate steps: FromJson
 * keeps a zero it finds, and the caller applies the zero rules afterwards.
 */
#include "quenmar/ads/AdsFrequencyDef.h"

namespace Quenmar {

AdsFrequencyDef AdsFrequencyDef::FromJson(const Engine::Json& value) {
    AdsFrequencyDef def;
    auto read = [&](const char* key, int32_t& field) {
        if (!value.is_object()) return;
        auto it = value.find(key);
        // Only integers are accepted: 5 is stored, while 5.5 or "5" leaves the default.
        if (it != value.end() && it->is_number_integer()) field = it->get<int32_t>();
    };
    read("DelayLoadRV", def.DelayLoadRV);
    read("DelayLoadInt", def.DelayLoadInt);
    read("Interstitial", def.Interstitial);
    read("RetryTime", def.RetryTime);
    read("WaitingTime", def.WaitingTime);
    read("NumOfRetry", def.NumOfRetry);
    read("RetryTimeRV", def.RetryTimeRV);
    return def;
}

void AdsFrequencyDef::ApplyZeroRules() {
    if (NumOfRetry == 0) NumOfRetry = 3;
    // A missing WaitingTime stays at its default of 10; only a zero becomes 300.
    if (WaitingTime == 0) WaitingTime = 300;
    if (RetryTime == 0) RetryTime = 10;
}

} // namespace Quenmar
