/*
 * Runs banner, interstitial and rewarded ads over one SDK object, from first request through
 * retries and showing to impression reports. StartSdk begins it; the SDK's initialized event leads
 * to Initialize, which hands over the ad units and starts each format's first load. After that SDK
 * events mostly set flags, and routines wait on those flags to run the callers' callbacks and load
 * the next ad. Setup has to come before the start, as must any change to the first load delays,
 * because Initialize uses both.
 */
#include "quenmar/ads/MopubMediation.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/ads/AdUnit.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/ads/TestAdOverlay.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/Utils.h"

#include <algorithm>
#include <cctype>

namespace Quenmar {

namespace {
constexpr std::string_view TAG = "[MoPub Mediation]";
constexpr std::string_view BANNER_TAG = "[MoPub Mediation Banner]";
constexpr std::string_view INTERSTITIAL_TAG = "[MoPub Mediation Interstitial]";
constexpr std::string_view REWARDED_TAG = "[MoPub Mediation Rewarded Video]";
// A rewarded video whose reward has not arrived this long (unscaled) after it closed counts as failed.
constexpr float REWARD_WAIT_SECONDS = 3;

std::string Lower(std::string text) {
    // The character is taken as unsigned because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

void MopubMediation::SetSdk(std::shared_ptr<AdSdk> newSdk) {
    // The stored disconnect actions hold references to the old SDK's events, so they have to run
    // while that SDK is still held.
    if (sdk) DisconnectSdk();
    sdk = std::move(newSdk);
    sdkPrepared = true; // a given SDK keeps its own settings
}

AdSdk& MopubMediation::GetSdk() {
    if (!sdk) {
        GameApplicationImpl* impl = GameApplication::GetImpl();
        sdk = impl ? impl->MoPub_CreatePlatformApi() : std::make_shared<SimulatedAdNetwork>();
    }
    // The test settings are applied once, and only to a simulated network created here; one passed
    // to SetSdk has already set sdkPrepared.
    if (auto simulated = std::dynamic_pointer_cast<SimulatedAdNetwork>(sdk); simulated && !sdkPrepared) {
        sdkPrepared = true;
        simulated->startSeconds = sdkStartSeconds;
        for (AdFormat f : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED_VIDEO})
            simulated->Defaults(f).showSeconds = adShowSeconds;
        Engine::Runtime* rt = Engine::Runtime::Current();
        // The overlay needs a running engine to own its object, so a run without one has ads but
        // no drawing.
        if (rt && drawTestAds) {
            TestAdOverlay* view = rt->CreateObject("TestAds", &GetTransform())->AddComponent<TestAdOverlay>();
            view->SetNetwork(simulated);
            overlay = view;
        }
    }
    // Handlers are attached before the SDK is handed out, so the events caused by the caller's
    // first request already have listeners.
    if (!sdkConnected) ConnectSdk();
    return *sdk;
}

SimulatedAdNetwork* MopubMediation::GetSimulatedNetwork() {
    // Does not create the SDK: the result is null before the first GetSdk and for an SDK of
    // another type.
    return dynamic_cast<SimulatedAdNetwork*>(sdk.get());
}

void MopubMediation::ConnectSdk() {
    sdkConnected = true;
    AdSdk& s = *sdk;
    // Every connection is undone in OnDestroy: the SDK may outlive the mediation.
    auto connect = [this](auto& event, auto callback) {
        int id = event.Add(std::move(callback));
        disconnects.push_back([&event, id] { event.Remove(id); });
    };
    connect(s.initialized, [this](const std::string& adUnit) { Initialize(adUnit); });
    connect(s.bannerLoaded,
            [this](const std::string& adUnit, float height) { OnBannerLoaded(adUnit, height); });
    connect(s.bannerFailed,
            [this](const std::string& adUnit, const std::string& error) { OnBannerFailed(adUnit, error); });
    connect(s.bannerClicked, [](const std::string& adUnit) {
        Logger::Important("Banner Clicked", TAG);
        TrackingManager::SendEvent("clicked_banner", adUnit);
    });
    connect(s.interstitialLoaded, [this](const std::string& adUnit) { OnInterstitialLoaded(adUnit); });
    connect(s.interstitialFailed, [this](const std::string& adUnit, const std::string& error) {
        OnInterstitialFailed(adUnit, error);
    });
    connect(s.interstitialDismissed, [this](const std::string&) { OnInterstitialDismissed(); });
    connect(s.interstitialExpired, [this](const std::string& adUnit) { OnInterstitialExpired(adUnit); });
    connect(s.interstitialClicked,
            [](const std::string& adUnit) { TrackingManager::SendEvent("clicked_interstitial", adUnit); });
    connect(s.rewardedLoaded, [this](const std::string& adUnit) { OnRewardedLoaded(adUnit); });
    connect(s.rewardedLoadFailed, [this](const std::string& adUnit, const std::string& error) {
        OnRewardedLoadFailed(adUnit, error);
    });
    connect(s.rewardedFailedToPlay, [this](const std::string& adUnit, const std::string& error) {
        OnRewardedFailedToPlay(adUnit, error);
    });
    // Closing only lowers the flag. WaitRewardedVideo notices that and runs the caller's
    // callbacks.
    connect(s.rewardedClosed, [this](const std::string& adUnit) {
        TrackingManager::SendEvent("closed_rewarded_video", adUnit);
        isRewardedVideoShowing = false;
    });
    connect(s.rewardedExpired, [this](const std::string&) { OnRewardedExpired(); });
    // The reward may arrive before or after the close, so it is only noted here and judged in
    // WaitRewardedVideo.
    connect(s.rewardedReceived, [this](const std::string&, const std::string&, float) {
        TrackingManager::SendEvent("video_reward_received");
        isRewardedCallbackReturn = true;
    });
    connect(s.rewardedClicked,
            [](const std::string& adUnit) { TrackingManager::SendEvent("clicked_rewarded_video", adUnit); });
    connect(s.impressionTracked, [this](const std::string& adUnitId, const AdImpressionData& data) {
        OnImpressionTrackedEvent(adUnitId, data, true);
    });
    // The worker-thread delivery only posts; Update runs the handler on the main thread.
    std::shared_ptr<ImpressionQueue> queue = impressionQueue;
    // The callback captures the shared queue and not this object, so the worker thread touches no
    // mediation state and the queue lives as long as the callback does.
    connect(
        s.impressionTrackedBackground,
        [queue](const std::string& adUnitId, const AdImpressionData& data) { queue->Post(adUnitId, data); });
}

void MopubMediation::DisconnectSdk() {
    for (auto& disconnect : disconnects)
        disconnect();
    disconnects.clear();
    sdkConnected = false;
}

void MopubMediation::Setup(const std::string& banner, const std::string& interstitial,
                           const std::string& rewarded) {
    // Only stores the ids. Requests are made with them, and impressions are later matched against
    // them to choose a counter.
    bannerAdUnit = banner;
    interstitialAdUnit = interstitial;
    rewardedVideoAdUnit = rewarded;
}

void MopubMediation::StartSdk() {
    if (isInitialized || sdkStarting) return;
    // Set before the SDK is called and cleared in Initialize, so a second call during an
    // asynchronous start does nothing.
    sdkStarting = true;
    AdSdk& s = GetSdk();
    s.InitializeSdk(sdkConfiguration);
    s.ReportApplicationOpen(sdkConfiguration.itunesAppId);
    s.EnableLocationSupport(false);
    TrackingManager::SendEvent("mopub_network_config",
                               Utils::EncodeBase64(sdkConfiguration.mediatedNetworks));
}

void MopubMediation::Initialize(const std::string& /*adUnitId*/) {
    // A repeated event would otherwise reset the impression counters and register the units again.
    if (isInitialized) return;
    AdSdk& s = GetSdk();
    // The SDK serves only units whose platform objects it was given, so they are made before any load.
    LoadPlugin(s, AdFormat::BANNER, bannerAdUnit);
    LoadPlugin(s, AdFormat::INTERSTITIAL, interstitialAdUnit);
    LoadPlugin(s, AdFormat::REWARDED_VIDEO, rewardedVideoAdUnit);
    banCount = intCount = rvCount = 0;
    // One below the counters, so that the first request of each format counts as new in
    // MarkRequest and starts its timer.
    lastBanCount = lastIntCount = lastRVCount = -1;
    isInitialized = true;
    sdkStarting = false;
    Logger::Important("Mediation initialised", TAG);
    SetupBanner();
    SetupInterstitial();
    SetupRewardedVideo();
}

void MopubMediation::LoadPlugin(AdSdk& s, AdFormat format, const std::string& adUnitId) {
    GameApplicationImpl* impl = GameApplication::GetImpl();
    // Without an adapter (a bare framework run) the unit is the desktop's, as the SDK is (GetSdk).
    std::shared_ptr<AdUnit> unit = impl ? impl->MoPub_CreateAdUnit(adUnitId, format)
                                        : std::make_shared<AdUnit>(adUnitId, format, RuntimePlatform::EDITOR);
    // A missing unit disables only its own format; Initialize goes on with the others.
    if (!unit) {
        Logger::Error(std::string("The platform made no ") + AdFormatName(format) + " ad unit for \"" +
                          adUnitId + "\"; that format will not load",
                      TAG);
        return;
    }
    s.LoadPlugins(format, {unit});
}

void MopubMediation::SetAdsFrequency(const AdsFrequencyDef& def) {
    adsFrequency = def;
    // The rules change the stored copy only. Zero load delays are not touched by them and keep
    // their meaning of loading without a wait.
    adsFrequency.ApplyZeroRules();
}

void MopubMediation::ResetDelay() {
    // Acts on loads scheduled afterwards; a delay that is already running keeps the length it was
    // started with.
    adsFrequency.DelayLoadInt = 0;
    adsFrequency.DelayLoadRV = 0;
}

MopubMediation::DateTime MopubMediation::Now() const {
    auto since = std::chrono::duration<double>(Engine::Time::RealtimeSinceStartup());
    // The offset is kept in fractional seconds until the cast to the clock's own unit, so parts of
    // a second are not lost.
    return clockBase + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

int MopubMediation::ElapsedSeconds(DateTime since) const {
    auto whole = std::chrono::duration_cast<std::chrono::seconds>(Now() - since).count();
    // Yields the seconds part of the span, without its whole minutes: 42 s gives 42, 75 s gives
    // 15.
    return int(whole % 60);
}

void MopubMediation::MarkRequest(int count, int& lastCount, DateTime& timer) {
    // The timer marks the first request after each impression; retries leave it.
    if (count > lastCount) {
        // With count 0 and lastCount -1 the first request sets the timer and makes lastCount 0. A
        // retry compares 0 with 0 and leaves it; after an impression count is 1, so the next
        // request sets it again.
        lastCount = count;
        timer = Now();
    }
}

void MopubMediation::LoadAfter(float seconds, void (MopubMediation::*load)()) {
    // Takes the load as a member pointer so that the three formats share one delay routine.
    StartRoutine(DelayedLoad(seconds, load));
}

Engine::Routine MopubMediation::DelayedLoad(float seconds, void (MopubMediation::*load)()) {
    // Game time: the wait stands still while the time scale is 0.
    if (seconds > 0) co_await Engine::WaitForSeconds{seconds};
    // A delay that ends while the app is paused holds its request back until the app resumes.
    Engine::WaitWhile paused{[this] { return isAppPaused; }};
    co_await paused;
    (this->*load)();
}

// Banner

void MopubMediation::SetupBanner() {
    if (isBannerSetup) return;
    isBannerSetup = true;
    // With ads off the setup still counts as done; TurnOnAds makes the request later.
    if (!isAdsTurnedOff) LoadBanner();
}

void MopubMediation::LoadBanner() {
    MarkRequest(banCount, lastBanCount, banReqTimer);
    GetSdk().RequestBanner(bannerAdUnit, bannerPosition, bannerSize);
}

void MopubMediation::OnBannerLoaded(const std::string& adUnit, float height) {
    Logger::Important("Banner Load with height: " + std::to_string(int(height)), TAG);
    TrackingManager::SendEvent("loaded_banner", std::to_string(ElapsedSeconds(banReqTimer)),
                               std::to_string(banCount));
    // The loaded unit is remembered separately because later show and hide calls use it, and an
    // empty value tells them that no banner has loaded yet.
    loadedBannerAdUnit = adUnit;
    isBannerLoaded = true;
    // A ShowBanner call made before the load has left its wish in shouldShowBanner and is honoured
    // here. Otherwise the SDK is told to keep the new banner hidden.
    if (shouldShowBanner && !isAppPaused)
        ShowBanner();
    else
        GetSdk().ShowBanner(adUnit, false);
}

void MopubMediation::OnBannerFailed(const std::string& /*adUnit*/, const std::string& error) {
    Logger::Error(error, BANNER_TAG);
    // A run is NumOfRetry - 1 quick retries, then the long wait.
    if (++bannerRetryCount >= adsFrequency.NumOfRetry) {
        // With NumOfRetry 3, the first and second failures wait RetryTime; the third resets the
        // count and waits WaitingTime.
        bannerRetryCount = 0;
        LoadAfter(float(adsFrequency.WaitingTime), &MopubMediation::LoadBanner);
    } else {
        LoadAfter(float(adsFrequency.RetryTime), &MopubMediation::LoadBanner);
    }
}

void MopubMediation::ShowBanner() {
    // While ads are off the wish to show is not recorded either.
    if (isAdsTurnedOff) return;
    if (isBannerLoaded && !isAppPaused) GetSdk().ShowBanner(loadedBannerAdUnit, true);
    // Recorded even if nothing could be shown, so a later load or the return from a pause brings
    // the banner up.
    shouldShowBanner = true;
}

void MopubMediation::HideBanner() {
    shouldShowBanner = false;
    if (!loadedBannerAdUnit.empty()) GetSdk().ShowBanner(loadedBannerAdUnit, false);
}

bool MopubMediation::IsBannerShowing() const {
    return shouldShowBanner && isBannerLoaded && !isAppPaused;
}

void MopubMediation::SetBannerAutorefresh(bool value) {
    GetSdk().SetAutorefresh(bannerAdUnit, value);
}

// Interstitial

void MopubMediation::SetupInterstitial() {
    if (isInterstitialSetup) return;
    isInterstitialSetup = true;
    if (isAdsTurnedOff) return;
    // A zero delay loads within this call, while a positive one goes through the delay routine.
    if (adsFrequency.DelayLoadInt > 0)
        LoadAfter(float(adsFrequency.DelayLoadInt), &MopubMediation::LoadInterstitial);
    else
        LoadInterstitial();
}

void MopubMediation::LoadInterstitial() {
    Logger::Important(std::string(TAG) + "Request Load Interstitial");
    // Several delayed loads can be pending at once; the ones that run after an ad became ready
    // stop here instead of requesting another.
    if (isInterstitialReady) return;
    MarkRequest(intCount, lastIntCount, intReqTimer);
    GetSdk().RequestInterstitial(interstitialAdUnit);
}

void MopubMediation::OnInterstitialLoaded(const std::string& adUnit) {
    TrackingManager::SendEvent("loaded_interstitial", std::to_string(ElapsedSeconds(intReqTimer)),
                               std::to_string(intCount));
    Logger::Important("Ad loaded at " + adUnit, INTERSTITIAL_TAG);
    loadedInterstitialAdUnit = adUnit;
    isInterstitialReady = true;
}

void MopubMediation::OnInterstitialFailed(const std::string& adUnit, const std::string& error) {
    Logger::Error(adUnit + " - " + error, INTERSTITIAL_TAG);
    // With ads off the retry chain ends here, and TurnOnAds starts a new one.
    if (isAdsTurnedOff) return;
    // A run is NumOfRetry quick retries, then the long wait.
    if (++interstitalRetryCount > adsFrequency.NumOfRetry) {
        // With NumOfRetry 3, failures one to three wait RetryTime and the fourth waits
        // WaitingTime, one quick retry more than the banner gets.
        interstitalRetryCount = 0;
        LoadAfter(float(adsFrequency.WaitingTime), &MopubMediation::LoadInterstitial);
    } else {
        LoadAfter(float(adsFrequency.RetryTime), &MopubMediation::LoadInterstitial);
    }
}

void MopubMediation::OnInterstitialExpired(const std::string& adUnit) {
    Logger::Error(adUnit + " is expired", INTERSTITIAL_TAG);
    // If the expired ad was on show, lowering this flag also releases WaitInterstitial, so its
    // caller hears the close.
    isShowingInterstitial = false;
    isInterstitialReady = false;
    if (!isAdsTurnedOff) LoadAfter(float(adsFrequency.DelayLoadInt), &MopubMediation::LoadInterstitial);
}

void MopubMediation::OnInterstitialDismissed() {
    TrackingManager::SendEvent("closed_interstitial");
    Logger::Important(std::string(TAG) + "InterstitialAdClosed");
    // Releases WaitInterstitial, which runs the showing caller's callback; the event below is for
    // other listeners.
    isShowingInterstitial = false;
    interstitialDismissedEvent.Invoke();
}

void MopubMediation::ShowInterstitial(std::function<void()> callbackClosed) {
    // A request that ends up showing nothing reports the close at once, so the caller's flow
    // continues without waiting.
    auto closeNow = [&] {
        if (callbackClosed) callbackClosed();
    };
    if (isShowingInterstitial) {
        // The shown ad's waiting routine keeps running, so its caller still hears the close.
        interstitalRetryCount = 0;
        isInterstitialReady = false;
        LoadAfter(float(adsFrequency.RetryTime), &MopubMediation::LoadInterstitial);
        return closeNow();
    }
    if (isAdsTurnedOff || !isInterstitialReady) return closeNow();
    // A set flag skips one interstitial and is cleared by doing so. The loaded ad stays ready for
    // the next request.
    if (isShowVideoRewarded) {
        isShowVideoRewarded = false;
        return closeNow();
    }
    AdSdk& s = GetSdk();
    interstitalRetryCount = 0;
    // Cleared before both outcomes below: left set, it would make the follow-up LoadInterstitial
    // return without a request.
    isInterstitialReady = false;
    // The own ready flag is not enough; the SDK is asked again just before showing, and a refusal
    // leads to a fresh load after RetryTime.
    if (loadedInterstitialAdUnit.empty() || !s.IsInterstitialReady(loadedInterstitialAdUnit)) {
        LoadAfter(float(adsFrequency.RetryTime), &MopubMediation::LoadInterstitial);
        return closeNow();
    }
    interstitialClosedCallback = std::move(callbackClosed);
    // The flag and the waiting routine are in place before the SDK call, so a dismissal raised
    // within that call is not overwritten.
    isShowingInterstitial = true;
    // An earlier routine may still be sitting out its interval after the previous ad; left
    // running, it would add a second load.
    StopRoutine(waitingInterstitial);
    waitingInterstitial = StartRoutine(WaitInterstitial());
    s.ShowInterstitial(loadedInterstitialAdUnit);
}

Engine::Routine MopubMediation::WaitInterstitial() {
    Engine::WaitWhile showing{[this] { return isShowingInterstitial; }};
    co_await showing;
    // The member is emptied before the call, so a callback that shows another interstitial can
    // store its own without losing it.
    if (auto closed = std::exchange(interstitialClosedCallback, nullptr)) closed();
    // The interstitial interval: no new one is ready before it has passed.
    co_await Engine::WaitForSeconds{float(adsFrequency.Interstitial)};
    Engine::WaitWhile paused{[this] { return isAppPaused; }};
    co_await paused;
    LoadInterstitial();
}

// Rewarded video

void MopubMediation::SetupRewardedVideo() {
    if (isRewardedVideoSetup) return;
    isRewardedVideoSetup = true;
    // There is no check for ads being turned off: rewarded videos keep loading and showing in that
    // state.
    LoadAfter(float(adsFrequency.DelayLoadRV), &MopubMediation::LoadRewardedVideo);
}

void MopubMediation::LoadRewardedVideo() {
    MarkRequest(rvCount, lastRVCount, rvReqTimer);
    GetSdk().RequestRewardedVideo(rewardedVideoAdUnit);
}

void MopubMediation::OnRewardedLoaded(const std::string& adUnit) {
    isRewardedVideoReady = true;
    loadedRVAdUnit = adUnit;
    TrackingManager::SendEvent("video_reward_availability", adUnit);
    TrackingManager::SendEvent("loaded_rewarded_video", std::to_string(ElapsedSeconds(rvReqTimer)),
                               std::to_string(rvCount));
    // Raised after the ready flag and unit are set, so a listener can show the video straight
    // away.
    rewardedLoaded.Invoke();
}

void MopubMediation::OnRewardedLoadFailed(const std::string& adUnit, const std::string& error) {
    Logger::Error(adUnit + " - " + error, REWARDED_TAG);
    // Every failed load waits the same RetryTimeRV; unlike the other formats, there is no count
    // and no long wait.
    LoadAfter(float(adsFrequency.RetryTimeRV), &MopubMediation::LoadRewardedVideo);
}

void MopubMediation::OnRewardedFailedToPlay(const std::string& adUnit, const std::string& error) {
    Logger::Error(adUnit + " - " + error, REWARDED_TAG);
    // The failure is noted before the showing flag drops, so WaitRewardedVideo finds it and does
    // not wait for a reward.
    isRewardedFailedToDisplay = true;
    isRewardedVideoShowing = false;
}

void MopubMediation::OnRewardedExpired() {
    // Expiry during a show is treated as a failed play, and WaitRewardedVideo then makes the next
    // request.
    if (isRewardedVideoShowing) {
        isRewardedFailedToDisplay = true;
        isRewardedVideoShowing = false;
        return;
    }
    // Not showing: no result is waiting for a failure flag, and the stale ad must not count as ready.
    isRewardedVideoReady = false;
    LoadRewardedVideo();
}

void MopubMediation::ShowRewardedVideo(std::function<void(bool)> rewardedCallback,
                                       std::function<void()> closedCallback) {
    // Refused requests are answered immediately with no reward, result first and close second.
    // After a real show the order is the other way round.
    if (isRewardedVideoShowing || !isRewardedVideoReady) {
        if (rewardedCallback) rewardedCallback(false);
        if (closedCallback) closedCallback();
        return;
    }
    // Paired with the false sent by WaitRewardedVideo once the outcome is known.
    LoadingEvent.Invoke(true);
    isRewardedVideoReady = false;
    rewardedVideoCallback = std::move(rewardedCallback);
    rewardedVideoClosedCallback = std::move(closedCallback);
    isRewardedVideoShowing = true;
    // The old reward is cleared and the showing flag raised before the SDK call, so events raised
    // inside it are kept. The routine started afterwards then simply finds the result.
    isRewardedCallbackReturn = false;
    StopRoutine(waitingRewardedVideo);
    GetSdk().ShowRewardedVideo(loadedRVAdUnit);
    waitingRewardedVideo = StartRoutine(WaitRewardedVideo());
}

Engine::Routine MopubMediation::WaitRewardedVideo() {
    Engine::WaitWhile showing{[this] { return isRewardedVideoShowing; }};
    co_await showing;
    if (auto closed = std::exchange(rewardedVideoClosedCallback, nullptr)) closed();
    float waited = 0;
    // The reward can follow the close, so the result is held open for a few frames. At 0.5 s per
    // frame, six frames reach the 3 s limit and the show counts as failed.
    while (!isRewardedCallbackReturn && !isRewardedFailedToDisplay) {
        if (waited >= REWARD_WAIT_SECONDS) {
            isRewardedFailedToDisplay = true;
            break;
        }
        co_await Engine::NextFrame{};
        waited += Engine::Time::UnscaledDeltaTime();
    }
    LoadingEvent.Invoke(false);
    // A failure outweighs a reward: if both flags are set, the caller is told false.
    bool paid = !isRewardedFailedToDisplay;
    // Reset before the callback runs, so this failure cannot spoil a show that the callback
    // starts.
    isRewardedFailedToDisplay = false;
    if (auto result = std::exchange(rewardedVideoCallback, nullptr)) result(paid);
    LoadRewardedVideo();
}

// Turning ads off and on, pause

void MopubMediation::TurnOffAds() {
    if (isAdsTurnedOff) return;
    isAdsTurnedOff = true;
    // Only the banner is taken down at once; an interstitial already on show runs on to its normal
    // close.
    HideBanner();
}

void MopubMediation::TurnOnAds() {
    if (!isAdsTurnedOff) return;
    isAdsTurnedOff = false;
    if (isBannerLoaded)
        ShowBanner();
    else
        LoadBanner();
    // Interstitials start over from a clean state: a callback still waiting is dropped without
    // being called, and its routine is stopped before the new load.
    interstitialClosedCallback = nullptr;
    interstitalRetryCount = 0;
    isShowingInterstitial = false;
    StopRoutine(waitingInterstitial);
    // Makes no request if an ad loaded earlier is still ready.
    LoadInterstitial();
}

void MopubMediation::OnApplicationPause(bool paused) {
    // Updated first, because ShowBanner below checks it and would show nothing while it is still
    // true.
    isAppPaused = paused;
    if (paused) {
        // The banner is hidden directly and not through HideBanner, which would clear
        // shouldShowBanner and leave nothing to restore on resume.
        if (shouldShowBanner && isInitialized && !loadedBannerAdUnit.empty())
            GetSdk().ShowBanner(loadedBannerAdUnit, false);
    } else if (shouldShowBanner) {
        ShowBanner();
    }
}

// Impressions

void MopubMediation::Update() {
    if (!sdk) return;
    // Unscaled time keeps the SDK's clock running while the game's time scale is 0.
    sdk->Tick(Engine::Time::UnscaledDeltaTime());
    // Take empties the queue under its lock and the handlers run after it is released, so a worker
    // can go on posting; what it posts now is handled next frame.
    for (auto& [adUnitId, data] : impressionQueue->Take())
        OnImpressionTrackedEvent(adUnitId, data, false);
}

void MopubMediation::OnDestroy() {
    // The flush comes before the disconnect, while the event handlers are still attached.
    if (SimulatedAdNetwork* simulated = GetSimulatedNetwork()) simulated->FlushWorkers();
    if (sdk) DisconnectSdk();
}

int MopubMediation::GetImpressionCount(AdFormat format) const {
    return format == AdFormat::BANNER ? banCount : format == AdFormat::INTERSTITIAL ? intCount : rvCount;
}

void MopubMediation::OnImpressionTrackedEvent(const std::string& adUnitId, const AdImpressionData& data,
                                              bool count) {
    // The SDK delivers every impression twice (main thread, empty record; worker thread, the data): it is
    // counted and reported once, at the main-thread delivery, else the backend gets the same event twice.
    if (count && !adUnitId.empty()) {
        // The counter is sent before it is raised, so the first impression reports 0. Raising it
        // is also what lets the next MarkRequest restart the timer.
        auto count = [&](const char* event, int& counter, DateTime timer) {
            TrackingManager::SendEvent(event, std::to_string(ElapsedSeconds(timer)), std::to_string(counter));
            ++counter;
        };
        if (adUnitId == bannerAdUnit)
            count("impression_banner", banCount, banReqTimer);
        else if (adUnitId == interstitialAdUnit)
            count("impression_interstitial", intCount, intReqTimer);
        else if (adUnitId == rewardedVideoAdUnit)
            count("impression_rewarded_video", rvCount, rvReqTimer);
    }
    // The empty main-thread record has done its work once counted; only a delivery with data goes
    // on to the revenue report.
    if (data.IsEmpty()) return;
    impressionRecorded.Invoke(adUnitId, data);

    DeviceFacts facts;
    // A supplied source replaces the whole lookup, so none of the device or application singletons
    // are consulted.
    if (deviceFacts) {
        facts = deviceFacts();
    } else {
        facts.advertisingId = DeviceInfo::Instance().AdvertisingID();
        facts.userId = DeviceInfo::Instance().QMUID();
        GameApplicationImpl* impl = GameApplication::GetImpl();
        // Anything other than iOS, including a missing adapter, is reported as "android" further
        // down.
        facts.ios = impl && impl->GetPlatform() == RuntimePlatform::IOS;
        GameApplication* app = GameApplication::Instance();
        if (const GameInfo* info = app ? app->GetGameInfo() : nullptr) facts.bundleId = info->bundleId;
    }
    TrackingImpressionEvent record;
    record.adUnitId = adUnitId;
    record.adUnitName = data.adUnitName;
    record.adUnit = data.adUnitFormat;
    record.currency = data.currency;
    record.revenue = data.publisherRevenue.value_or(0);
    record.adNetwork = data.networkName;
    record.placement = data.networkPlacementId;
    // A missing priority becomes -1, which keeps it distinct from a real priority of 0.
    record.adgroupPriority = data.adGroupPriority.value_or(-1);
    record.country = Lower(data.country);
    record.precision = data.precision;
    record.impressions = 1;
    record.date = "";
    record.timestamp = double(Utils::GetTimeStamp());
    record.advertisingId = facts.advertisingId;
    record.advertisingIdType = "";
    record.userId = facts.userId;
    record.mediation = "mopub";
    record.platform = facts.ios ? "ios" : "android";
    record.bundleId = facts.bundleId;
    // A sink takes the record on every platform and replaces the tracking call.
    if (impressionSink) {
        impressionSink(record);
        return;
    }
    // As for events, only the phone's platforms report: the desktop's test ads earn nothing.
    GameApplicationImpl* impl = GameApplication::GetImpl();
    if (impl && impl->IsMobilePlatform()) TrackingManager::SendImpressionData(record);
}

std::string MopubMediation::GetAdapterConfigurationText() {
    // Going through GetSdk means this call creates and connects the SDK if nothing has done so
    // yet.
    return GetSdk().GetAdapterConfigurationText();
}

} // namespace Quenmar
