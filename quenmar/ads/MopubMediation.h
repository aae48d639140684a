// Ad mediation behind the application core's ads facade. Stand-in until the mediation SDK arrives: a
// simulated mediation that initialises shortly after set-up, "loads" one interstitial and one rewarded
// video after the configured delays, plays each for a few seconds of real time and keeps the interstitial
// interval. Game code never calls it directly.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "quenmar/ads/AdsFrequencyDef.h"
#include "quenmar/ads/PlayOnManager.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <string>

namespace Quenmar {

// What the application core hands the SDK at start-up.
struct AdSdkConfiguration {
    std::string adUnitId;
    int32_t logLevel = 30;
    bool allowLegitimateInterest = false;
    std::string itunesAppId;
};

class MopubMediation : public Utilities::SingletonPersistent<MopubMediation> {
public:
    // Simulation timings (authored in the boot scene).
    float sdkStartSeconds = 0.1f; // real time from set-up to "initialised"
    float adShowSeconds = 2.0f;   // real time a simulated ad stays on screen

    // Ad unit ids from the keys file.
    void Setup(const std::string& bannerAdUnit, const std::string& interstitialAdUnit,
               const std::string& rewardedVideoAdUnit);
    void SetSdkConfiguration(const AdSdkConfiguration& configuration) { sdkConfiguration = configuration; }
    // The SDK bridge's set-up: starts the SDK; IsInitialized turns true once it reports back.
    void StartSdk();
    bool IsInitialized() const { return isInitialized; }
    // Keeps the record and applies its zero rules.
    void SetAdsFrequency(const AdsFrequencyDef& def);
    const AdsFrequencyDef& GetAdsFrequency() const { return adsFrequency; }

    void ShowBanner();
    void HideBanner();
    bool IsBannerShowing() const { return bannerShowing; }
    // Calls callbackClosed when the ad closes, or at once when none can be shown.
    void ShowInterstitial(std::function<void()> callbackClosed);
    bool IsInterstitialReady() const { return isInterstitialReady; }
    // Calls closedCallback, then rewardedCallback(true) once the video paid out; (false) at once when none is
    // ready.
    void ShowRewardedVideo(std::function<void(bool)> rewardedCallback, std::function<void()> closedCallback);
    bool IsRewardedVideoReady() const { return isRewardedVideoReady; }
    // Called, in registration order, whenever a rewarded video has loaded.
    int RegisterRewardedLoadedCallback(std::function<void()> callback) {
        return rewardedLoaded.Add(std::move(callback));
    }
    void UnregisterRewardedLoadedCallback(int id) { rewardedLoaded.Remove(id); }
    // Banners and interstitials off (rewarded videos stay).
    void TurnOffAds();
    void TurnOnAds();
    bool IsAdsTurnedOff() const { return isAdsTurnedOff; }
    // A full-screen ad (interstitial or rewarded video) is on screen: the game beneath takes no taps.
    bool IsShowingAd() const { return isShowingInterstitial || isRewardedVideoShowing; }

    const std::string& GetBannerAdUnit() const { return bannerAdUnit; }
    const std::string& GetInterstitialAdUnit() const { return interstitialAdUnit; }
    const std::string& GetRewardedVideoAdUnit() const { return rewardedVideoAdUnit; }
    const AdSdkConfiguration& GetSdkConfiguration() const { return sdkConfiguration; }
    // The adapter configuration text of the debug console.
    std::string GetAdapterConfigurationText() const;

    void OnApplicationPause(bool paused) override;

    static void Bind(Engine::ClassBuilder<MopubMediation>& b) {
        b.Field("sdkStartSeconds", &MopubMediation::sdkStartSeconds)
            .Field("adShowSeconds", &MopubMediation::adShowSeconds);
    }

private:
    Engine::Routine StartSdkRoutine();
    Engine::Routine LoadInterstitialAfter(float seconds);
    Engine::Routine LoadRewardedAfter(float seconds);
    Engine::Routine PlayInterstitial();
    Engine::Routine PlayRewarded();

    AdsFrequencyDef adsFrequency;
    AdSdkConfiguration sdkConfiguration;
    std::string bannerAdUnit, interstitialAdUnit, rewardedVideoAdUnit;
    bool isInitialized = false;
    bool sdkStarting = false;
    bool isAdsTurnedOff = false;
    bool isAppPaused = false;
    bool shouldShowBanner = false;
    bool bannerShowing = false;
    bool isInterstitialReady = false;
    bool isShowingInterstitial = false;
    bool isRewardedVideoReady = false;
    bool isRewardedVideoShowing = false;
    std::function<void()> interstitialClosed;
    std::function<void(bool)> rewardedVideoCallback;
    std::function<void()> rewardedVideoClosedCallback;
    Engine::Event<> rewardedLoaded;
};

} // namespace Quenmar
