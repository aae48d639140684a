/*
 * Collects the device's identity from the platform adapter and tells the backend and the tracker
 * about a new installation. Init fills the fields once and, on a phone without a stored QMUID,
 * makes one; that raises the flags which TrackFirstOpen and RegisterQMUID act on, so Init has to
 * run before them. The first-open flag lives in memory only, while the registration flag is also
 * stored and survives a restart.
 */
#include "quenmar/sdk/DeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/data/Guid.h"
#include "engine/net/WebRequest.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace Quenmar {

namespace {

std::string Upper(std::string text) {
    // toupper is undefined for negative values, so each char passes through unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The adapter's country code in upper case; "" (logged under tag) when it throws.
std::string AskCountry(std::string_view tag) {
    GameApplicationImpl* impl = GameApplication::GetImpl();
    if (!impl) return "";
    try {
        return Upper(impl->GetCountryCode());
    } catch (const std::exception& e) {
        Logger::Error(e.what(), tag);
        return "";
    }
}

} // namespace

void DeviceInfo::Init() {
    if (isInitialized) return;
    isInitialized = true;
    GameApplicationImpl* impl = GameApplication::GetImpl();
    deviceModel = impl ? impl->GetDeviceModel() : "";
    developerDeviceID = impl ? impl->GetDeviceUniqueIdentifier() : "";
    Logger::Important("Start Getting Country", TAG);
    country = AskCountry(TAG);
    Logger::Important("Getting Country: " + country, TAG);

    needRegisterQMUID = false;
    // Off the phones a fixed id is used, and nothing is stored or marked for registration.
    if (impl && impl->IsMobilePlatform()) {
        qmUID = OfflineData::GetString(QMUID_KEY, "");
        // A stored id restores its pending flag, so a registration that failed in an earlier run
        // is tried again; a fresh id sets the flag itself.
        if (qmUID.empty())
            GenerateQMUID();
        else
            needRegisterQMUID = OfflineData::GetBool(QMUID_REGISTER_KEY, false);
    } else {
        qmUID = EDITOR_QMUID;
    }
    osVersion = impl ? impl->GetOperatingSystem() : "";
    platform = impl && impl->GetPlatform() == RuntimePlatform::ANDROID ? "Android" : "iOS";

    advertisingID = impl ? impl->GetAdvertisingIdentifier() : "";
    // A missing advertising id counts as limited tracking. The flag has to be set before the
    // placeholder goes in, since afterwards the field is no longer empty.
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
    if (country.empty()) country = AskCountry("[DeviceInfo-country]");
    return country;
}

void DeviceInfo::TrackFirstOpen() {
    if (!needTrackFirstOpen) return;
    // Cleared before the event goes out, so a second call in this run sends nothing.
    needTrackFirstOpen = false;
    std::string value =
        (advertisingID.empty() ? std::string("unk") : advertisingID) + "," + developerDeviceID;
    Engine::Log::Info("[First Open] ", value);
    TrackingManager::SendEvent(EventsDef::FIRST_OPEN, value);
}

Engine::Routine DeviceInfo::RegisterQMUID(const GameInfo* gameInfo) {
    if (!gameInfo || !needRegisterQMUID || isRegisteringQMUID) co_return;
    Logger::Info("[Authen] Start Request", TAG);
    // Raised before the first co_await, so a second call made while this one is suspended leaves
    // at the guard above. Each return path from here lowers it again.
    isRegisteringQMUID = true;
    GameApplicationImpl* impl = GameApplication::GetImpl();
    if (!impl || !impl->IsMobilePlatform()) {
        co_await Engine::NextFrame{};
        isRegisteringQMUID = false;
        co_return;
    }
    // Under limited tracking the request carries an empty id instead of the "UNKNOWN" placeholder,
    // and the field is emptied as well.
    std::string advertisingId = limitedAdTrackingInteger == 1 ? std::string() : advertisingID;
    advertisingID = advertisingId;

    AuthenInfo info{advertisingId,
                    developerDeviceID,
                    gameInfo->bundleId,
                    platform,
                    Country(),
                    deviceModel,
                    osVersion,
                    qmUID,
                    ""};
    std::string body = Utils::GetBodyRawFromSerializeClass(info);
    Engine::WebResponse response;
    co_await Backend::Exchange(Backend::Request(gameInfo, gameInfo->playerAuthAPI, body), response);
    if (!response.Succeeded()) {
        Logger::Error(std::to_string(response.statusCode) + " - Authen Error with message: " + response.error,
                      TAG);
    } else if (response.statusCode == 200) {
        // Always written, whatever the log setting; but a success is no error line.
        Logger::Important(std::to_string(response.statusCode) + "Authen response - Message: " + response.body,
                          TAG);
        // Only a 200 answer clears the flag in memory and in storage; after an error or another
        // status it stays set and a later call registers again.
        needRegisterQMUID = false;
        OfflineData::SetBool(QMUID_REGISTER_KEY, false);
    } else {
        Logger::Warning("[Authen]Response code: " + std::to_string(response.statusCode), TAG);
    }
    isRegisteringQMUID = false;
}

} // namespace Quenmar
