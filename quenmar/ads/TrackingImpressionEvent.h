// The revenue record of one ad impression, as event tracking sends it to the backend.
#pragma once

#include "engine/data/Json.h"

#include <cstdint>
#include <string>

namespace Quenmar {

struct TrackingImpressionEvent {
    std::string adUnitId, adUnitName, adUnit, currency;
    double revenue = 0;
    std::string adNetwork, placement;
    int32_t adgroupPriority = -1;
    std::string country, precision;
    int32_t impressions = 1;
    std::string date;
    double timestamp = 0;
    std::string advertisingId, advertisingIdType, userId, mediation, platform, bundleId;

    // The fields in the backend's order.
    Engine::Json ToJson() const;
};

} // namespace Quenmar
