// The seam between the framework and the platform it runs on: sharing, haptics, installed apps, country and
// advertising id, toasts, reviews and reachability. One adapter is installed at start-up; the desktop build
// carries the editor adapter and a simulated Android adapter so phone-only code paths run and test here.
#pragma once

#include "quenmar/platform/UIFeedbackType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenmar {

enum class RuntimePlatform : int32_t { EDITOR = 0, ANDROID = 1, IOS = 2 };

class GameApplicationImpl {
public:
    virtual ~GameApplicationImpl() = default;

    // Which platform this adapter stands for.
    virtual RuntimePlatform GetPlatform() const = 0;
    // True on the phone platforms, where backend tracking and device registration run.
    bool IsMobilePlatform() const { return GetPlatform() != RuntimePlatform::EDITOR; }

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
    // Plays a haptic pattern. Every adapter keeps the requests it was given.
    virtual void GenerateHapticFeedback(UIFeedbackType type) { haptics.push_back(type); }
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
    // Opens a link (a store page, a web address) with the platform's opener. Every adapter keeps the links
    // it was given; the desktop adapters only keep them (nothing outside the game is started).
    virtual void OpenURL(const std::string& url) { openedLinks.push_back(url); }

    // What the adapter was asked to do, in order (for the debug console and the tests).
    const std::vector<UIFeedbackType>& GetHaptics() const { return haptics; }
    bool WasAdvertiserTrackingEnabled() const { return advertiserTracking; }
    const std::vector<std::string>& GetOpenedLinks() const { return openedLinks; }

private:
    std::vector<UIFeedbackType> haptics;
    std::vector<std::string> openedLinks;
    bool advertiserTracking = false;
};

} // namespace Quenmar
