// The calls and events of the ad-mediation SDK as the mediation layer uses them. The phone build binds the
// vendor's SDK behind this; desktop and tests use SimulatedAdNetwork.
#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

enum class AdFormat : int32_t { BANNER = 0, INTERSTITIAL = 1, REWARDED_VIDEO = 2 };

class AdUnit;

// What the application core hands the SDK at start-up.
struct AdSdkConfiguration {
    std::string adUnitId;
    int32_t logLevel = 30;
    bool allowLegitimateInterest = false;
    std::string itunesAppId;
    // Compact JSON of the mediated networks (MoPubNetworkOptionCreator).
    std::string mediatedNetworks = "[]";
};

// Revenue data of one impression. The main-thread delivery carries an empty record (every field at its
// default), the background delivery the data.
struct AdImpressionData {
    std::string adUnitName, adUnitFormat, currency, networkName, networkPlacementId, precision, country;
    std::optional<double> publisherRevenue;
    std::optional<int32_t> adGroupPriority;

    bool IsEmpty() const { return *this == AdImpressionData{}; }
    friend bool operator==(const AdImpressionData&, const AdImpressionData&) = default;
};

enum class BannerPosition : int32_t { TOP_CENTER = 0, BOTTOM_CENTER = 1 };

struct BannerSize {
    int32_t width = 320;
    int32_t height = 50;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;

    // Start-up; `initialized` fires (on the main thread) once the SDK has started.
    virtual void InitializeSdk(const AdSdkConfiguration& configuration) = 0;
    virtual void ReportApplicationOpen(const std::string& itunesAppId) = 0;
    virtual void EnableLocationSupport(bool enabled) = 0;
    // Loads the format's plug-in for these ad units (objects made by the platform adapter); the SDK serves
    // only units it was given here, each for its own format.
    virtual void LoadPlugins(AdFormat format, const std::vector<std::shared_ptr<AdUnit>>& adUnits) = 0;

    virtual void RequestBanner(const std::string& adUnit, BannerPosition position, BannerSize maxSize) = 0;
    virtual void ShowBanner(const std::string& adUnit, bool show) = 0;
    virtual void SetAutorefresh(const std::string& adUnit, bool enabled) = 0;
    virtual void RequestInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;
    virtual void RequestRewardedVideo(const std::string& adUnit) = 0;
    virtual void ShowRewardedVideo(const std::string& adUnit) = 0;
    virtual std::string GetAdapterConfigurationText() const = 0;

    // Advances the SDK's own work by one frame of real time (the simulated network's clock).
    virtual void Tick(float /*unscaledDeltaTime*/) {}

    // Events, raised on the main thread except impressionTrackedBackground.
    Engine::Event<const std::string&> initialized;
    Engine::Event<const std::string&, float> bannerLoaded;
    Engine::Event<const std::string&, const std::string&> bannerFailed;
    Engine::Event<const std::string&> bannerClicked;
    Engine::Event<const std::string&> interstitialLoaded;
    Engine::Event<const std::string&, const std::string&> interstitialFailed;
    Engine::Event<const std::string&> interstitialDismissed;
    Engine::Event<const std::string&> interstitialExpired;
    Engine::Event<const std::string&> interstitialClicked;
    Engine::Event<const std::string&> rewardedLoaded;
    Engine::Event<const std::string&, const std::string&> rewardedLoadFailed;
    Engine::Event<const std::string&, const std::string&> rewardedFailedToPlay;
    Engine::Event<const std::string&> rewardedClosed;
    Engine::Event<const std::string&> rewardedExpired;
    Engine::Event<const std::string&, const std::string&, float> rewardedReceived;
    Engine::Event<const std::string&> rewardedClicked;
    Engine::Event<const std::string&, const AdImpressionData&> impressionTracked;
    // Raised on an SDK worker thread: listeners must not touch game state here.
    Engine::Event<const std::string&, const AdImpressionData&> impressionTrackedBackground;
};

} // namespace Quenmar
