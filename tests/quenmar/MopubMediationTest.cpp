// Ad mediation on the scripted ad network, driven by the runtime's virtual clock: retry and reload delays,
// the interstitial interval, rewarded results, expiry and impressions.
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/ads/AdUnit.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/QuenmarTenjin.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/platform/GameApplicationEditor.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <thread>

using namespace Quenmar;
using TestSupport::QuenmarFixture;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Timers can only fire on a frame, so measured times may be off by a few frames: 2.5 / 60 is about
// 0.042 s.
constexpr double SLACK = 2.5 * FRAME;

// Wires MopubMediation to a SimulatedAdNetwork and a TrackingManager. A test scripts the network
// first, then calls Start, then moves time with Run or RunUntil and reads back the network's
// request times and the tracked events.
class Mediation : public QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        // Tracking only reports on the phone's platforms.
        GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
        tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
        tracking->OnSendEvent.Add(
            [this](const std::string& name, const std::string& value) { sent.emplace_back(name, value); });
        mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
        network = std::make_shared<SimulatedAdNetwork>();
        // With no start-up delay, the single Step in Start is enough for the SDK to report itself
        // initialised.
        network->startSeconds = 0;
        mediation->SetSdk(network);
        mediation->Setup("banner-unit", "interstitial-unit", "rewarded-unit");
        // Fixed facts replace those of a device, so the impression test can compare the record's
        // ids exactly.
        mediation->deviceFacts = [] {
            return MopubMediation::DeviceFacts{"ad-id", "qm-uid", "com.studio.game"};
        };
    }
    void TearDown() override {
        // The sink is static and may hold a lambda that refers to a finished test's locals, so it
        // must not outlive the test.
        MopubMediation::impressionSink = nullptr;
        QuenmarFixture::TearDown();
    }
    // Call it once the scripts are in place, because with a zero delay the first requests go out
    // during this call. The ASSERT leaves only this helper, not the test that called it; startTime
    // then stays 0.
    void Start(const AdsFrequencyDef& def = {}) {
        mediation->SetAdsFrequency(def);
        mediation->StartSdk();
        Step();
        ASSERT_TRUE(mediation->IsInitialized());
        startTime = network->Now();
    }
    // Rounds to whole frames: 0.5 s is 30 steps and 10.1 s is 606.
    void Run(double seconds) { Step(int(seconds * 60 + 0.5), FRAME); }
    // Steps until the condition holds, at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // The condition is tested before each step, so one that already holds costs no time, and
        // once more after the last step. The default limit of 10 gives 600 steps.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    std::vector<double> Gaps(AdFormat format) const {
        std::vector<double> times = network->RequestTimes(format), gaps;
        // Starts at 1 because a gap needs two requests: n requests give n - 1 gaps, and none or
        // one gives an empty list.
        for (size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
    // Events as tracking was handed them (name, value): its queue empties as it sends.
    std::vector<std::pair<std::string, std::string>> Events(const std::string& name) const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& e : sent)
            if (e.first == name) found.push_back(e);
        return found;
    }
    void ExpectGaps(AdFormat format, const std::vector<double>& expected) {
        std::vector<double> gaps = Gaps(format);
        // More gaps than expected are allowed and stay unchecked; fewer stop here, before the loop
        // could index past the end.
        ASSERT_GE(gaps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(gaps[i], expected[i], SLACK) << "gap " << i;
    }

    TrackingManager* tracking = nullptr;
    std::vector<std::pair<std::string, std::string>> sent;
    MopubMediation* mediation = nullptr;
    // Shared with the mediation, so scripts and defaults set here still take effect after SetUp
    // has handed it over.
    std::shared_ptr<SimulatedAdNetwork> network;
    // The network's time just after initialisation, from which first-request delays are measured.
    double startTime = 0;
};

AdScript NoFill() {
    AdScript s;
    s.fill = false;
    // The failure comes without load time, so the gap between two requests is the retry delay
    // alone.
    s.loadSeconds = 0;
    return s;
}

