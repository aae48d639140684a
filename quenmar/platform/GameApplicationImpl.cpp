/*
 * Implements the defaults the platform adapters share, then the desktop, iOS and Android
 * overrides. Actions that would leave the app, such as opening a link or sharing, are logged, and
 * several are also passed to Record. The shared device queries ask the host system, while the
 * Android ones read stored settings with a fallback value. The three adapters answer the
 * reachability question through one helper, so the same switches take each of them offline.
 */
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/platform/GameApplicationEditor.h"

#include "engine/core/Log.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Guid.h"
#include "quenmar/ads/AdUnit.h"
#include "quenmar/ads/AttributionComponent.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/platform/PhoneScreenEffects.h"

#include <algorithm>
#include <sstream>
#include <sys/utsname.h>

namespace Quenmar {

namespace {

bool ReachableBySetting() {
    // Both switches must allow the network: an offline run wins whatever the setting says, and any
    // stored value other than 0 means offline.
    return !GameApplicationImpl::IsRunOffline() && OfflineData::GetInt(OFFLINE_SETTING, 0) == 0;
}

} // namespace

std::shared_ptr<AdSdk> GameApplicationImpl::MoPub_CreatePlatformApi() {
    return std::make_shared<SimulatedAdNetwork>();
}

std::shared_ptr<AdUnit> GameApplicationImpl::MoPub_CreateAdUnit(const std::string& adUnitId,
                                                                AdFormat adType) {
    // GetPlatform is virtual, so the unit carries the platform of the adapter in use. The caller
    // receives the same shared unit that is passed to Record.
    auto unit = std::make_shared<AdUnit>(adUnitId, adType, GetPlatform());
    Record(createdAdUnits, unit);
    return unit;
}

AttributionComponent* GameApplicationImpl::Tenjin_CreateComponent(Engine::SceneObject& go) {
    return go.AddComponent<AttributionComponent>();
}

void GameApplicationImpl::OpenURL(const std::string& url) {
    Logger::Info("Open URL: " + url);
    Record(openedURLs, url);
}

std::string GameApplicationImpl::GetDeviceModel() {
    utsname name{};
    // A failing uname leaves nothing to report, so a fixed text is returned; otherwise the result
    // looks like "Desktop x86_64".
    if (::uname(&name) != 0) return "Desktop";
    return std::string("Desktop ") + name.machine;
}

std::string GameApplicationImpl::GetOperatingSystem() {
    utsname name{};
    if (::uname(&name) != 0) return "Unknown";
    return std::string(name.sysname) + " " + name.release;
}

std::string GameApplicationAndroid::GetDeviceModel() {
    return OfflineData::GetString(DEVICE_MODEL_SETTING, "Simulated Android Phone");
}

std::string GameApplicationAndroid::GetOperatingSystem() {
    return OfflineData::GetString(OS_SETTING, "Android OS 13 / API-33");
}

std::string GameApplicationAndroid::GetDeviceUniqueIdentifier() {
    std::string id = OfflineData::GetString(DEVICE_ID_SETTING, "");
    // An empty stored value counts as no id yet. The new one is stored before it is returned, so
    // later calls find it and the phone keeps its identity.
    if (id.empty()) {
        id = Engine::NewGuid();
        // Dashes go before the cut, so none of them takes up one of the 16 places: a usual
        // 36-character GUID shrinks to 32 characters, and the first 16 are kept.
        std::erase(id, '-');
        id.resize(16);
        OfflineData::SetString(DEVICE_ID_SETTING, id);
    }
    return id;
}

void GameApplicationEditor::ShareMultiple(const std::string& body, const std::vector<std::string>*,
                                          const std::string&, const std::string& subject, const std::string&,
                                          bool, const std::string&) {
    // Only the subject and body reach the log; files, link, type and chooser are ignored here.
    Logger::Info("No sharing set up for this platform.");
    Logger::Info("Subject: " + subject);
    Logger::Info("Body: " + body);
}

bool GameApplicationEditor::IsInternetReachable() {
    return ReachableBySetting();
}

bool GameApplicationIos::IsInternetReachable() {
    return ReachableBySetting();
}

void GameApplicationAndroid::ShareMultiple(const std::string& body, const std::vector<std::string>* filePaths,
                                           const std::string& url, const std::string& subject,
                                           const std::string& mimeType, bool chooser,
                                           const std::string& chooserText) {
    AndroidShareIntent intent;
    intent.action = "android.intent.action.SEND";
    intent.type = mimeType;
    intent.subject = subject;
    intent.text = body;
    if (!url.empty()) intent.streams = {url};
    if (filePaths) {
        // The file list replaces the single link, as putParcelableArrayListExtra does.
        intent.streams.clear();
        for (const std::string& path : *filePaths)
            intent.streams.push_back("file://" + path);
    }
    intent.chooser = chooser;
    intent.chooserText = chooser ? chooserText : std::string();
    // Logged before the intent is moved into Record, since its fields can't be relied on
    // afterwards.
    Logger::Info("Share: " + intent.type + " \"" + subject + "\" with " +
                 std::to_string(intent.streams.size()) + " attachment(s)" +
                 (chooser ? " through a chooser" : ""));
    Record(intents, std::move(intent));
}

bool GameApplicationAndroid::IsAppInstalled(const std::string& bundleID) {
    // Without this check an empty id would match an empty entry, as in "a,,b".
    if (bundleID.empty()) return false;
    std::istringstream list(OfflineData::GetString(INSTALLED_SETTING, ""));
    std::string package;
    while (std::getline(list, package, ','))
        if (package == bundleID) return true;
    return false;
}

std::string GameApplicationAndroid::GetCountryCode() {
    return OfflineData::GetString(COUNTRY_SETTING, "us");
}

void GameApplicationAndroid::ShowToast(const std::string& message) {
    toastMessage = message;
    // The phone runs this step on its UI thread; here it runs at once.
    Engine::Log::Info("Running on UI thread");
    // Created on the first message and reused afterwards: two calls leave one toast with the
    // second text and a shown count of 2.
    if (!toast) toast = AndroidToast{};
    toast->text = toastMessage;
    ++toast->shown;
    if (PhoneScreenEffects* effects = PhoneScreenEffects::Get()) effects->Toast(toastMessage);
}

void GameApplicationAndroid::GenerateHapticFeedback(UIFeedbackType type) {
    // The base class handles the request first, so it takes effect even when there are no screen
    // effects to shake.
    GameApplicationImpl::GenerateHapticFeedback(type);
    if (PhoneScreenEffects* effects = PhoneScreenEffects::Get()) effects->Shake(type);
}

void GameApplicationAndroid::ShowReview() {
    Logger::Info("Store review requested (the phone shows its own review sheet)");
}

std::string GameApplicationAndroid::GetAdvertisingIdentifier() {
    return OfflineData::GetString(ADVERTISING_ID_SETTING, "");
}

bool GameApplicationAndroid::IsInternetReachable() {
    return ReachableBySetting();
}

} // namespace Quenmar
