// The Android adapter, simulated on the desktop: it builds the share intent, toast and package queries as the
// phone would, but records them instead of calling the platform. The app's Android helper (country code,
// advertising id) and the installed packages come from stored settings.
#pragma once

#include "quenmar/platform/GameApplicationImpl.h"

#include <optional>

namespace Quenmar {

// A share intent as the adapter would hand it to the activity.
struct AndroidShareIntent {
    std::string action;
    std::string type;
    std::string subject;
    std::string text;
    std::vector<std::string> streams; // one parsed URI, or the list of file URIs
    bool chooser = false;
    std::string chooserText;
};

// The one toast object the adapter creates and reuses.
struct AndroidToast {
    std::string text;
    int32_t shown = 0;
};

class GameApplicationAndroid : public GameApplicationImpl {
public:
    // Stored settings standing in for the device: country code, advertising id, comma-separated packages.
    static constexpr const char* COUNTRY_SETTING = "android_country";
    static constexpr const char* ADVERTISING_ID_SETTING = "android_advertising_id";
    static constexpr const char* INSTALLED_SETTING = "android_installed_packages";
    static constexpr const char* DEVICE_MODEL_SETTING = "android_device_model";
    static constexpr const char* OS_SETTING = "android_os";
    static constexpr const char* DEVICE_ID_SETTING = "android_device_id";

    RuntimePlatform GetPlatform() const override { return RuntimePlatform::ANDROID; }
    void ShareMultiple(const std::string& body, const std::vector<std::string>* filePaths,
                       const std::string& url, const std::string& subject, const std::string& mimeType,
                       bool chooser, const std::string& chooserText) override;
    bool IsAppInstalled(const std::string& bundleID) override;
    std::string GetCountryCode() override;
    void ShowToast(const std::string& message) override;
    // Recorded, and shown as a short shake of the screen.
    void GenerateHapticFeedback(UIFeedbackType type) override;
    // Logged (the store's review sheet is the phone's own).
    void ShowReview() override;
    std::string GetAdvertisingIdentifier() override;
    bool IsInternetReachable() override;
    std::string GetDeviceModel() override;
    std::string GetOperatingSystem() override;
    // A stable id for the simulated phone, made on first use and kept in a stored setting.
    std::string GetDeviceUniqueIdentifier() override;

    const std::vector<AndroidShareIntent>& GetStartedIntents() const { return intents; }
    const std::optional<AndroidToast>& GetToast() const { return toast; }

private:
    std::vector<AndroidShareIntent> intents;
    std::string toastMessage;
    std::optional<AndroidToast> toast;
};

} // namespace Quenmar