TEST_F(Mediation, FailedLoadsRetryWithTheirFormatsDelays) {
    struct Case {
        AdFormat format;
        double firstRequest; // after initialisation
        std::vector<double> gaps;
    };
    // WaitingTime 60 tells the long wait from the quick retries.
    const std::vector<Case> cases = {
        {AdFormat::INTERSTITIAL, 30, {10, 10, 10, 60, 10, 10, 10, 60}},
        {AdFormat::BANNER, 0, {10, 10, 60, 10, 10, 60}},
        {AdFormat::REWARDED_VIDEO, 5, {5, 5, 5, 5, 5, 5}},
    };
    // The banner is requested as soon as the SDK is up, so all three defaults must be set before
    // Start.
    for (AdFormat f : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED_VIDEO})
        network->Defaults(f) = NoFill();
    AdsFrequencyDef def;
    def.WaitingTime = 60;
    Start(def);
    // Long enough for the longest table row: the interstitial starts at 30 s and its eight gaps
    // add up to 180 s, so its last checked request falls at 210 s.
    Run(300);
    // Interstitials make three quick retries before each long wait and banners two, while rewarded
    // videos keep to 5 s and never use WaitingTime.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        std::vector<double> times = network->RequestTimes(c.format);
        ASSERT_FALSE(times.empty());
        EXPECT_NEAR(times[0] - startTime, c.firstRequest, SLACK);
        ExpectGaps(c.format, c.gaps);
    }
}

TEST_F(Mediation, SetAdsFrequencyZeroRules) {
    AdsFrequencyDef def;
    def.WaitingTime = 0;
    def.RetryTime = 0;
    def.NumOfRetry = 0;
    // Zero is not taken literally for these three fields: each is replaced by its own fallback
    // value.
    mediation->SetAdsFrequency(def);
    EXPECT_EQ(mediation->GetAdsFrequency().WaitingTime, 300);
    EXPECT_EQ(mediation->GetAdsFrequency().RetryTime, 10);
    EXPECT_EQ(mediation->GetAdsFrequency().NumOfRetry, 3);
    // A field left out and a field given as zero end differently: WaitingTime becomes 10 here but
    // 300 above.
    mediation->SetAdsFrequency(AdsFrequencyDef::FromJson(Engine::Json{{"Interstitial", 45}}));
    EXPECT_EQ(mediation->GetAdsFrequency().WaitingTime, 10); // omitted: the constructor's value stays
}

TEST_F(Mediation, DelayedReloadsWaitWhileGameTimeStopsOrTheAppIsPaused) {
    // Since no load succeeds, a delayed retry is pending throughout the test.
    network->Defaults(AdFormat::INTERSTITIAL) = NoFill();
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    Start(def);
    ASSERT_EQ(network->RequestTimes(AdFormat::INTERSTITIAL).size(), 1u);

    rt().GetClock().timeScale = 0;
    // Sixty seconds is six times the retry delay, so a wait that ignored the time scale would show
    // up as extra requests.
    Run(60);
    EXPECT_EQ(network->RequestTimes(AdFormat::INTERSTITIAL).size(), 1u);
    rt().GetClock().timeScale = 1;
    // The 10 s retry delay plus a few frames of margin, now that game time moves again.
    Run(10.1);
    EXPECT_EQ(network->RequestTimes(AdFormat::INTERSTITIAL).size(), 2u);

    mediation->OnApplicationPause(true);
    Run(60);
    EXPECT_EQ(network->RequestTimes(AdFormat::INTERSTITIAL).size(), 2u);
    mediation->OnApplicationPause(false);
    // The wait does not start afresh after a pause: the request held back meanwhile goes out
    // within two steps of resuming.
    Step(2);
    EXPECT_EQ(network->RequestTimes(AdFormat::INTERSTITIAL).size(), 3u);
}

