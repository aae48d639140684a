// The desktop (editor) adapter: nothing to share to, no installed apps, country "EN", no advertising id.
// Reachability follows the stored setting "quenmar_offline" so offline start-ups can be tried at the desk.
#pragma once

#include "quenmar/platform/GameApplicationImpl.h"

namespace Quenmar {

class GameApplicationEditor : public GameApplicationImpl {
public:
    RuntimePlatform GetPlatform() const override { return RuntimePlatform::EDITOR; }
    void ShareMultiple(const std::string& body, const std::vector<std::string>* filePaths,
                       const std::string& url, const std::string& subject, const std::string& mimeType,
                       bool chooser, const std::string& chooserText) override;
    bool IsAppInstalled(const std::string&) override { return false; }
    std::string GetCountryCode() override { return "EN"; }
    void ShowToast(const std::string&) override {}
    std::string GetAdvertisingIdentifier() override { return ""; }
    bool IsInternetReachable() override;
};

// The iOS adapter is inert in this build.
class GameApplicationIos : public GameApplicationImpl {
public:
    RuntimePlatform GetPlatform() const override { return RuntimePlatform::IOS; }
    void ShareMultiple(const std::string&, const std::vector<std::string>*, const std::string&,
                       const std::string&, const std::string&, bool, const std::string&) override {}
    bool IsAppInstalled(const std::string&) override { return false; }
    std::string GetCountryCode() override { return ""; }
    void ShowToast(const std::string&) override {}
    std::string GetAdvertisingIdentifier() override { return ""; }
    bool IsInternetReachable() override;
};

// Stored setting that makes the desktop adapters report no network.
inline constexpr const char* OFFLINE_SETTING = "quenmar_offline";

} // namespace Quenmar
