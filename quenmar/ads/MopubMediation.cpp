#include "quenmar/ads/MopubMediation.h"

#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

namespace {
constexpr std::string_view TAG = "[MoPub Mediation]";
}

void MopubMediation::Setup(const std::string& banner, const std::string& interstitial,
                           const std::string& rewarded) {
    bannerAdUnit = banner;
    interstitialAdUnit = interstitial;
    rewardedVideoAdUnit = rewarded;
}

void MopubMediation::StartSdk() {
    if (isInitialized || sdkStarting) return;
    sdkStarting = true;
    StartRoutine(StartSdkRoutine());
}

Engine::Routine MopubMediation::StartSdkRoutine() {
    co_await Engine::WaitForSecondsRealtime{sdkStartSeconds};
    isInitialized = true;
    sdkStarting = false;
    Logger::Important("Simulated mediation initialised", TAG);
    if (!isAdsTurnedOff) StartRoutine(LoadInterstitialAfter(float(adsFrequency.DelayLoadInt)));
    StartRoutine(LoadRewardedAfter(float(adsFrequency.DelayLoadRV)));
    if (shouldShowBanner) ShowBanner();
}

void MopubMediation::SetAdsFrequency(const AdsFrequencyDef& def) {
    adsFrequency = def;
    adsFrequency.ApplyZeroRules();
}

Engine::Routine MopubMediation::LoadInterstitialAfter(float seconds) {
    if (seconds > 0) co_await Engine::WaitForSeconds{seconds};
    Engine::WaitWhile paused{[this] { return isAppPaused; }};
    co_await paused;
    if (isAdsTurnedOff || isInterstitialReady) co_return;
    isInterstitialReady = true;
    TrackingManager::SendEvent("loaded_interstitial");
}

Engine::Routine MopubMediation::LoadRewardedAfter(float seconds) {
    if (seconds > 0) co_await Engine::WaitForSeconds{seconds};
    Engine::WaitWhile paused{[this] { return isAppPaused; }};
    co_await paused;
    if (isRewardedVideoReady) co_return;
    isRewardedVideoReady = true;
    TrackingManager::SendEvent("video_reward_availability", rewardedVideoAdUnit);
    rewardedLoaded.Invoke();
}

void MopubMediation::ShowBanner() {
    if (isAdsTurnedOff) return;
    shouldShowBanner = true;
    bannerShowing = isInitialized && !isAppPaused;
}

void MopubMediation::HideBanner() {
    shouldShowBanner = false;
    bannerShowing = false;
}

void MopubMediation::ShowInterstitial(std::function<void()> callbackClosed) {
    if (isShowingInterstitial || isAdsTurnedOff || !isInterstitialReady) {
        if (callbackClosed) callbackClosed();
        return;
    }
    isInterstitialReady = false;
    isShowingInterstitial = true;
    interstitialClosed = std::move(callbackClosed);
    StartRoutine(PlayInterstitial());
}

Engine::Routine MopubMediation::PlayInterstitial() {
    co_await Engine::WaitForSecondsRealtime{adShowSeconds};
    isShowingInterstitial = false;
    TrackingManager::SendEvent("closed_interstitial");
    if (auto closed = std::move(interstitialClosed)) closed();
    interstitialClosed = nullptr;
    // The interstitial interval: no new one is ready before it has passed.
    co_await LoadInterstitialAfter(float(adsFrequency.Interstitial));
}

void MopubMediation::ShowRewardedVideo(std::function<void(bool)> rewardedCallback,
                                       std::function<void()> closedCallback) {
    if (isRewardedVideoShowing || !isRewardedVideoReady) {
        if (rewardedCallback) rewardedCallback(false);
        if (closedCallback) closedCallback();
        return;
    }
    isRewardedVideoReady = false;
    isRewardedVideoShowing = true;
    rewardedVideoCallback = std::move(rewardedCallback);
    rewardedVideoClosedCallback = std::move(closedCallback);
    StartRoutine(PlayRewarded());
}

Engine::Routine MopubMediation::PlayRewarded() {
    co_await Engine::WaitForSecondsRealtime{adShowSeconds};
    isRewardedVideoShowing = false;
    TrackingManager::SendEvent("video_reward_received");
    // The close callback always runs before the result, as on the phone.
    if (auto closed = std::move(rewardedVideoClosedCallback)) closed();
    rewardedVideoClosedCallback = nullptr;
    if (auto result = std::move(rewardedVideoCallback)) result(true);
    rewardedVideoCallback = nullptr;
    co_await LoadRewardedAfter(float(adsFrequency.RetryTimeRV));
}

void MopubMediation::TurnOffAds() {
    if (isAdsTurnedOff) return;
    isAdsTurnedOff = true;
    HideBanner();
}

void MopubMediation::TurnOnAds() {
    if (!isAdsTurnedOff) return;
    isAdsTurnedOff = false;
    if (isInitialized) StartRoutine(LoadInterstitialAfter(0));
}

void MopubMediation::OnApplicationPause(bool paused) {
    isAppPaused = paused;
    if (paused)
        bannerShowing = false;
    else if (shouldShowBanner)
        ShowBanner();
}

std::string MopubMediation::GetAdapterConfigurationText() const {
    return "simulated mediation; banner " + bannerAdUnit + ", interstitial " + interstitialAdUnit +
           ", rewarded " + rewardedVideoAdUnit;
}

} // namespace Quenmar
