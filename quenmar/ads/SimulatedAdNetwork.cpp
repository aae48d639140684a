/*
 * Plays the ad SDK on a clock that only Tick moves. A request goes through StartLoad, which picks
 * a script and queues a timer; the timer's action fills the format's slot and raises the loaded or
 * failed event. A show call takes the ad out of its slot into showing, and Tick or CloseShowing
 * ends it through FinishShowing. Each slot's generation number tells late timers that their ad is
 * gone. Only the background impression delivery takes a lock, so calls into this class belong on
 * one thread.
 */
#include "quenmar/ads/SimulatedAdNetwork.h"

#include <algorithm>

namespace Quenmar {

SimulatedAdNetwork::SimulatedAdNetwork() {
    // Test ads of the simulated network report a small fixed revenue, like a test unit does.
    for (AdScript& script : defaults) {
        script.impression.currency = "USD";
        script.impression.networkName = "simulated";
        script.impression.precision = "estimated";
        script.impression.country = "US";
        script.impression.publisherRevenue = 0.001;
        script.impression.adGroupPriority = 1;
    }
    defaults[Index(AdFormat::BANNER)].impression.adUnitFormat = "Banner";
    defaults[Index(AdFormat::INTERSTITIAL)].impression.adUnitFormat = "Fullscreen";
    defaults[Index(AdFormat::REWARDED_VIDEO)].impression.adUnitFormat = "Rewarded Video";
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Destroying a std::thread that is still joinable terminates the program, and the workers use
    // this object's mutex and event.
    FlushWorkers();
}

std::vector<double> SimulatedAdNetwork::RequestTimes(AdFormat format) const {
    std::vector<double> times;
    for (const Request& r : requests)
        if (r.format == format) times.push_back(r.time);
    return times;
}

void SimulatedAdNetwork::After(float seconds, std::function<void()> action) {
    // A negative delay counts as 0. The running order number settles ties, so timers due at the
    // same moment run in the order they were added.
    timers.push_back({now + std::max(0.0f, seconds), timerOrder++, std::move(action)});
}

// The order matters: deliveries of earlier impressions finish first, then the clock moves, then
// the ad on screen may end, then timers run. A timer that the ending ad adds with delay 0
// therefore still fires in this same tick.
void SimulatedAdNetwork::Tick(float unscaledDeltaTime) {
    FlushWorkers();
    now += unscaledDeltaTime;
    if (showing) {
        showing->elapsed += unscaledDeltaTime;
        if (showing->elapsed >= showing->duration) FinishShowing(true);
    }
    // Due timers in the order they fall due; a timer may add more.
    for (;;) {
        auto due = std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        // The small margin lets a timer fire when rounding in the summed steps leaves the clock a
        // hair short.
        if (due == timers.end() || due->at > now + 1e-9) break;
        // Moved out and erased before it runs: the action may call After, and growing the vector
        // would invalidate the iterator.
        std::function<void()> action = std::move(due->action);
        timers.erase(due);
        action();
    }
}

void SimulatedAdNetwork::FlushWorkers() {
    // Must not be called from a background impression handler, since that worker would be joining
    // itself.
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
    workers.clear();
}

void SimulatedAdNetwork::InitializeSdk(const AdSdkConfiguration& config) {
    configuration = config;
    if (!sdkAnswers) return;
    std::string adUnit = config.adUnitId;
    After(startSeconds, [this, adUnit] { initialized.Invoke(adUnit); });
}

void SimulatedAdNetwork::LoadPlugins(AdFormat format, const std::vector<std::shared_ptr<AdUnit>>& adUnits) {
    for (const std::shared_ptr<AdUnit>& unit : adUnits) {
        // A unit made for another format is not this plug-in's: its requests are refused below.
        if (!unit || unit->GetFormat() != format) continue;
        auto& loaded = units[Index(format)];
        std::vector<std::string>& ids = plugins[Index(format)];
        // An id is listed once, at its first load; loading it again only swaps the unit object,
        // and the counts kept in it.
        if (!loaded.count(unit->GetId())) ids.push_back(unit->GetId());
        loaded[unit->GetId()] = unit;
    }
}

const AdUnit* SimulatedAdNetwork::GetAdUnit(AdFormat format, const std::string& adUnitId) const {
    const auto& loaded = units[Index(format)];
    auto it = loaded.find(adUnitId);
    return it == loaded.end() ? nullptr : it->second.get();
}

std::string SimulatedAdNetwork::RefusalOf(AdFormat format, const std::string& adUnit) const {
    if (GetAdUnit(format, adUnit)) return "";
    std::string error = std::string(NOT_CREATED) + ": ";
    for (AdFormat other : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED_VIDEO})
        if (other != format && GetAdUnit(other, adUnit))
            return error + "ad unit \"" + adUnit + "\" was created for " + AdFormatName(other) +
                   " ads, not for " + AdFormatName(format) + " ads";
    return error + "no " + AdFormatName(format) + " ad unit \"" + adUnit +
           "\" was created; the SDK serves only units whose plug-in it loaded";
}

