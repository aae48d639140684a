// The platform's object for one ad unit of the mediation SDK. The platform adapter makes it
// (GameApplicationImpl::MoPub_CreateAdUnit) and the SDK takes it when it loads the format's plug-in; from
// then on the SDK's requests and shows of that unit go through it, and a unit without one is never served.
#pragma once

#include "quenmar/ads/AdSdk.h"
#include "quenmar/platform/GameApplicationImpl.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Quenmar {

class AdUnit {
public:
    AdUnit(std::string adUnitId, AdFormat adType, RuntimePlatform platform)
        : id(std::move(adUnitId)), format(adType), platform(platform) {}

    const std::string& GetId() const { return id; }
    AdFormat GetFormat() const { return format; }
    // Whose object this is (the Android, iOS or desktop one).
    RuntimePlatform GetPlatform() const { return platform; }

    // What the SDK did through this unit.
    void CountRequest() { ++requests; }
    void CountShow() { ++shows; }
    int32_t GetRequestCount() const { return requests; }
    int32_t GetShowCount() const { return shows; }

private:
    std::string id;
    AdFormat format;
    RuntimePlatform platform;
    int32_t requests = 0;
    int32_t shows = 0;
};

// "banner", "interstitial", "rewarded video": for messages.
inline const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::BANNER:
        return "banner";
    case AdFormat::INTERSTITIAL:
        return "interstitial";
    case AdFormat::REWARDED_VIDEO:
        return "rewarded video";
    }
    return "unknown";
}

inline const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::EDITOR:
        return "desktop";
    case RuntimePlatform::ANDROID:
        return "android";
    case RuntimePlatform::IOS:
        return "ios";
    }
    return "unknown";
}

} // namespace Quenmar
