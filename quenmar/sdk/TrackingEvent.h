// One analytics event and the body of a batch, as the backend's "tracking/event/v2" and "tracking/xpromo"
// endpoints take them (field order is the JSON order), and the framework's event names.
#pragma once

#include "engine/data/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenmar {

struct TrackingEvent {
    std::string eventName;
    std::string value;
    int64_t timeInMs = 0; // milliseconds since 1970-01-01 UTC when queued
    std::string id;       // session id
    std::string cfgId;
    std::string appVersion; // buildVersion + "-" + buildNumber
    std::string level;

    bool operator==(const TrackingEvent&) const = default;
};
ENGINE_JSON_RECORD(TrackingEvent, eventName, value, timeInMs, id, cfgId, appVersion, level)

struct TrackingMessage {
    std::string bundleId;
    std::string country;
    std::string device;
    std::string platform;
    std::string qmUid;
    std::string osVersion;
    std::string qmSdkVersion;
    std::vector<TrackingEvent> subMessages;
};
ENGINE_JSON_RECORD(TrackingMessage, bundleId, country, device, platform, qmUid, osVersion, qmSdkVersion,
                   subMessages)

// Compact JSON of one event, the same text the engine's JSON writer gives, written without building a
// document (events are journalled one by one as they are queued).
std::string EventJson(const TrackingEvent& event);

// The framework's event names.
namespace EventsDef {
inline constexpr const char* IMPRESSION_INTERSTITIAL = "impression_interstitial";
inline constexpr const char* IMPRESSION_BANNER = "impression_banner";
inline constexpr const char* IMPRESSION_REWARDED = "impression_rewarded_video";
inline constexpr const char* CLICKED_BANNER = "clicked_banner";
inline constexpr const char* CLICKED_INTERSTITAL = "clicked_interstitial";
inline constexpr const char* LOADED_INTERSTITAL = "loaded_interstitial";
inline constexpr const char* LOADED_REWARDED_VIDEO = "loaded_rewarded_video";
inline constexpr const char* LOADED_BANNER = "loaded_banner";
inline constexpr const char* CLOSED_INTERSTITIAL = "closed_interstitial";
inline constexpr const char* CLOSED_REWARDED_VIDEO = "closed_rewarded_video";
inline constexpr const char* CLICKED_REWARDED_VIDEO = "clicked_rewarded_video";
inline constexpr const char* REFRESHING_BANNER = "refreshing_banner";
inline constexpr const char* REWARD_RECEIVED = "video_reward_received";
inline constexpr const char* REWARDED_AVAILABILITY = "video_reward_availability";
inline constexpr const char* OPEN = "open";
inline constexpr const char* FIRST_OPEN = "first_open";
inline constexpr const char* LOADING_START = "loading_start";
inline constexpr const char* LOADING_END = "loading_end";
inline constexpr const char* LEVEL_ATTEMPTS = "level_attempts";
inline constexpr const char* COMPLETED_LEVEL = "completed_level";
inline constexpr const char* FACEBOOK_INVITE_FRIENDS = "invite_friends";
inline constexpr const char* FACEBOOK_LOGIN = "fb_login";
inline constexpr const char* FACEBOOK_LOGOUT = "fb_logout";
inline constexpr const char* CLICKED_CROSS_PROMO = "clicked_cross_promo";
inline constexpr const char* IMPRESSION_CROSS_PROMO = "impression_cross_promo";
inline constexpr const char* PRESS_UPDATEGAME_BUTTON = "press_update_button";
inline constexpr const char* PRESS_RATING = "android_rating";
inline constexpr const char* MOPUB_NETWORK_CONFIG = "mopub_network_config";
inline constexpr const char* MOPUB_BANNER_AD_UNITS = "mopub_banner_ad_units";
inline constexpr const char* MOPUB_INTERSTITIAL_AD_UNITS = "mopub_interstitial_ad_units";
inline constexpr const char* MOPUB_REWARDED_VIDEO_AD_UNITS = "mopub_rewarded_video_ad_units";
inline constexpr const char* AUTHORIZATION_TRACKING_STATUS = "authorization_tracking_status";
inline constexpr const char* FREE_CASH = "free_cash";
inline constexpr const char* REWARDED_VIDEO_PLACE = "rewarded_video_place";
inline constexpr const char* SELECTED_AGE = "selected_age";
} // namespace EventsDef

} // namespace Quenmar