void SimulatedAdNetwork::RaiseLoadFailure(AdFormat format, const std::string& adUnit,
                                          const std::string& error) {
    if (format == AdFormat::BANNER) bannerFailed.Invoke(adUnit, error);
    if (format == AdFormat::INTERSTITIAL) interstitialFailed.Invoke(adUnit, error);
    if (format == AdFormat::REWARDED_VIDEO) rewardedLoadFailed.Invoke(adUnit, error);
}

void SimulatedAdNetwork::StartLoad(AdFormat format, const std::string& adUnit) {
    // Logged before the refusal check, so Requests also lists refused ones. A refusal uses up no
    // script and leaves the slot's generation alone.
    requests.push_back({format, adUnit, now});
    if (std::string refusal = RefusalOf(format, adUnit); !refusal.empty()) {
        // Answered on the next tick, as every answer is; the ad already loaded (if any) stays.
        After(0, [this, format, adUnit, refusal] { RaiseLoadFailure(format, adUnit, refusal); });
        return;
    }
    // The lookup cannot insert an empty entry here: an empty refusal means the unit is in this
    // map.
    units[Index(format)][adUnit]->CountRequest();
    std::deque<AdScript>& queue = scripts[Index(format)];
    AdScript script = defaults[Index(format)];
    if (!queue.empty()) {
        script = queue.front();
        queue.pop_front();
    }
    Slot& slot = SlotOf(format);
    // From here the format's previous ad is gone, even if this load fails or is never answered.
    // Example: two requests in a row get generations 1 and 2; when the first one's timer fires it
    // finds 2, not 1, and returns without an event.
    uint64_t generation = ++slot.generation;
    slot.loaded = false;
    if (!script.answers) return;
    After(script.loadSeconds, [this, format, adUnit, script, generation] {
        Slot& s = SlotOf(format);
        if (s.generation != generation) return; // a newer request replaced this one
        if (!script.fill) return RaiseLoadFailure(format, adUnit, "NO_FILL");
        s.adUnit = adUnit;
        s.script = script;
        s.loaded = true;
        s.impressionSent = false;
        // Showing a full-screen ad raises the generation too, so this timer cannot expire an ad
        // that was already put on screen. An expired banner only loses its loaded flag, without an
        // event.
        if (script.expireSeconds >= 0)
            After(script.expireSeconds, [this, format, adUnit, generation] {
                Slot& e = SlotOf(format);
                if (e.generation != generation || !e.loaded) return;
                e.loaded = false;
                if (format == AdFormat::INTERSTITIAL) interstitialExpired.Invoke(adUnit);
                if (format == AdFormat::REWARDED_VIDEO) rewardedExpired.Invoke(adUnit);
            });
        if (format == AdFormat::BANNER) {
            bannerLoaded.Invoke(adUnit, BANNER_HEIGHT);
            // A bannerLoaded handler may already have called ShowBanner, which sends the
            // impression itself; reading the flag after the event keeps it to one per load.
            if (bannerShown && !s.impressionSent) {
                s.impressionSent = true;
                Impression(AdFormat::BANNER, adUnit, s.script.impression);
            }
        }
        if (format == AdFormat::INTERSTITIAL) interstitialLoaded.Invoke(adUnit);
        if (format == AdFormat::REWARDED_VIDEO) rewardedLoaded.Invoke(adUnit);
    });
}

void SimulatedAdNetwork::RequestBanner(const std::string& adUnit, BannerPosition, BannerSize) {
    StartLoad(AdFormat::BANNER, adUnit);
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnit, bool show) {
    // The slot's unit id is set when a load succeeds; a call naming another unit changes nothing,
    // not even bannerShown.
    if (adUnit != banner.adUnit) return;
    bannerShown = show;
    // Hiding and showing the same ad again sends no second impression; the next successful load
    // clears the flag.
    if (show && banner.loaded && !banner.impressionSent) {
        banner.impressionSent = true;
        Impression(AdFormat::BANNER, adUnit, banner.script.impression);
    }
}

void SimulatedAdNetwork::RequestInterstitial(const std::string& adUnit) {
    StartLoad(AdFormat::INTERSTITIAL, adUnit);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& adUnit) const {
    return interstitial.loaded && interstitial.adUnit == adUnit;
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& adUnit) {
    if (showing || !IsInterstitialReady(adUnit)) {
        // Nothing to show: the SDK closes the request at once.
        interstitialDismissed.Invoke(adUnit);
        return;
    }
    interstitial.loaded = false;
    ++interstitial.generation;
    // Copied, because a new request may refill the slot while this ad is still on screen.
    showingScript = interstitial.script;
    showing = Showing{AdFormat::INTERSTITIAL, adUnit, 0, interstitial.script.showSeconds};
    Impression(AdFormat::INTERSTITIAL, adUnit, interstitial.script.impression);
}

