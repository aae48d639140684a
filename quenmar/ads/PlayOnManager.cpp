/*
 * Plays a short audio ad after a dismissed interstitial, at most one attempt per interval. Set-up
 * creates the ad unit and subscribes to its events and to the mediation's dismissal event. Each
 * dismissal then leads to the interval check, which starts a coroutine that polls for an available
 * ad. The unit's events are logged or sent to tracking, and Update has to keep ticking the
 * service.
 */
#include "quenmar/ads/PlayOnManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/sdk/TrackingManager.h"

namespace Quenmar {

namespace {
constexpr int SHOW_CHECKS = 20;
constexpr float SHOW_CHECK_SECONDS = 0.1f;
} // namespace

void PlayOnManager::OnStart() {
    if (IsInitializeAtStart) InitializeSelf();
}

// Adds real time since startup to a wall-clock base taken once, so differences between two results
// ignore later changes to the system clock.
std::chrono::system_clock::time_point PlayOnManager::Now() const {
    auto since = std::chrono::duration<double>(Engine::Time::RealtimeSinceStartup());
    return clockBase + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

void PlayOnManager::InitializeSelf() {
    if (sdk->IsInitialized()) return;
    initialized = true;
    // Counts set-up as an attempt, so the first audio ad waits a full interval.
    startTimer = Engine::Time::RealtimeSinceStartup();
    if (!YOUR_APP_KEY_ANDROID.empty()) sdk->Initialize(YOUR_APP_KEY_ANDROID);
    sdk->SetLogLevelDebug();
    CreateBannerRequest();
    // Once only: without a key the service never reports itself initialised, so this runs on every call.
    if (!subscribedToInterstitials) {
        if (MopubMediation* mediation = MopubMediation::Instance()) {
            subscribedToInterstitials = true;
            Engine::Handle<PlayOnManager> self = this;
            mediation->interstitialDismissedEvent.Add([self] {
                if (PlayOnManager* p = self.Get()) p->ShowAudioAds();
            });
        }
    }
}

void PlayOnManager::CreateBannerRequest() {
    sdk->CreateAdUnit();
    banCount = 0;
    if (subscribedToUnit) return;
    subscribedToUnit = true;
    Engine::Handle<PlayOnManager> self = this;
    sdk->availabilityChanged.Add([self](bool available) {
        Engine::Log::Info(std::string("BannerOnAvailabilityChanged Callback ") +
                          (available ? "True" : "False"));
        // Restarts on either change of availability, so the impression's time runs from the latest
        // change.
        if (PlayOnManager* p = self.Get()) p->banReqTimer = p->Now();
    });
    sdk->shown.Add([self] {
        Engine::Log::Info("BannerOnShow Callback");
        PlayOnManager* p = self.Get();
        if (!p) return;
        // The seconds component, not the total, as the backend's reports expect.
        auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(p->Now() - p->banReqTimer).count() % 60;
        // The count goes out before it is raised: the first impression after set-up reports 0. A
        // 75 s wait reports 15.
        TrackingManager::SendEvent("impression_OdeeoAds", std::to_string(elapsed),
                                   std::to_string(p->banCount));
        ++p->banCount;
    });
    sdk->clicked.Add([] {
        Engine::Log::Info("BannerOnClick Callback");
        TrackingManager::SendEvent("clicked_OdeeoAds");
    });
    sdk->closed.Add([] {
        Engine::Log::Info("BannerOnClose Callback");
        TrackingManager::SendEvent("closed_OdeeoAds");
    });
    sdk->rewarded.Add([] { TrackingManager::SendEvent("rewarded_OdeeoAds"); });
}

void PlayOnManager::SetMuteEnabled(bool flag) {
    isMuteEnabled = flag;
    if (sdk->HasAdUnit()) sdk->SetMute(flag);
}

void PlayOnManager::ShowAudioAds(const std::string& /*adUnitId*/) {
    CheckShowAds();
}

void PlayOnManager::CheckShowAds() {
    float now = Engine::Time::RealtimeSinceStartup();
    if (now - startTimer < delayTimer) return;
    // The interval restarts even if no ad is found. With 30 s, dismissals 10, 35 and 50 s after
    // set-up give one attempt, at 35.
    startTimer = now;
    // Ends a search still polling, so two never run together.
    StopRoutine(showing);
    showing = StartRoutine(ShowRoutine());
}

Engine::Routine PlayOnManager::ShowRoutine() {
    for (int i = 0; i < SHOW_CHECKS; ++i) {
        if (sdk->IsAdAvailable()) {
            // Overrides any earlier mute.
            SetMuteEnabled(false);
            sdk->ShowAd();
            co_return;
        }
        co_await Engine::WaitForSeconds{SHOW_CHECK_SECONDS};
    }
}

void PlayOnManager::Update() {
    sdk->Tick(Engine::Time::UnscaledDeltaTime());
}

} // namespace Quenmar