TEST_F(Mediation, InterstitialIntervalAndSkipRule) {
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    Start(def);
    ASSERT_TRUE(RunUntil([&] { return mediation->IsInterstitialReady(); }));

    int closes = 0;
    mediation->isShowVideoRewarded = true; // the end-of-level interstitial after a rewarded video is skipped
    // The skip uses up the flag: the callback runs at once, no ad shows and the flag is cleared,
    // so the next call shows an ad.
    mediation->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(network->GetShowing());
    EXPECT_FALSE(mediation->isShowVideoRewarded);

    mediation->ShowInterstitial([&] { ++closes; });
    ASSERT_TRUE(network->GetShowing());
    // Still 1, because this time the callback waits until the ad closes.
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(RunUntil([&] { return closes == 2; }));
    double closedAt = network->Now();
    // Counted right after the close, so the first request beyond this number is the reload whose
    // delay is checked below.
    size_t requests = network->RequestTimes(AdFormat::INTERSTITIAL).size();

    // Inside the interval every request completes at once without an ad.
    Run(60);
    mediation->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(network->GetShowing());
    ASSERT_TRUE(
        RunUntil([&] { return network->RequestTimes(AdFormat::INTERSTITIAL).size() > requests; }, 40));
    // The reload is timed from the close, 90 s, and the refused call at 60 s does not move it. The
    // 60 s already run plus the 40 s limit above reach past that point.
    EXPECT_NEAR(network->RequestTimes(AdFormat::INTERSTITIAL).back() - closedAt, 90, SLACK);
    // Of the three completed calls only one had a real ad, so only one close is tracked.
    EXPECT_EQ(Events("closed_interstitial").size(), 1u);
}

TEST_F(Mediation, SecondInterstitialRequestKeepsTheFirstCallersClose) {
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    Start(def);
    ASSERT_TRUE(RunUntil([&] { return mediation->IsInterstitialReady(); }));
    int first = 0, second = 0;
    // Its close callback stays pending while the ad is on screen; the next call must neither
    // replace nor run it.
    mediation->ShowInterstitial([&] { ++first; });
    size_t requests = network->RequestTimes(AdFormat::INTERSTITIAL).size();
    double secondAt = network->Now();
    mediation->ShowInterstitial([&] { ++second; });
    EXPECT_EQ(second, 1); // at once
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(RunUntil([&] { return first == 1; }));
    // A further second would reveal a callback that ran twice.
    Run(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The second request also restarted loading, RetryTime after it (inside the interval of the first).
    ASSERT_TRUE(
        RunUntil([&] { return network->RequestTimes(AdFormat::INTERSTITIAL).size() > requests; }, 15));
    EXPECT_NEAR(network->RequestTimes(AdFormat::INTERSTITIAL).back() - secondAt, 10, SLACK);
}

// Runs six scripted videos one after another. The player's result is true when the reward arrives
// within three seconds after closing; otherwise false is given when those seconds are up, or at
// once when the video cannot play.
TEST_F(Mediation, RewardedResultFollowsTheRewardWithinThreeSecondsAfterClosing) {
    struct Case {
        const char* name;
        AdScript script;
        bool closeEarly;
        bool expected;
        double resultAfterClose; // seconds of unscaled time
    };
    // paysAtEnd keeps the script's defaults; each of the others changes a single setting.
    AdScript paysAtEnd, paysLate, paysTooLate, neverPays, cannotPlay;
    paysLate.rewardDelaySeconds = 2;
    // Half a second beyond the limit: the result is already false at 3 s, when the reward has not
    // yet come. This case runs last, so its late reward cannot fall into another one.
    paysTooLate.rewardDelaySeconds = 3.5f;
    neverPays.reward = false;
    cannotPlay.failToPlay = true;
    const std::vector<Case> cases = {
        {"pays at the end", paysAtEnd, false, true, 0}, {"pays 2 s after closing", paysLate, false, true, 2},
        {"never pays", neverPays, false, false, 3},     {"closed before the end", paysAtEnd, true, false, 3},
        {"fails to play", cannotPlay, false, false, 0}, {"pays after 3.5 s", paysTooLate, false, false, 3},
    };
    AdsFrequencyDef def;
    def.DelayLoadRV = 0;
    // All scripts are queued before Start, since the first load begins there. Each case uses one
    // load, so this loop and the one that shows the videos must keep the same order.
    for (const Case& c : cases)
        network->Script(AdFormat::REWARDED_VIDEO, c.script);
    Start(def);
    std::vector<bool> loading;
    mediation->LoadingEvent.Add([&](bool on) { loading.push_back(on); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunUntil([&] { return mediation->IsRewardedVideoReady(); }));
        std::vector<std::string> order;
        double closedAt = -1, resultAt = -1;
        std::optional<bool> result;
        // The listener stays subscribed over all cases, so the record is emptied for each to
        // compare exactly one on and one off.
        loading.clear();
        mediation->ShowRewardedVideo(
            [&](bool paid) {
                order.push_back("result");
                result = paid;
                resultAt = network->Now();
            },
            [&] {
                order.push_back("closed");
                closedAt = network->Now();
            });
        if (c.closeEarly) {
            // Half a second in, the video is still playing, so closing it forfeits a reward that
            // is paid at the end.
            Run(0.5);
            EXPECT_TRUE(network->CloseShowing());
        }
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.expected);
        // The close is reported before the result even when the video fails to play and both come
        // together.
        EXPECT_EQ(order, (std::vector<std::string>{"closed", "result"}));
        EXPECT_NEAR(resultAt - closedAt, c.resultAfterClose, SLACK);
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    }
}

