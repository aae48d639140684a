/*
 * Turns the keys file into the list of ad network entries and that list into JSON text. Create
 * works through the networks in order, and a shared helper appends an entry only when the
 * network's first key exists, returning a pointer through which further values are filled in.
 * Apart from one generated user id kept in the stored settings, the result depends only on the
 * keys and the platform.
 */
#include "quenmar/ads/MoPubNetworkOptionCreator.h"

#include "engine/data/Guid.h"
#include "quenmar/utilities/OfflineData.h"

namespace Quenmar {

Engine::Json MediatedNetwork::ToJson() const {
    // Each inner pair has a string first, so the braces build a JSON object and not an array of
    // arrays.
    return Engine::Json{{"adapterConfigurationClassName", adapterConfigurationClassName},
                        {"mediationSettingsClassName", mediationSettingsClassName},
                        {"networkConfiguration", networkConfiguration},
                        {"mediationSettings", mediationSettings},
                        {"moPubRequestOptions", moPubRequestOptions}};
}

std::string MoPubNetworkOptionCreator::ToJsonText(const std::vector<MediatedNetwork>& networks) {
    // Starting from an explicit array makes an empty list come out as "[]" instead of "null".
    Engine::Json list = Engine::Json::array();
    for (const MediatedNetwork& n : networks)
        list.push_back(n.ToJson());
    return list.dump();
}

std::vector<MediatedNetwork> MoPubNetworkOptionCreator::Create(const QuenmarKeys& keys, bool android) {
    const std::string suffix = android ? "_android" : "_ios";
    // On Android "vungle_app_id" becomes "vungle_app_id_android"; a key shared by both platforms
    // keeps its plain name.
    auto key = [&](const std::string& name, bool perPlatform) { return perPlatform ? name + suffix : name; };
    // An absent key gives null.
    auto value = [&](const std::string& name) -> Engine::Json {
        return keys.Has(name) ? Engine::Json(keys.GetRaw(name)) : Engine::Json(nullptr);
    };
    auto cls = [&](const char* androidName, const char* otherName) {
        return std::string(android ? androidName : otherName);
    };

    std::vector<MediatedNetwork> networks;
    struct Entry {
        const char* key;
        bool perPlatform;
        const char* adapterAndroid;
        const char* adapterOther;
        const char* settingsAndroid;
        const char* settingsOther;
        const char* configKey; // the first key's name in the network configuration; null = none
    };
    // Entries whose whole configuration is the first key (or nothing).
    auto add = [&](const Entry& e) -> MediatedNetwork* {
        // The platform key alone decides whether the network takes part: with only the "_ios" key
        // present, an Android list has no entry for it.
        std::string k = key(e.key, e.perPlatform);
        if (!keys.Has(k)) return nullptr;
        // The returned pointer refers to an element of the vector. The next add may reallocate the
        // vector and leave it dangling, so each entry has to be completed before another is added.
        MediatedNetwork& n = networks.emplace_back();
        n.adapterConfigurationClassName = cls(e.adapterAndroid, e.adapterOther);
        n.mediationSettingsClassName = cls(e.settingsAndroid, e.settingsOther);
        // The key's value is left out when no configuration name is given; the entry then only
        // announces the network.
        if (e.configKey) n.networkConfiguration[e.configKey] = value(k);
        return &n;
    };
    // Passes over a network that was not added. When the network is there but its second key is
    // missing, the name is still written, with null as its value.
    auto second = [&](MediatedNetwork* n, const char* configKey, const std::string& name) {
        if (n) n->networkConfiguration[configKey] = value(key(name, true));
    };
    // The values are text even where they look like booleans, so "true" goes out as a JSON string.
    auto fixed = [&](MediatedNetwork* n, const char* configKey, const char* text) {
        if (n) n->networkConfiguration[configKey] = text;
    };

    add({VIDEO_NETWORK_KEY, true, "com.mopub.mobileads.VideoNetworkAdapterConfiguration",
         "VideoNetworkAdapterConfiguration", "", "", "gameId"});
    // The app id only switches this entry on; its network configuration stays an empty object.
    add({"ad_mob_app_id", true, "com.mopub.mobileads.GooglePlayServicesAdapterConfiguration",
         "GoogleAdMobAdapterConfiguration",
         "com.mopub.mobileads.GooglePlayServicesRewardedVideo$GooglePlayServicesMediationSettings",
         "MPGoogleGlobalMediationSettings", nullptr});
    // The one network here whose key is the same on both platforms, so no suffix is added.
    add({"app_lovin_sdk_key", false, "com.mopub.mobileads.AppLovinAdapterConfiguration",
         "AppLovinAdapterConfiguration", "", "", "sdk_key"});
    // The inner add runs first and its result goes straight to second, so the pointer is used
    // before the vector can grow again.
    second(add({"ad_colony_app_id", true, "com.mopub.mobileads.AdColonyAdapterConfiguration",
                "AdColonyAdapterConfiguration",
                "com.mopub.mobileads.AdColonyRewardedVideo$AdColonyGlobalMediationSettings",
                "AdColonyGlobalMediationSettings", "appId"}),
           "allZoneIds", "ad_colony_zone_ids");
    MediatedNetwork* iron =
        add({"iron_source_application_key", true, "com.mopub.mobileads.IronSourceAdapterConfiguration",
             "IronSourceAdapterConfiguration", "", "", "applicationKey"});
    // Both values are written before the next add, while the pointer is still valid.
    fixed(iron, "interstitial", "true");
    fixed(iron, "rewardedvideo", "true");
    add({"pangle_app_id", true, "com.mopub.mobileads.PangleAdapterConfiguration",
         "PangleAdapterConfiguration", "", "", "app_id"});
    add({"ogury_asset_key", true, "com.mopub.mobileads.OguryAdapterConfiguration",
         "OguryAdapterConfiguration", "", "", "asset_key"});
    add({"vungle_app_id", true, "com.mopub.mobileads.VungleAdapterConfiguration",
         "VungleAdapterConfiguration", "", "", "appId"});
    MediatedNetwork* smaato =
        add({"smaato_publisher_id", true, "com.mopub.mobileads.SmaatoAdapterConfiguration",
             "SMAMoPubBaseAdapterConfiguration", "", "", "publisherId"});
    fixed(smaato, "httpsOnly", "false");
    fixed(smaato, "enableLogging", "true");
    fixed(smaato, "logLevel", "INFO");
    fixed(smaato, "maxAdContentRating", "G");
    add({"fyber_app_id", true, "com.mopub.mobileads.FyberAdapterConfiguration", "FyberAdapterConfiguration",
         "", "", "appID"});
    second(add({"mintegral_app_id", true, "com.mopub.mobileads.MintegralAdapterConfiguration",
                "MintegralAdapterConfiguration", "", "", "appId"}),
           "appKey", "mintegral_app_key");
    if (MediatedNetwork* hypr =
            add({"hyper_mx_distributor_id", true, "com.mopub.mobileads.HyprMXAdapterConfiguration",
                 "HyprMXAdapterConfiguration", "", "", "distributorId"})) {
        // The network gets a user id that stays the same between runs: it is generated once, when
        // the network is first configured without a stored one, and read back afterwards.
        std::string userId = OfflineData::GetString(HYPR_USER_ID_KEY);
        if (userId.empty()) {
            userId = Engine::NewGuid();
            OfflineData::SetString(HYPR_USER_ID_KEY, userId);
        }
        hypr->networkConfiguration["userId"] = userId;
    }
    // As with the other entry that has no configuration name, the id's presence adds the network
    // but its value is not passed on.
    add({"facebook_property_id", true, "com.mopub.mobileads.FacebookAdapterConfiguration",
         "FacebookAdapterConfiguration", "", "", nullptr});
    second(add({"chartboost_app_id", true, "com.mopub.mobileads.ChartboostAdapterConfiguration",
                "ChartboostAdapterConfiguration",
                "com.mopub.mobileads.ChartboostRewardedVideo$ChartboostMediationSettings", "", "appId"}),
           "appSignature", "chartboost_app_signature");
    // The SDK key is needed in two places, so the value just put in the network configuration is
    // copied into the mediation settings too.
    if (MediatedNetwork* tapjoy = add(
            {"tapjoy_sdk_key", true, "com.mopub.mobileads.TapjoyAdapterConfiguration",
             "TapjoyAdapterConfiguration", "com.mopub.mobileads.TapjoyRewardedVideo$TapjoyMediationSettings",
             "TapjoyGlobalMediationSettings", "sdkKey"}))
        tapjoy->mediationSettings["sdkKey"] = tapjoy->networkConfiguration["sdkKey"];
    add({"verizon_site_id", true, "com.mopub.mobileads.VerizonAdapterConfiguration",
         "VerizonAdapterConfiguration", "", "", "siteId"});
    add({"maio_media_id", true, "com.mopub.mobileads.MaioAdapterConfiguration", "MaioAdapterConfiguration",
         "", "", "mediaId"});
    add({"inmobi_account_id", true, "com.mopub.mobileads.InMobiAdapterConfiguration",
         "InMobiAdapterConfiguration", "", "", "accountid"});
    add({"pubnative_app_token", true, "com.studio.tallorder.ads.HyBidAdapterConfiguration",
         "HyBidAdapterConfiguration", "", "", "pubnative_appToken"});
    add({"startio_app_id", true, "com.mopub.mobileads.StartappConfig", "StartioMopubAdapterConfiguration", "",
         "", "startappAppId"});
    // The fixed format value is added only if the app id was present, since fixed ignores a null
    // entry.
    fixed(add({"five_app_id", true, "com.mopub.mobileads.FiveAdapterConfiguration",
               "FiveAdapterConfiguration", "", "", "FIVE_APP_ID"}),
          "FIVE_AD_FORMATS", "VIDEO_REWARD");
    return networks;
}

} // namespace Quenmar
