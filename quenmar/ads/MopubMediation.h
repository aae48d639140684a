// Ad mediation behind the application core's ads facade: keeps one banner, one interstitial and one rewarded
// video loaded through the mediation SDK, reloads after failures with the delays of AdsFrequencyDef, spaces
// interstitials, waits for the SDK's show results and reports loads, clicks, closes, rewards and impressions
// to tracking. Game code never calls it directly.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "quenmar/ads/AdSdk.h"
#include "quenmar/ads/AdsFrequencyDef.h"
#include "quenmar/ads/ImpressionQueue.h"
#include "quenmar/ads/PlayOnManager.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Singleton.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenmar {

class SimulatedAdNetwork;
class TestAdOverlay;

class MopubMediation : public Utilities::SingletonPersistent<MopubMediation> {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // The simulated network's timings when no SDK is handed in (authored in the boot scene).
    float sdkStartSeconds = 0.1f; // real time from set-up to "initialised"
    float adShowSeconds = 2.0f;   // real time a simulated ad stays on screen
    // Draws the simulated network's test ads (authored; off in the boot scene for now, as the screens'
    // reference pictures are drawn without them).
    bool drawTestAds = false;

    // Raised with true when a rewarded video starts and false when its result is delivered.
    Engine::Event<bool> LoadingEvent;
    // Raised whenever the SDK reports an interstitial dismissed (audio ads follow it).
    Engine::Event<> interstitialDismissedEvent;
    // Each impression with its revenue data, once, on the main thread (attribution listens).
    Engine::Event<const std::string&, const AdImpressionData&> impressionRecorded;
    BannerPosition bannerPosition = BannerPosition::BOTTOM_CENTER;
    BannerSize bannerSize;
    // When set, the next interstitial request is skipped once.
    bool isShowVideoRewarded = false;

    // The SDK this mediation drives; without one it makes a simulated network on first use.
    void SetSdk(std::shared_ptr<AdSdk> sdk);
    AdSdk& GetSdk();
    // The simulated network when that is what runs (desktop), else null.
    SimulatedAdNetwork* GetSimulatedNetwork();
    // The test ads on screen, when they are drawn.
    TestAdOverlay* GetTestAdOverlay() const { return overlay.Get(); }
    // Where impression revenue records go; unset, to event tracking's SendImpressionData (tests replace it).
    static inline std::function<void(const TrackingImpressionEvent&)> impressionSink;
    // The device facts an impression record carries.
    struct DeviceFacts {
        std::string advertisingId, userId, bundleId;
        bool ios = false;
    };
    std::function<DeviceFacts()> deviceFacts;

    void Setup(const std::string& bannerAdUnit, const std::string& interstitialAdUnit,
               const std::string& rewardedVideoAdUnit);
    void SetSdkConfiguration(const AdSdkConfiguration& configuration) { sdkConfiguration = configuration; }
    // The SDK bridge's set-up: starts the SDK; Initialize runs once it reports back.
    void StartSdk();
    // Called by the SDK bridge once the SDK has started.
    void Initialize(const std::string& adUnitId);
    bool IsInitialized() const { return isInitialized; }
    // Keeps the record and applies its zero rules.
    void SetAdsFrequency(const AdsFrequencyDef& def);
    const AdsFrequencyDef& GetAdsFrequency() const { return adsFrequency; }
    // The first loads after start-up happen at once.
    void ResetDelay();

    void ShowBanner();
    void HideBanner();
    bool IsBannerShowing() const;
    void SetBannerAutorefresh(bool value);
    // Calls callbackClosed when the ad closes, or at once when none can be shown.
    void ShowInterstitial(std::function<void()> callbackClosed);
    bool IsInterstitialReady() const { return isInterstitialReady; }
    // Calls closedCallback, then rewardedCallback(paid); (false) then closedCallback at once when none can
    // play.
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
    std::string GetAdapterConfigurationText();
    int GetImpressionCount(AdFormat format) const;

