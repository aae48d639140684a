// Short audio ads with a small logo button, played after interstitials at most once per interval of real
// time and reported to tracking. On desktop and in tests the audio-ad service is SimulatedAudioAds.
#pragma once

#include "engine/core/Registry.h"
#include "quenmar/ads/SimulatedAudioAds.h"
#include "quenmar/utilities/Singleton.h"

#include <chrono>
#include <memory>
#include <string>

namespace Quenmar {

class PlayOnManager : public Utilities::SingletonPersistent<PlayOnManager> {
public:
    bool IsInitializeAtStart = true;
    std::string YOUR_APP_KEY_ANDROID; // the service key; an app setting, authored in the boot scene
    std::string YOUR_APP_KEY_IOS, IOS_APPSTORE_ID;

    // Starts the service and the audio-logo unit; every dismissed interstitial then checks for an audio ad.
    static void Initialize() {
        if (PlayOnManager* p = Instance()) p->InitializeSelf();
    }
    void InitializeSelf();
    bool IsInitialized() const { return initialized; }
    // Seconds of real time between audio-ad attempts, from the configuration.
    void SetDelayTimer(float seconds) { delayTimer = seconds; }
    float GetDelayTimer() const { return delayTimer; }
    void SetMuteEnabled(bool flag);
    // Runs the interval check and, when due, looks for an ad for up to 2 s.
    void ShowAudioAds(const std::string& adUnitId = "");

    SimulatedAudioAds& GetSdk() { return *sdk; }
    int GetShownCount() const { return banCount; }

    void OnStart() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<PlayOnManager>& b) {
        b.Field("IsInitializeAtStart", &PlayOnManager::IsInitializeAtStart)
            .Field("YOUR_APP_KEY_ANDROID", &PlayOnManager::YOUR_APP_KEY_ANDROID)
            .Field("YOUR_APP_KEY_IOS", &PlayOnManager::YOUR_APP_KEY_IOS)
            .Field("IOS_APPSTORE_ID", &PlayOnManager::IOS_APPSTORE_ID);
    }

    bool initialized = false;

private:
    void CreateBannerRequest();
    void CheckShowAds();
    Engine::Routine ShowRoutine();
    std::chrono::system_clock::time_point Now() const;

    std::shared_ptr<SimulatedAudioAds> sdk = std::make_shared<SimulatedAudioAds>();
    float startTimer = 0;
    float delayTimer = 30;
    std::chrono::system_clock::time_point banReqTimer{};
    std::chrono::system_clock::time_point clockBase = std::chrono::system_clock::now();
    int banCount = 0;
    bool isMuteEnabled = false;
    bool subscribedToUnit = false;
    bool subscribedToInterstitials = false;
    Engine::RoutineHandle showing;
};

} // namespace Quenmar
