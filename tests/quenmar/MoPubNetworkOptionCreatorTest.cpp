// The mediated networks built from the keys file: which entries appear, per-platform keys, absent second
// keys, fixed settings and the stored user id.
#include "support/quenmar/QuenmarFixture.h"

#include "engine/data/Guid.h"
#include "quenmar/ads/MoPubNetworkOptionCreator.h"
#include "quenmar/utilities/OfflineData.h"

using namespace Quenmar;
using TestSupport::QuenmarFixture;

namespace {

class NetworkOptions : public QuenmarFixture {
protected:
    // Writes the JSON as the content file and reads it into a fresh QuenmarKeys, so nothing from
    // an earlier Build call carries over except what OfflineData has stored.
    std::vector<MediatedNetwork> Build(const std::string& keysJson, bool android) {
        WriteContent("quenmar-keys.json", keysJson);
        QuenmarKeys keys;
        keys.Load(rt().GetResources());
        return MoPubNetworkOptionCreator::Create(keys, android);
    }
};

TEST_F(NetworkOptions, EntriesFollowThePlatformsKeysInOrder) {
    // Keys ending in _android or _ios count for that platform alone; app_lovin_sdk_key has no such
    // ending and so gives an entry on both.
    const std::string keys = R"({"app_lovin_sdk_key": "lovin", "ad_mob_app_id_ios": "admob-ios",
        "ad_colony_app_id_android": "colony", "ad_colony_zone_ids_android": ["z1", "z2"],
        "mintegral_app_id_android": "mint", "iron_source_application_key_ios": "iron",
        "tapjoy_sdk_key_android": "tap", "five_app_id_android": "five"})";

    std::vector<MediatedNetwork> androidList = Build(keys, true);
    std::vector<std::string> classes;
    for (const MediatedNetwork& n : androidList)
        classes.push_back(n.adapterConfigurationClassName);
    EXPECT_EQ(classes, (std::vector<std::string>{"com.mopub.mobileads.AppLovinAdapterConfiguration",
                                                 "com.mopub.mobileads.AdColonyAdapterConfiguration",
                                                 "com.mopub.mobileads.MintegralAdapterConfiguration",
                                                 "com.mopub.mobileads.TapjoyAdapterConfiguration",
                                                 "com.mopub.mobileads.FiveAdapterConfiguration"}));
    // A value that is not a string goes on as compact JSON; an absent second key is null.
    EXPECT_EQ(androidList[1].networkConfiguration,
              (Engine::Json{{"appId", "colony"}, {"allZoneIds", R"(["z1","z2"])"}}));
    // The $ is how Java names a nested class at run time, so it belongs to the name.
    EXPECT_EQ(androidList[1].mediationSettingsClassName,
              "com.mopub.mobileads.AdColonyRewardedVideo$AdColonyGlobalMediationSettings");
    // The file has no second Mintegral key, yet the entry is still made.
    EXPECT_EQ(androidList[2].networkConfiguration, (Engine::Json{{"appId", "mint"}, {"appKey", nullptr}}));
    EXPECT_EQ(androidList[3].mediationSettings, (Engine::Json{{"sdkKey", "tap"}}));
    // Only the app id comes from the keys file; the ad format is a fixed setting.
    EXPECT_EQ(androidList[4].networkConfiguration,
              (Engine::Json{{"FIVE_APP_ID", "five"}, {"FIVE_AD_FORMATS", "VIDEO_REWARD"}}));

    std::vector<MediatedNetwork> iosList = Build(keys, false);
    ASSERT_EQ(iosList.size(), 3u);
    // The list follows the creator's own order: the file names AppLovin first, yet AdMob leads
    // here.
    EXPECT_EQ(iosList[0].adapterConfigurationClassName, "GoogleAdMobAdapterConfiguration");
    EXPECT_EQ(iosList[0].networkConfiguration, Engine::Json::object()); // only tested for presence
    EXPECT_EQ(iosList[0].mediationSettingsClassName, "MPGoogleGlobalMediationSettings");
    EXPECT_EQ(iosList[1].adapterConfigurationClassName, "AppLovinAdapterConfiguration");
    // The two switches are the text "true", not JSON booleans, so a change of type would fail this
    // comparison.
    EXPECT_EQ(
        iosList[2].networkConfiguration,
        (Engine::Json{{"applicationKey", "iron"}, {"interstitial", "true"}, {"rewardedvideo", "true"}}));
    EXPECT_EQ(MoPubNetworkOptionCreator::ToJsonText({}), "[]");
}

TEST_F(NetworkOptions, HyprUserIdIsMadeOnceAndKept) {
    const std::string keys = R"({"hyper_mx_distributor_id_android": "dist"})";
    std::vector<MediatedNetwork> first = Build(keys, true);
    ASSERT_EQ(first.size(), 1u);
    // The keys file holds no user id: the creator makes a GUID and stores it under
    // HYPR_USER_ID_KEY.
    std::string userId = first[0].networkConfiguration["userId"];
    EXPECT_TRUE(Engine::IsGuid(userId));
    EXPECT_EQ(OfflineData::GetString(MoPubNetworkOptionCreator::HYPR_USER_ID_KEY), userId);
    // A second build, with the keys loaded anew, has to read the stored id back instead of making
    // another.
    EXPECT_EQ(Build(keys, true)[0].networkConfiguration["userId"], userId);
}

} // namespace