    // The request timers' clock: the wall clock at start plus the runtime's real time (virtual in tests).
    DateTime Now() const;
    // The seconds component (0 to 59) of now minus a request timer, not the total: the backend's reports
    // were built on that value, so it stays.
    int ElapsedSeconds(DateTime since) const;

    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Bind(Engine::ClassBuilder<MopubMediation>& b) {
        b.Field("sdkStartSeconds", &MopubMediation::sdkStartSeconds)
            .Field("adShowSeconds", &MopubMediation::adShowSeconds)
            .Field("drawTestAds", &MopubMediation::drawTestAds);
    }

private:
    void ConnectSdk();
    // Has the platform adapter make the unit's object and loads the format's plug-in for it.
    void LoadPlugin(AdSdk& s, AdFormat format, const std::string& adUnitId);
    void DisconnectSdk();
    void SetupBanner();
    void SetupInterstitial();
    void SetupRewardedVideo();
    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedVideo();
    void MarkRequest(int count, int& lastCount, DateTime& timer);
    void LoadAfter(float seconds, void (MopubMediation::*load)());
    Engine::Routine DelayedLoad(float seconds, void (MopubMediation::*load)());
    Engine::Routine WaitInterstitial();
    Engine::Routine WaitRewardedVideo();
    void OnImpressionTrackedEvent(const std::string& adUnitId, const AdImpressionData& data, bool count);

    void OnBannerLoaded(const std::string& adUnit, float height);
    void OnBannerFailed(const std::string& adUnit, const std::string& error);
    void OnInterstitialLoaded(const std::string& adUnit);
    void OnInterstitialFailed(const std::string& adUnit, const std::string& error);
    void OnInterstitialExpired(const std::string& adUnit);
    void OnInterstitialDismissed();
    void OnRewardedLoaded(const std::string& adUnit);
    void OnRewardedLoadFailed(const std::string& adUnit, const std::string& error);
    void OnRewardedFailedToPlay(const std::string& adUnit, const std::string& error);
    void OnRewardedExpired();

    std::shared_ptr<AdSdk> sdk;
    bool sdkPrepared = false; // the simulated network got this component's settings and test-ad view
    Engine::Handle<TestAdOverlay> overlay;
    std::shared_ptr<ImpressionQueue> impressionQueue = std::make_shared<ImpressionQueue>();
    bool sdkConnected = false;
    std::vector<std::function<void()>> disconnects;
    AdsFrequencyDef adsFrequency;
    AdSdkConfiguration sdkConfiguration;
    std::string bannerAdUnit, interstitialAdUnit, rewardedVideoAdUnit;
    std::string loadedBannerAdUnit, loadedInterstitialAdUnit, loadedRVAdUnit;
    bool isInitialized = false;
    bool sdkStarting = false;
    bool isAdsTurnedOff = false;
    bool isAppPaused = false;
    DateTime banReqTimer{}, intReqTimer{}, rvReqTimer{};
    DateTime clockBase = std::chrono::system_clock::now();
    int banCount = 0, intCount = 0, rvCount = 0;
    int lastBanCount = -1, lastIntCount = -1, lastRVCount = -1;

    bool shouldShowBanner = false;
    bool isBannerLoaded = false, isBannerSetup = false;
    int bannerRetryCount = 0;

    std::function<void()> interstitialClosedCallback;
    bool isInterstitialSetup = false, isInterstitialReady = false, isShowingInterstitial = false;
    int interstitalRetryCount = 0;
    Engine::RoutineHandle waitingInterstitial;

    bool isRewardedVideoSetup = false, isRewardedVideoReady = false, isRewardedVideoShowing = false;
    bool isRewardedCallbackReturn = false, isRewardedFailedToDisplay = false;
    std::function<void(bool)> rewardedVideoCallback;
    std::function<void()> rewardedVideoClosedCallback;
    Engine::RoutineHandle waitingRewardedVideo;
    Engine::Event<> rewardedLoaded;
};

} // namespace Quenmar
