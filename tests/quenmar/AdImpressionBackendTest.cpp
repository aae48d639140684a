// A shown interstitial's revenue record reaches the backend (a loopback stand-in) through event tracking,
// with the device's ids and the fields in the backend's order.
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::Reply;

namespace {

class AdImpressionBackend : public BackendFixture {};

TEST_F(AdImpressionBackend, AShownInterstitialsRecordIsPosted) {
    backend.Default("tracking/impression", Reply::Ok(R"({"message":"ok"})"));
    backend.Default("tracking/event/v2", Reply::Ok(R"({"message":"ok"})"));
    DeviceInfo::Instance().Init();
    TrackingManager* tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
    auto info = std::make_shared<GameInfo>();
    info->buildVersion = "0.1.0";
    info->buildNumber = "2";
    tracking->SetGameInfo(info);
    tracking->SetQMUID(DeviceInfo::Instance().QMUID());

    MopubMediation* mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
    auto network = std::make_shared<SimulatedAdNetwork>();
    network->startSeconds = 0;
    network->Defaults(AdFormat::INTERSTITIAL).impression.country = "FR";
    mediation->SetSdk(network);
    mediation->Setup("banner-unit", "interstitial-unit", "rewarded-unit");
    AdsFrequencyDef def;
    def.DelayLoadInt = 0;
    mediation->SetAdsFrequency(def);
    mediation->StartSdk();
    ASSERT_TRUE(FramesUntil([&] { return mediation->IsInterstitialReady(); }, 60));
    mediation->ShowInterstitial(nullptr);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count("tracking/impression") >= 1; }, 300));

    auto requests = backend.Requests("tracking/impression");
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    const std::string qmUid = DeviceInfo::Instance().QMUID();
    EXPECT_NE(
        body.find(
            R"("adUnitId":"interstitial-unit","adUnitName":"","adUnit":"Fullscreen","currency":"USD",)"
            R"("revenue":0.001,"adNetwork":"simulated","placement":"","adgroupPriority":1,"country":"fr")"),
        std::string::npos)
        << body;
    EXPECT_NE(body.find(R"("userId":")" + qmUid + R"(","mediation":"mopub","platform":"android")"),
              std::string::npos)
        << body;
}

} // namespace