// The game usually stands still under a video (time scale 0): the three seconds after closing are real time.
TEST_F(Mediation, TheRewardWaitCountsRealTimeWhileGameTimeStands) {
    struct Case {
        const char* name;
        float rewardDelay; // after closing; < 0: no reward
        bool expected;
        double resultAfterClose;
    };
    const std::vector<Case> cases = {{"pays 2 s after closing", 2, true, 2}, {"never pays", -1, false, 3}};
    for (const Case& c : cases) {
        AdScript script;
        // A negative delay stands for no reward here; the next line turns the reward off for it.
        script.rewardDelaySeconds = c.rewardDelay;
        script.reward = c.rewardDelay >= 0;
        network->Script(AdFormat::REWARDED_VIDEO, script);
    }
    AdsFrequencyDef def;
    def.DelayLoadRV = 0;
    Start(def);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left game time stopped, and delayed loads wait for it, so it has to
        // run until the next video is ready.
        rt().GetClock().timeScale = 1;
        ASSERT_TRUE(RunUntil([&] { return mediation->IsRewardedVideoReady(); }));
        // Stopped only once the video is loaded, so that the show and the wait after it run
        // entirely at time scale 0.
        rt().GetClock().timeScale = 0;
        double closedAt = -1, resultAt = -1;
        std::optional<bool> result;
        mediation->ShowRewardedVideo(
            [&](bool paid) {
                result = paid;
                // The network's clock goes on while game time stands, which is what makes the gap
                // between the two callbacks measurable.
                resultAt = network->Now();
            },
            [&] { closedAt = network->Now(); });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.expected);
        EXPECT_NEAR(resultAt - closedAt, c.resultAfterClose, SLACK);
    }
}

TEST_F(Mediation, RewardedWithNothingLoadedFailsAtOnce) {
    // The network leaves requests unanswered, so the video is neither loaded nor failed when it is
    // asked for.
    network->Defaults(AdFormat::REWARDED_VIDEO).answers = false;
    Start();
    // Past the default 5 s delay before the first rewarded request, so one is under way by now.
    Run(6);
    std::vector<std::string> order;
    mediation->ShowRewardedVideo([&](bool paid) { order.push_back(paid ? "true" : "false"); },
                                 [&] { order.push_back("closed"); });
    // The order is the reverse of a played video's: with nothing to show, the result comes first
    // and the close second, both inside the call.
    EXPECT_EQ(order, (std::vector<std::string>{"false", "closed"}));
}

