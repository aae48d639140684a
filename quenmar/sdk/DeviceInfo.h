// The installation's identity: the QMUID (a random GUID made once and stored on the phone platforms,
// "EDITOR" on the desktop adapter), device model, OS, country and advertising id from the platform
// adapter, the first-open report, and the registration of a new QMUID on "player/auth" (retried at every
// start with a connection until the backend answers 200).
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Json.h"
#include "quenmar/utilities/Singleton.h"

#include <string>

namespace Quenmar {

class GameInfo;

// Body of the registration request.
struct AuthenInfo {
    std::string advertisingId, developerDeviceId, bundleId, platform, country, device, osVersion, qmUid,
        facebookId;
};
ENGINE_JSON_RECORD(AuthenInfo, advertisingId, developerDeviceId, bundleId, platform, country, device,
                   osVersion, qmUid, facebookId)

// The backend's answer form ({"message": ...}).
struct ResponseData {
    std::string message;
};
ENGINE_JSON_RECORD_WITH_DEFAULT(ResponseData, message)

class DeviceInfo : public Utilities::Singleton<DeviceInfo> {
public:
    static constexpr std::string_view TAG = "[DeviceInfo]";
    static constexpr const char* QMUID_KEY = "QMUID";
    static constexpr const char* QMUID_REGISTER_KEY = "QMUID_REGISTER";
    static constexpr const char* EDITOR_QMUID = "EDITOR";

    // Fills the fields once.
    void Init();
    // Makes and stores a QMUID when there is none yet.
    void GenerateQMUID();
    // Sends "first_open" once for a new installation.
    void TrackFirstOpen();
    // Registers the QMUID with the backend when due; a 200 answer clears the stored "QMUID_REGISTER".
    Engine::Routine RegisterQMUID(const GameInfo* gameInfo);

    const std::string& QMUID() const { return qmUID; }
    const std::string& Platform() const { return platform; }
    const std::string& AdvertisingID() const { return advertisingID; }
    const std::string& DeveloperDeviceID() const { return developerDeviceID; }
    int LimitedAdTrackingInteger() const { return limitedAdTrackingInteger; }
    const std::string& DeviceModel() const { return deviceModel; }
    const std::string& OsVersion() const { return osVersion; }
    // The country code, asked again from the platform while it is empty.
    const std::string& Country();
    bool IsInitialized() const { return isInitialized; }
    bool NeedRegisterQMUID() const { return needRegisterQMUID; }
    bool NeedTrackFirstOpen() const { return needTrackFirstOpen; }
    bool IsRegisteringQMUID() const { return isRegisteringQMUID; }

private:
    std::string platform;
    std::string advertisingID;
    std::string developerDeviceID;
    std::string country;
    std::string deviceModel;
    std::string osVersion;
    std::string qmUID;
    int limitedAdTrackingInteger = 0;
    bool isInitialized = false;
    bool needRegisterQMUID = false;
    bool needTrackFirstOpen = false;
    bool isRegisteringQMUID = false;
};

} // namespace Quenmar