void SimulatedAdNetwork::RequestRewardedVideo(const std::string& adUnit) {
    StartLoad(AdFormat::REWARDED_VIDEO, adUnit);
}

void SimulatedAdNetwork::ShowRewardedVideo(const std::string& adUnit) {
    if (showing || !rewarded.loaded || rewarded.adUnit != adUnit) {
        rewardedFailedToPlay.Invoke(adUnit, "NO_AD_LOADED");
        return;
    }
    rewarded.loaded = false;
    ++rewarded.generation;
    if (rewarded.script.failToPlay) {
        rewardedFailedToPlay.Invoke(adUnit, "VIDEO_PLAYBACK_ERROR");
        return;
    }
    showingScript = rewarded.script;
    showing = Showing{AdFormat::REWARDED_VIDEO, adUnit, 0, rewarded.script.showSeconds};
    Impression(AdFormat::REWARDED_VIDEO, adUnit, rewarded.script.impression);
}

float SimulatedAdNetwork::CloseCountdown() const {
    if (!showing || showing->format != AdFormat::INTERSTITIAL) return 0;
    return std::max(0.0f, interstitialCloseAfterSeconds - showing->elapsed);
}

bool SimulatedAdNetwork::CloseShowing() {
    if (!showing || CloseCountdown() > 0) return false;
    // A 2-second video closed at 1.5 seconds passes false and earns nothing.
    FinishShowing(showing->elapsed >= showing->duration);
    return true;
}

void SimulatedAdNetwork::FinishShowing(bool watchedToEnd) {
    // Needs an ad on screen. The copy keeps the unit id alive after the reset, and resetting
    // before the events lets handlers see the screen as free.
    Showing done = *showing;
    showing.reset();
    if (done.format == AdFormat::INTERSTITIAL) {
        interstitialDismissed.Invoke(done.adUnit);
        return;
    }
    bool pays = watchedToEnd && showingScript.reward;
    // A negative delay pays before the close event, any other pays after it: with 0.5, a video
    // ending at clock 10 is paid in the first tick that reaches 10.5.
    if (pays && showingScript.rewardDelaySeconds < 0) rewardedReceived.Invoke(done.adUnit, "Reward", 1);
    rewardedClosed.Invoke(done.adUnit);
    if (pays && showingScript.rewardDelaySeconds >= 0) {
        std::string adUnit = done.adUnit;
        After(showingScript.rewardDelaySeconds,
              [this, adUnit] { rewardedReceived.Invoke(adUnit, "Reward", 1); });
    }
}

void SimulatedAdNetwork::Click(AdFormat format) {
    if (format == AdFormat::BANNER && IsBannerVisible()) bannerClicked.Invoke(banner.adUnit);
    if (!showing || showing->format != format) return;
    if (format == AdFormat::INTERSTITIAL) interstitialClicked.Invoke(showing->adUnit);
    if (format == AdFormat::REWARDED_VIDEO) rewardedClicked.Invoke(showing->adUnit);
}

void SimulatedAdNetwork::Impression(AdFormat format, const std::string& adUnit,
                                    const AdImpressionData& data) {
    if (auto it = units[Index(format)].find(adUnit); it != units[Index(format)].end())
        it->second->CountShow();
    impressionTracked.Invoke(adUnit, AdImpressionData{});
    // The worker gets its own copies, since the slot's script can change before it runs. Handlers
    // of the background event run on that worker, not on the calling thread.
    workers.emplace_back([this, adUnit, data] {
        std::lock_guard lock(workerMutex);
        impressionTrackedBackground.Invoke(adUnit, data);
    });
}

std::string SimulatedAdNetwork::GetAdapterConfigurationText() const {
    std::string text = configuration ? "simulated ad network; networks " + configuration->mediatedNetworks
                                     : "simulated ad network; not initialised";
    std::string list;
    for (AdFormat format : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED_VIDEO})
        for (const std::string& id : plugins[Index(format)]) {
            // LoadPlugins puts each id in both containers and nothing here removes one, so at()
            // finds it.
            const AdUnit& unit = *units[Index(format)].at(id);
            list += std::string(list.empty() ? "" : ", ") + AdFormatName(format) + " " + id + " (" +
                    RuntimePlatformName(unit.GetPlatform()) + ", " + std::to_string(unit.GetRequestCount()) +
                    " requests, " + std::to_string(unit.GetShowCount()) + " shown)";
        }
    return text + "; ad units: " + (list.empty() ? "none" : list);
}

} // namespace Quenmar
