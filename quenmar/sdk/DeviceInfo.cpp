#include "quenmar/sdk/DeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/data/Guid.h"
#include "quenmar/GameApplication.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

#include <algorithm>
#include <cctype>

namespace Quenmar {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

void DeviceInfo::Init() {
    if (isInitialized) return;
    isInitialized = true;
    GameApplicationImpl* impl = GameApplication::GetImpl();
    Logger::Important("Start Getting Country", TAG);
    country = impl ? Upper(impl->GetCountryCode()) : "";
    Logger::Important("Getting Country: " + country, TAG);

    needRegisterQMUID = false;
    bool mobile = impl && impl->IsMobilePlatform();
    if (mobile) {
        qmUID = OfflineData::GetString(QMUID_KEY, "");
        if (qmUID.empty())
            GenerateQMUID();
        else
            needRegisterQMUID = OfflineData::GetBool(QMUID_REGISTER_KEY, false);
    } else {
        qmUID = EDITOR_QMUID;
    }
    platform = impl && impl->GetPlatform() == RuntimePlatform::ANDROID ? "Android" : "iOS";

    advertisingID = impl ? impl->GetAdvertisingIdentifier() : "";
    limitedAdTrackingInteger = advertisingID.empty() ? 1 : 0;
    if (advertisingID.empty()) advertisingID = "UNKNOWN";
}

void DeviceInfo::GenerateQMUID() {
    if (!qmUID.empty()) return;
    qmUID = Engine::NewGuid();
    OfflineData::SetString(QMUID_KEY, qmUID);
    needRegisterQMUID = true;
    OfflineData::SetBool(QMUID_REGISTER_KEY, true);
    needTrackFirstOpen = true;
}

const std::string& DeviceInfo::Country() {
    if (country.empty())
        if (GameApplicationImpl* impl = GameApplication::GetImpl()) country = Upper(impl->GetCountryCode());
    return country;
}

void DeviceInfo::TrackFirstOpen() {
    if (!needTrackFirstOpen) return;
    needTrackFirstOpen = false;
    std::string id = advertisingID == "UNKNOWN" ? "unk" : advertisingID;
    std::string value = id + "," + developerDeviceID;
    Engine::Log::Info("[First Open] ", value);
    TrackingManager::SendEvent("first_open", value);
}

Engine::Routine DeviceInfo::RegisterQMUID(const GameInfo* /*gameInfo*/) {
    // The registration request belongs to the device registration service; until it is in, the stored
    // "QMUID_REGISTER" flag keeps the registration due for it.
    if (needRegisterQMUID) Logger::Info("QMUID registration is due", TAG);
    co_return;
}

} // namespace Quenmar