TEST_F(Mediation, ExpiredRewardedVideoIsReloadedAndLeavesNoStaleFailure) {
    AdScript expiring;
    expiring.expireSeconds = 1;
    // Only the first load gets this script; the reload falls back to the format's defaults and
    // does not expire after a second.
    network->Script(AdFormat::REWARDED_VIDEO, expiring);
    AdsFrequencyDef def;
    def.DelayLoadRV = 0;
    Start(def);
    ASSERT_TRUE(RunUntil([&] { return mediation->IsRewardedVideoReady(); }));
    ASSERT_TRUE(RunUntil([&] { return !network->IsLoaded(AdFormat::REWARDED_VIDEO); }));
    EXPECT_FALSE(mediation->IsRewardedVideoReady());
    // The reload is requested as soon as the expiry is seen, with no retry delay in between.
    EXPECT_EQ(network->RequestTimes(AdFormat::REWARDED_VIDEO).size(), 2u);

    ASSERT_TRUE(RunUntil([&] { return mediation->IsRewardedVideoReady(); }));
    std::optional<bool> result;
    mediation->ShowRewardedVideo([&](bool paid) { result = paid; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    // The expiry must leave no failure behind that would be taken for the result of this later
    // show.
    EXPECT_TRUE(*result);
}

TEST_F(Mediation, BannerStaysHiddenUntilWantedAndReportsElapsedSeconds) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return network->IsLoaded(AdFormat::BANNER); }));
    EXPECT_FALSE(network->IsBannerVisible());
    // A loaded but hidden banner is no impression, so nothing may be tracked before ShowBanner.
    EXPECT_TRUE(Events("impression_banner").empty());
    Run(75.5 - (network->Now() - startTime)); // the request timer is 75 s old
    mediation->ShowBanner();
    EXPECT_TRUE(network->IsBannerVisible());
    auto impressions = Events("impression_banner");
    ASSERT_FALSE(impressions.empty());
    // The 75 s are reported as 15, what remains after the full minute. The extra half second in
    // the run keeps the value clear of a change of second.
    EXPECT_EQ(impressions[0].second, "15");
    EXPECT_EQ(mediation->GetImpressionCount(AdFormat::BANNER), 1);
    mediation->HideBanner();
    EXPECT_FALSE(network->IsBannerVisible());
    mediation->TurnOffAds();
    // After TurnOffAds a request to show the banner has no effect.
    mediation->ShowBanner();
    EXPECT_FALSE(network->IsBannerVisible());
}

TEST_F(Mediation, ImpressionRecordIsBuiltOnTheMainThread) {
    std::vector<TrackingImpressionEvent> records;
    std::vector<std::thread::id> threads;
    // Notes the calling thread with each record, because the data arrives on a worker thread but
    // the sink must be called on the main one.
    MopubMediation::impressionSink = [&](const TrackingImpressionEvent& e) {
        records.push_back(e);
        threads.push_back(std::this_thread::get_id());
    };
    network->Defaults(AdFormat::INTERSTITIAL).impression.country = "DE";
    network->Defaults(AdFormat::INTERSTITIAL).impression.adUnitName = "Int Unit";
    // A missing priority has to come out as -1 in the record.
    network->Defaults(AdFormat::INTERSTITIAL).impression.adGroupPriority.reset();
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    Start(def);
    ASSERT_TRUE(RunUntil([&] { return mediation->IsInterstitialReady(); }));
    mediation->ShowInterstitial(nullptr);
    // The main-thread delivery counts at once; the worker's brings the data on a later frame and is not
    // counted again.
    EXPECT_EQ(mediation->GetImpressionCount(AdFormat::INTERSTITIAL), 1);
    EXPECT_TRUE(records.empty());
    // Gives the worker's delivery time to be picked up on the main thread.
    Step(2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(mediation->GetImpressionCount(AdFormat::INTERSTITIAL), 1);
    EXPECT_EQ(Events("impression_interstitial").size(), 1u);

    const TrackingImpressionEvent& r = records[0];
    EXPECT_EQ(r.adUnitId, "interstitial-unit");
    EXPECT_EQ(r.adUnitName, "Int Unit");
    // The network said "DE"; the record carries the country in lower case.
    EXPECT_EQ(r.country, "de");
    EXPECT_EQ(r.adgroupPriority, -1);
    EXPECT_DOUBLE_EQ(r.revenue, 0.001);
    EXPECT_EQ(r.mediation, "mopub");
    EXPECT_EQ(r.platform, "android");
    EXPECT_EQ(r.userId, "qm-uid");
    EXPECT_EQ(r.advertisingId, "ad-id");
    EXPECT_EQ(r.bundleId, "com.studio.game");
    EXPECT_GT(r.timestamp, 1.6e12);
    // The backend reads the fields in this order.
    std::vector<std::string> keys;
    // The expected order is not alphabetical, so the test also relies on Engine::Json keeping
    // fields in the order they were added.
    const Engine::Json body = r;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"adUnitId", "adUnitName", "adUnit", "currency", "revenue",
                                        "adNetwork", "placement", "adgroupPriority", "country", "precision",
                                        "impressions", "date", "timestamp", "advertisingId",
                                        "advertisingIdType", "userId", "mediation", "platform", "bundleId"}));
}

