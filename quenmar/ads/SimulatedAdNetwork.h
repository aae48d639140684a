// Our stand-in for the ad-mediation SDK: answers requests after a delay of real time, shows the ad for a
// while, pays rewards and reports impressions, once on the main thread with an empty record and once on a
// worker thread with the data, as the phone SDK does. It serves only the ad units whose objects it was given
// with their format's plug-in; a request of any other unit fails with AD_UNIT_NOT_CREATED. Each request
// follows a script (fill or no fill, load
// delay, expiry, reward or none, never answering); unscripted requests follow the format's defaults.
#pragma once

#include "quenmar/ads/AdSdk.h"
#include "quenmar/ads/AdUnit.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Quenmar {

struct AdScript {
    bool answers = true;           // false: the request is never answered
    bool fill = true;              // false: the load fails with "NO_FILL"
    float loadSeconds = 0.1f;      // from request to answer
    float expireSeconds = -1;      // after loading, until the ad expires; -1 = never
    float showSeconds = 2;         // on screen (the video's length for rewarded videos)
    bool failToPlay = false;       // a rewarded video that cannot play
    bool reward = true;            // a rewarded video pays when watched to the end
    float rewardDelaySeconds = -1; // -1: the reward arrives before the close; else that long after it
    AdImpressionData impression;   // the background delivery's data
};

class SimulatedAdNetwork : public AdSdk {
public:
    static constexpr float BANNER_HEIGHT = 50;
    // The error code of a request for an ad unit the SDK was never given.
    static constexpr const char* NOT_CREATED = "AD_UNIT_NOT_CREATED";

    struct Request {
        AdFormat format;
        std::string adUnit;
        double time; // the network's clock (real seconds since it was made)
    };
    // The full-screen ad on screen.
    struct Showing {
        AdFormat format;
        std::string adUnit;
        float elapsed = 0;
        float duration = 0;
    };

    SimulatedAdNetwork();
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    float startSeconds = 0.1f; // from InitializeSdk to "initialised"
    bool sdkAnswers = true;    // false: the SDK never reports itself initialised

    // The next request of that format follows `script` (scripts queue up in order).
    void Script(AdFormat format, const AdScript& script) { scripts[Index(format)].push_back(script); }
    AdScript& Defaults(AdFormat format) { return defaults[Index(format)]; }

    const std::vector<Request>& Requests() const { return requests; }
    std::vector<double> RequestTimes(AdFormat format) const;
    const std::optional<Showing>& GetShowing() const { return showing; }
    bool IsBannerVisible() const { return bannerShown && banner.loaded; }
    bool IsLoaded(AdFormat format) const { return SlotOf(format).loaded; }
    const std::optional<AdSdkConfiguration>& GetConfiguration() const { return configuration; }
    double Now() const { return now; }
    // The unit object loaded for that format and id, else null.
    const AdUnit* GetAdUnit(AdFormat format, const std::string& adUnitId) const;

    // The player closes the full-screen ad: an interstitial once its countdown is over, a video at any
    // time (before its end it pays nothing). False when nothing can be closed yet.
    bool CloseShowing();
    // Seconds until the interstitial's close button appears (0 once it shows).
    float CloseCountdown() const;
    float interstitialCloseAfterSeconds = 1;
    // The player taps the ad.
    void Click(AdFormat format);
    // Waits for impression deliveries still running on worker threads.
    void FlushWorkers();

    // AdSdk
    void InitializeSdk(const AdSdkConfiguration& configuration) override;
    void ReportApplicationOpen(const std::string& itunesAppId) override { reportedOpen = itunesAppId; }
    void EnableLocationSupport(bool enabled) override { locationSupport = enabled; }
    void LoadPlugins(AdFormat format, const std::vector<std::shared_ptr<AdUnit>>& adUnits) override;
    void RequestBanner(const std::string& adUnit, BannerPosition position, BannerSize maxSize) override;
    void ShowBanner(const std::string& adUnit, bool show) override;
    void SetAutorefresh(const std::string& adUnit, bool enabled) override {
        autorefresh = enabled && !adUnit.empty();
    }
    void RequestInterstitial(const std::string& adUnit) override;
    bool IsInterstitialReady(const std::string& adUnit) const override;
    void ShowInterstitial(const std::string& adUnit) override;
    void RequestRewardedVideo(const std::string& adUnit) override;
    void ShowRewardedVideo(const std::string& adUnit) override;
    std::string GetAdapterConfigurationText() const override;
    void Tick(float unscaledDeltaTime) override;

    std::optional<std::string> reportedOpen;
    bool locationSupport = true;
    bool autorefresh = true;
    // The ids of the units each format's plug-in was loaded for, in order.
    std::array<std::vector<std::string>, 3> plugins;

private:
    struct Slot {
        std::string adUnit;
        AdScript script;
        bool loaded = false;
        uint64_t generation = 0; // a newer load or show outdates the older ad's timers
        bool impressionSent = false;
    };
    static size_t Index(AdFormat format) { return size_t(format); }
    Slot& SlotOf(AdFormat format) {
        return format == AdFormat::BANNER         ? banner
               : format == AdFormat::INTERSTITIAL ? interstitial
                                                  : rewarded;
    }
    const Slot& SlotOf(AdFormat format) const {
        return const_cast<SimulatedAdNetwork*>(this)->SlotOf(format);
    }
    void StartLoad(AdFormat format, const std::string& adUnit);
    // Why a request of `adUnit` as `format` cannot be served ("" when it can).
    std::string RefusalOf(AdFormat format, const std::string& adUnit) const;
    void RaiseLoadFailure(AdFormat format, const std::string& adUnit, const std::string& error);
    void After(float seconds, std::function<void()> action);
    void Impression(AdFormat format, const std::string& adUnit, const AdImpressionData& data);
    void FinishShowing(bool watchedToEnd);

    std::array<std::map<std::string, std::shared_ptr<AdUnit>>, 3> units;
    std::array<std::deque<AdScript>, 3> scripts;
    std::array<AdScript, 3> defaults;
    std::vector<Request> requests;
    std::optional<AdSdkConfiguration> configuration;
    Slot banner, interstitial, rewarded;
    bool bannerShown = false;
    std::optional<Showing> showing;
    AdScript showingScript;
    struct Timer {
        double at;
        uint64_t order;
        std::function<void()> action;
    };
    std::vector<Timer> timers;
    uint64_t timerOrder = 0;
    double now = 0;
    std::mutex workerMutex; // the SDK delivers its background callbacks one at a time
    std::vector<std::thread> workers;
};

} // namespace Quenmar
