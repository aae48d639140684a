// A shown interstitial's revenue record reaches the backend through event tracking, with the device's ids:
// the fields in the backend's order on a loopback stand-in, and stored field by field by the reference
// backend.
#include "support/backend/ReferenceBackend.h"
#include "support/quenmar/FakeBackend.h"

#include "engine/net/WebClient.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/WebService.h"

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::Reply;

namespace {

// Adds nothing to BackendFixture; it gives the test a suite name of its own.
class AdImpressionBackend : public BackendFixture {};

TEST_F(AdImpressionBackend, AShownInterstitialsRecordIsPosted) {
    // Both tracking addresses get a standing answer, so other events sent along the way succeed as
    // well. Only the impression requests are looked at below.
    backend.Default("tracking/impression", Reply::Ok(R"({"message":"ok"})"));
    backend.Default("tracking/event/v2", Reply::Ok(R"({"message":"ok"})"));
    // Comes first because the QMUID handed to the tracking manager further down is read from the
    // device info.
    DeviceInfo::Instance().Init();
    TrackingManager* tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
    auto info = std::make_shared<GameInfo>();
    info->buildVersion = "0.1.0";
    info->buildNumber = "2";
    tracking->SetGameInfo(info);
    tracking->SetQMUID(DeviceInfo::Instance().QMUID());

    MopubMediation* mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
    auto network = std::make_shared<SimulatedAdNetwork>();
    // No start-up wait in the simulated network and, further down, no load delay, so the
    // interstitial is ready within the 60 frames allowed.
    network->startSeconds = 0;
    // Given in upper case on purpose: the body checked below has "fr", which shows that the
    // country is lowered on its way out.
    network->Defaults(AdFormat::INTERSTITIAL).impression.country = "FR";
    mediation->SetSdk(network);
    mediation->Setup("banner-unit", "interstitial-unit", "rewarded-unit");
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    mediation->SetAdsFrequency(def);
    // Started last, when the network, the ad units and the frequency are all in place.
    mediation->StartSdk();
    ASSERT_TRUE(FramesUntil([&] { return mediation->IsInterstitialReady(); }, 60));
    mediation->ShowInterstitial(nullptr);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count("tracking/impression") >= 1; }, 300));

    auto requests = backend.Requests("tracking/impression");
    // The wait above ends at the first request or later, so this is what catches a record sent
    // twice.
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    const std::string qmUid = DeviceInfo::Instance().QMUID();
    // One unbroken piece of text is searched for, so the order of the fields, their spelling and
    // the form of the number all count. Empty fields such as adUnitName must be sent too, not left
    // out.
    EXPECT_NE(
        body.find(
            R"("adUnitId":"interstitial-unit","adUnitName":"","adUnit":"Fullscreen","currency":"USD",)"
            R"("revenue":0.001,"adNetwork":"simulated","placement":"","adgroupPriority":1,"country":"fr")"),
        std::string::npos)
        << body;
    // Searched for separately, so the fields between the two pieces are not pinned down here.
    EXPECT_NE(body.find(R"("userId":")" + qmUid + R"(","mediation":"mopub","platform":"android")"),
              std::string::npos)
        << body;
}

// The game's own start-up against the reference backend: the keys file gives the token and the ad units,
// the device registers, and the revenue record of a shown interstitial is stored with every field of the
// impression body.
class AdImpressionReferenceBackend : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        // The address and the platform are set before the test creates the game's objects, so that
        // start-up already talks to the reference backend as an Android device.
        Backend::SetRunAddress(backend.BaseUrl());
        GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
        OfflineData::SetString(GameApplicationAndroid::ADVERTISING_ID_SETTING, "ad-id-7");
        // Differs from the "us" that the stored record must show, so the country check tells the
        // ad network's value from the device's.
        OfflineData::SetString(GameApplicationAndroid::COUNTRY_SETTING, "fr");
        // Puts the web service on the engine's clock, so its timing moves with the stepped frames.
        WebService::Get()->SetClock([] { return double(Engine::Time::RealtimeSinceStartup()); });
    }
    // One frame, giving the backend's answers a moment of real time.
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        // The limit is a number of frames, not a time. The wait of real time happens only while a
        // request is open, so frames without network traffic pass quickly. The condition is tested
        // before each frame and once more after the last one.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
            if (Engine::WebClient* client = WebService::Client(); client && client->ActiveCount() > 0)
                client->WaitForActivity(2);
        }
        return done();
    }
    // Being a member, it is built before SetUp asks for its address and lives until after
    // TearDown.
    TestBackend::ReferenceBackend backend;
};

TEST_F(AdImpressionReferenceBackend, AShownInterstitialsRecordIsStoredFieldByField) {
    // Both files must be written before Load(), which is when the game's start-up needs them.
    WriteContent("GameInfo.json", R"({"type": "Quenmar.GameInfo", "buildVersion": "0.1.0", "buildNumber": "2",
        "bundleId": "com.studio.tall"})");
    // The token is taken from the running backend, so the game signs in with the one that this
    // backend expects.
    WriteContent("quenmar-keys.json", R"({"quenmar_token": ")" + backend.Token() + R"(",
        "mopub_banner_ad_unit_android": "ban-a", "mopub_interstitial_ad_unit_android": "int-a",
        "mopub_rewarded_ad_unit_android": "rv-a"})");
    rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
    MopubMediation* mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
    GameApplication* app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
    app->Load();
    ASSERT_TRUE(FramesUntil([&] { return app->HasLoaded(); }, 600));
    mediation->ResetDelay(); // the first interstitial loads at once
    // Follows the wait for HasLoaded(), because the ad units come from the keys file and are not
    // known earlier.
    app->SetupAds();
    ASSERT_TRUE(FramesUntil([&] { return app->IsInterstitialReady(); }, 120));
    app->ShowInterstitial(nullptr);
    // Waits for the record in the backend's store instead of for a sent request, so the backend
    // has taken it in before the fields are read.
    ASSERT_TRUE(FramesUntil([&] { return !backend.Stored().Impressions().empty(); }, 1200));

    std::vector<BackendServer::ImpressionRecord> stored = backend.Stored().Impressions();
    ASSERT_EQ(stored.size(), 1u);
    const BackendServer::ImpressionRecord& r = stored[0];
    // The interstitial unit from the keys file, not the banner's "ban-a" or the rewarded "rv-a".
    EXPECT_EQ(r.adUnitId, "int-a");
    EXPECT_EQ(r.adUnit, "Fullscreen");
    EXPECT_EQ(r.currency, "USD");
    EXPECT_DOUBLE_EQ(r.revenue, 0.001);
    EXPECT_EQ(r.adNetwork, "simulated");
    EXPECT_EQ(r.adgroupPriority, 1);
    EXPECT_EQ(r.country, "us"); // the ad network's country, lower case
    EXPECT_EQ(r.precision, "estimated");
    EXPECT_EQ(r.impressions, 1);
    EXPECT_EQ(r.date, "");
    // A time in seconds since 1970 would be near 1.7e9, so this bound also shows that the value is
    // in milliseconds.
    EXPECT_GT(r.timestamp, 1.6e12);
    EXPECT_EQ(r.advertisingId, "ad-id-7");
    EXPECT_EQ(r.advertisingIdType, "");
    EXPECT_EQ(r.userId, DeviceInfo::Instance().QMUID());
    // Needed next to the comparison above, which two empty ids would pass as well.
    EXPECT_FALSE(r.userId.empty());
    EXPECT_EQ(r.mediation, "mopub");
    EXPECT_EQ(r.platform, "android");
    EXPECT_EQ(r.bundleId, "com.studio.tall");
}

} // namespace