TEST_F(Mediation, StartSdkHandsOverTheConfigurationAndReportsTheNetworks) {
    AdSdkConfiguration config;
    config.adUnitId = "banner-unit";
    config.itunesAppId = "12345";
    config.mediatedNetworks = R"([{"adapter":"X"}])";
    // Has to come before Start, where StartSdk passes the configuration to the network.
    mediation->SetSdkConfiguration(config);
    Start();
    ASSERT_TRUE(network->GetConfiguration());
    EXPECT_EQ(network->GetConfiguration()->mediatedNetworks, config.mediatedNetworks);
    EXPECT_EQ(network->reportedOpen, "12345");
    EXPECT_FALSE(network->locationSupport);
    // The plug-in list for each format holds the unit id that Setup was given in SetUp.
    EXPECT_EQ(network->plugins[size_t(AdFormat::INTERSTITIAL)],
              std::vector<std::string>{"interstitial-unit"});
    auto reported = Events("mopub_network_config");
    ASSERT_EQ(reported.size(), 1u);
    // The networks' JSON is tracked as Base64 text and reported a single time.
    EXPECT_EQ(reported[0].second, Utils::EncodeBase64(config.mediatedNetworks));
}

// The network serves only the units it was given with their format's plug-in; any other request fails on
// the next tick with an error that names the unit and why.
TEST(SimulatedAdUnits, ARequestOfAUnitNeverCreatedFailsWithAClearError) {
    SimulatedAdNetwork net;
    // With no load time, one Tick is enough for an answer of either kind.
    for (AdFormat f : {AdFormat::BANNER, AdFormat::INTERSTITIAL, AdFormat::REWARDED_VIDEO})
        net.Defaults(f).loadSeconds = 0;
    // The null entry is passed over: the plug-in list checked at the end holds only "b".
    net.LoadPlugins(AdFormat::BANNER,
                    {std::make_shared<AdUnit>("b", AdFormat::BANNER, RuntimePlatform::ANDROID), nullptr});
    // A unit made for another format does not join this plug-in.
    net.LoadPlugins(AdFormat::INTERSTITIAL,
                    {std::make_shared<AdUnit>("i", AdFormat::REWARDED_VIDEO, RuntimePlatform::ANDROID)});
    std::vector<std::pair<std::string, std::string>> failed, loaded;
    net.bannerFailed.Add([&](const std::string& u, const std::string& e) { failed.emplace_back(u, e); });
    net.interstitialFailed.Add(
        [&](const std::string& u, const std::string& e) { failed.emplace_back(u, e); });
    net.rewardedLoadFailed.Add(
        [&](const std::string& u, const std::string& e) { failed.emplace_back(u, e); });
    net.bannerLoaded.Add([&](const std::string& u, float) { loaded.emplace_back(u, "banner"); });
    net.rewardedLoaded.Add([&](const std::string& u) { loaded.emplace_back(u, "rewarded"); });

    struct Case {
        AdFormat format;
        const char* unit;
        const char* error; // "" when it is served
    };
    // Two kinds of refusal are told apart. "b" exists for banners, so a rewarded request names
    // both formats; "i" was turned away by the interstitial plug-in, so it counts as never
    // created.
    const std::vector<Case> cases = {
        {AdFormat::BANNER, "b", ""},
        {AdFormat::INTERSTITIAL, "ghost", "no interstitial ad unit \"ghost\" was created"},
        {AdFormat::REWARDED_VIDEO, "b",
         "ad unit \"b\" was created for banner ads, not for rewarded video ads"},
        {AdFormat::INTERSTITIAL, "i", "no interstitial ad unit \"i\" was created"},
        {AdFormat::REWARDED_VIDEO, "", "no rewarded video ad unit \"\" was created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        failed.clear();
        loaded.clear();
        if (c.format == AdFormat::BANNER) net.RequestBanner(c.unit, BannerPosition::BOTTOM_CENTER, {});
        if (c.format == AdFormat::INTERSTITIAL) net.RequestInterstitial(c.unit);
        if (c.format == AdFormat::REWARDED_VIDEO) net.RequestRewardedVideo(c.unit);
        EXPECT_TRUE(failed.empty()) << "answers come on a tick, never inside the request";
        net.Tick(FRAME);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(failed.empty());
            EXPECT_EQ(loaded.size(), 1u);
            continue;
        }
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].first, c.unit);
        // rfind with position 0 can only match at the start, so this checks that the error begins
        // with the NOT_CREATED code.
        EXPECT_EQ(failed[0].second.rfind(std::string(SimulatedAdNetwork::NOT_CREATED) + ": ", 0), 0u)
            << failed[0].second;
        EXPECT_NE(failed[0].second.find(c.error), std::string::npos) << failed[0].second;
        EXPECT_TRUE(loaded.empty());
    }
    EXPECT_TRUE(net.IsLoaded(AdFormat::BANNER)) << "refused requests leave the loaded banner alone";
    ASSERT_NE(net.GetAdUnit(AdFormat::BANNER, "b"), nullptr);
    // Still 1: the rewarded request that named "b" was refused and is not counted on the banner
    // unit.
    EXPECT_EQ(net.GetAdUnit(AdFormat::BANNER, "b")->GetRequestCount(), 1);
    EXPECT_EQ(net.plugins[size_t(AdFormat::BANNER)], std::vector<std::string>{"b"});
    EXPECT_TRUE(net.plugins[size_t(AdFormat::INTERSTITIAL)].empty());
}

