// The seam between the framework and the platform it runs on: sharing, haptics, installed apps, country and
// advertising id, toasts, reviews and reachability. One adapter is installed at start-up; the desktop build
// carries the editor adapter and a simulated Android adapter so phone-only code paths run and test here.
#pragma once

#include "quenmar/platform/UIFeedbackType.h"

#include <memory>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Quenmar {

class AdSdk;
class AdUnit;
class AttributionComponent;
enum class AdFormat : int32_t;

enum class RuntimePlatform : int32_t { EDITOR = 0, ANDROID = 1, IOS = 2 };

class GameApplicationImpl {
public:
    virtual ~GameApplicationImpl() = default;

    // Which platform this adapter stands for.
    virtual RuntimePlatform GetPlatform() const = 0;
    // True on the phone platforms, where backend tracking and device registration run.
    bool IsMobilePlatform() const { return GetPlatform() != RuntimePlatform::EDITOR; }

    // The ad-mediation SDK's platform object. The desktop's adapters all give the simulated ad network.
    virtual std::shared_ptr<AdSdk> MoPub_CreatePlatformApi();
    // The ad-mediation SDK's object for one ad unit, which the SDK needs before it serves that unit. Here
    // every adapter makes the simulated network's unit object, marked with the adapter's platform.
    virtual std::shared_ptr<AdUnit> MoPub_CreateAdUnit(const std::string& adUnitId, AdFormat adType);
    // Adds the attribution SDK's platform component to `go` and returns it (here the recording stand-in).
    virtual AttributionComponent* Tenjin_CreateComponent(Engine::SceneObject& go);

    // Shares a text, files and a link through the platform's share sheet.
    virtual void ShareMultiple(const std::string& body, const std::vector<std::string>* filePaths,
                               const std::string& url, const std::string& subject,
                               const std::string& mimeType, bool chooser, const std::string& chooserText) = 0;
    // Shares with at most one file.
    void Share(const std::string& body, const std::string& filePath, const std::string& url,
               const std::string& subject, const std::string& mimeType, bool chooser,
               const std::string& chooserText) {
        std::vector<std::string> paths{filePath};
        ShareMultiple(body, &paths, url, subject, mimeType, chooser, chooserText);
    }
    // How many of each kind of request an adapter remembers (the latest ones), for the console and tests.
    static constexpr size_t MAX_RECORDED = 32;

    // Plays a haptic pattern. Every adapter keeps the latest requests it was given.
    virtual void GenerateHapticFeedback(UIFeedbackType type) { Record(haptics, type); }
    // Opens a link with the platform (store pages, web addresses): logged on the desktop.
    virtual void OpenURL(const std::string& url);
    virtual bool IsAppInstalled(const std::string& bundleID) = 0;
    virtual std::string GetCountryCode() = 0;
    virtual bool IsOtherAudioSourcesPlaying() { return false; }
    virtual void ShowToast(const std::string& message) = 0;
    virtual void ShowReview() {}
    // The advertising identifier, "" when none is available.
    virtual std::string GetAdvertisingIdentifier() = 0;
    virtual bool IsAdvertisingTrackingEnabled() { return false; }
    virtual void SetAdvertiserTrackingEnabled(bool advertiserTrackingEnabled) {
        advertiserTracking = advertiserTrackingEnabled;
    }
    // Whether any network (carrier data or local) is reachable.
    virtual bool IsInternetReachable() = 0;
    // The system's device model, operating-system text and unique device identifier.
    virtual std::string GetDeviceModel();
    virtual std::string GetOperatingSystem();
    virtual std::string GetDeviceUniqueIdentifier() { return ""; }

    // This run reports no network whatever the setting says (--offline).
    static void SetRunOffline(bool offline) { runOffline = offline; }
    static bool IsRunOffline() { return runOffline; }

    // What the adapter was asked to do, in order (for the debug console and the tests).
    const std::vector<UIFeedbackType>& GetHaptics() const { return haptics; }
    const std::vector<std::string>& GetOpenedURLs() const { return openedURLs; }
    const std::vector<std::shared_ptr<AdUnit>>& GetCreatedAdUnits() const { return createdAdUnits; }
    // Keeps the latest MAX_RECORDED entries.
    template <class T> static void Record(std::vector<T>& list, T entry) {
        if (list.size() >= MAX_RECORDED) list.erase(list.begin());
        list.push_back(std::move(entry));
    }
    bool WasAdvertiserTrackingEnabled() const { return advertiserTracking; }

private:
    static inline bool runOffline = false;
    std::vector<UIFeedbackType> haptics;
    std::vector<std::string> openedURLs;
    std::vector<std::shared_ptr<AdUnit>> createdAdUnits;
    bool advertiserTracking = false;
};

} // namespace Quenmar
