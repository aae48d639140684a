/*
 * Turns one ad impression's revenue record into a JSON object whose keys repeat the member names.
 */
#include "quenmar/ads/TrackingImpressionEvent.h"

namespace Quenmar {

Engine::Json TrackingImpressionEvent::ToJson() const {
    // Fields nobody filled in are written as well, with their defaults: an untouched event still
    // carries revenue 0, impressions 1, adgroupPriority -1 and empty strings.
    return Engine::Json{{"adUnitId", adUnitId},
                        {"adUnitName", adUnitName},
                        {"adUnit", adUnit},
                        {"currency", currency},
                        {"revenue", revenue},
                        {"adNetwork", adNetwork},
                        {"placement", placement},
                        {"adgroupPriority", adgroupPriority},
                        {"country", country},
                        {"precision", precision},
                        {"impressions", impressions},
                        {"date", date},
                        {"timestamp", timestamp},
                        {"advertisingId", advertisingId},
                        {"advertisingIdType", advertisingIdType},
                        {"userId", userId},
                        {"mediation", mediation},
                        {"platform", platform},
                        {"bundleId", bundleId}};
}

} // namespace Quenmar