// A phone whose platform cannot make the rewarded unit's object: that format never loads and says why at
// every retry, while the others are served as usual.
class NoRewardedUnitAndroid : public GameApplicationAndroid {
public:
    std::shared_ptr<AdUnit> MoPub_CreateAdUnit(const std::string& adUnitId, AdFormat adType) override {
        // Only the rewarded unit is withheld; the other formats go through the usual Android code.
        if (adType == AdFormat::REWARDED_VIDEO) return nullptr;
        return GameApplicationAndroid::MoPub_CreateAdUnit(adUnitId, adType);
    }
};

TEST_F(Mediation, AFormatWhoseUnitWasNeverCreatedKeepsFailingClearly) {
    // Replacing the platform after SetUp still works because the units are made during Start, as
    // the message logged there shows.
    GameApplication::SetImpl(std::make_unique<NoRewardedUnitAndroid>());
    TestSupport::LogCapture logs;
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    def.DelayLoadRV = 0;
    Start(def);
    EXPECT_TRUE(logs.Contains("The platform made no rewarded video ad unit for \"rewarded-unit\""));
    // With the first request at 0 s and retries at 5 and 10 s, twelve seconds hold exactly the two
    // gaps checked below.
    Run(12);
    EXPECT_TRUE(mediation->IsInterstitialReady());
    EXPECT_TRUE(network->IsLoaded(AdFormat::BANNER));
    EXPECT_FALSE(mediation->IsRewardedVideoReady());
    ExpectGaps(AdFormat::REWARDED_VIDEO, {5, 5}); // still retried at its own pace
    size_t refusals = 0;
    for (const std::string& line : logs.errors)
        if (line.find("[MoPub Mediation Rewarded Video]") != std::string::npos &&
            line.find("rewarded-unit - AD_UNIT_NOT_CREATED: no rewarded video ad unit") != std::string::npos)
            ++refusals;
    // One error line for each request: no refusal goes unlogged and none is logged twice.
    EXPECT_EQ(refusals, network->RequestTimes(AdFormat::REWARDED_VIDEO).size());
    std::optional<bool> result;
    mediation->ShowRewardedVideo([&](bool paid) { result = paid; }, nullptr);
    // An empty optional does not equal false, so this also proves that the callback ran inside the
    // call.
    EXPECT_EQ(result, false);
}

} // namespace

