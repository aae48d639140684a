// The installation's identity: the QMUID (a random GUID made once and stored on the phone platforms,
// "EDITOR" on the desktop adapter), country and advertising id from the platform adapter, and the
// first-open report. Stand-in until the device registration service arrives: registration is kept due.
#pragma once

#include "engine/core/Routine.h"
#include "quenmar/utilities/Singleton.h"

#include <string>

namespace Quenmar {

class GameInfo;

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
    // Registration with the backend; kept due until the registration service takes it over.
    Engine::Routine RegisterQMUID(const GameInfo* gameInfo);

    const std::string& QMUID() const { return qmUID; }
    const std::string& Platform() const { return platform; }
    const std::string& AdvertisingID() const { return advertisingID; }
    const std::string& DeveloperDeviceID() const { return developerDeviceID; }
    int LimitedAdTrackingInteger() const { return limitedAdTrackingInteger; }
    // The country code, asked again from the platform while it is empty.
    const std::string& Country();
    bool IsInitialized() const { return isInitialized; }
    bool NeedRegisterQMUID() const { return needRegisterQMUID; }
    bool NeedTrackFirstOpen() const { return needTrackFirstOpen; }

private:
    std::string platform;
    std::string advertisingID;
    std::string developerDeviceID; // the system's device id: none on the desktop
    std::string country;
    std::string qmUID;
    int limitedAdTrackingInteger = 0;
    bool isInitialized = false;
    bool needRegisterQMUID = false;
    bool needTrackFirstOpen = false;
};

} // namespace Quenmar