// Attribution connects once online with a key, waits for a connection when started offline, and receives
// each impression once with its data.
TEST_F(Mediation, AttributionConnectsWhenOnlineAndForwardsEachImpressionOnce) {
    // connectsAfterReturn is a running total that includes the connects at start, so "online" goes
    // from 1 to 2.
    struct Case {
        const char* name;
        std::string key;
        bool offlineAtStart;
        int connectsAtStart, connectsAfterReturn;
    };
    for (const Case& c : std::vector<Case>{{"online", "tj-key", false, 1, 2},
                                           {"offline at start", "tj-key", true, 0, 1},
                                           {"no key", "", false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // The attribution state is static and would otherwise carry over from one case to the
        // next.
        QuenmarTenjin::Reset();
        OfflineData::SetInt(OFFLINE_SETTING, c.offlineAtStart ? 1 : 0);
        QuenmarTenjin::Setup(c.key);
        QuenmarTenjin::Initialize();
        QuenmarTenjin::Initialize(); // only the first call acts
        auto connects = [] {
            AttributionComponent* a = QuenmarTenjin::GetComponent();
            // No component exists until a connection is made, so its absence counts as zero
            // connects.
            return a ? a->GetConnectCount() : 0;
        };
        // Holds in all three cases: being initialised does not mean being connected.
        EXPECT_TRUE(QuenmarTenjin::HasInitialized());
        EXPECT_EQ(connects(), c.connectsAtStart);
        // Back online before the return from background, which is when the case that started
        // offline gets its first connect.
        OfflineData::SetInt(OFFLINE_SETTING, 0);
        QuenmarTenjin::OnReturnFromBackground();
        EXPECT_EQ(connects(), c.connectsAfterReturn);
    }

    EXPECT_EQ(QuenmarTenjin::GetComponent(), nullptr); // the last case never connected
    QuenmarTenjin::Reset();
    QuenmarTenjin::Setup("tj-key");
    // Done before the ad is shown, so the component already exists when the impression comes in.
    QuenmarTenjin::Initialize();
    ASSERT_NE(QuenmarTenjin::GetComponent(), nullptr);
    EXPECT_TRUE(QuenmarTenjin::GetComponent()->HasKey("tj-key"));
    network->Defaults(AdFormat::INTERSTITIAL).impression.country = "DE";
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    Start(def);
    ASSERT_TRUE(RunUntil([&] { return mediation->IsInterstitialReady(); }));
    mediation->ShowInterstitial(nullptr);
    Step(2);
    const auto& forwarded = QuenmarTenjin::GetComponent()->GetImpressions();
    // The network delivers the impression twice, on the main thread and from the worker, but only
    // one may be forwarded.
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].first, "interstitial-unit");
    // Forwarded with the country as the network gave it, not in lower case as in the tracking
    // record.
    EXPECT_EQ(forwarded[0].second.country, "DE");
}
