/*
 * Asks the backend for the store's build number and compares it with the running build.
 * StartCheckingNewVersion starts Check as a routine; Check sends the bundle id and platform, reads
 * the number from the answer's message and fires OnNewVersionFound when the store is ahead. A
 * failed request or an unusable answer leaves isNewVersionChecked false, so a later call asks
 * again.
 */
#include "quenmar/sdk/NewVersionChecker.h"

#include "engine/net/WebRequest.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/Utils.h"

#include <charconv>

namespace Quenmar {

namespace {

// The whole text must be a number: "120" is accepted, while "120b", " 120" and an empty text are
// refused.
bool ParseDecimal(const std::string& text, long long& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

void NewVersionChecker::StartCheckingNewVersion(const GameInfo* gameInfo) {
    // The routine keeps this pointer across its wait, so gameInfo must stay alive until the check
    // ends.
    if (!gameInfo || IsChecking() || isNewVersionChecked) return;
    checkingRoutine = StartRoutine(Check(gameInfo));
}

Engine::Routine NewVersionChecker::Check(const GameInfo* gameInfo) {
    GameApplicationImpl* impl = GameApplication::GetImpl();
    bool android = impl && impl->GetPlatform() == RuntimePlatform::ANDROID;
    VersionData data{gameInfo->bundleId, android ? "android" : "ios"};
    std::string body = Utils::GetBodyRawFromSerializeClass(data);
    Engine::WebResponse response;
    co_await Backend::Exchange(Backend::Request(gameInfo, UPDATER_API, body), response);
    if (!response.Succeeded()) {
        Logger::Error("Error: " + response.error, TAG);
    } else if (response.statusCode == 200) {
        Engine::Result<ResponseData> answer = Engine::ParseRecord<ResponseData>(response.body);
        if (!answer) {
            Logger::Error("The answer cannot be read: " + answer.Error(), TAG);
        } else {
            const std::string& message = answer.Value().message;
            Logger::Info("Response data: " + response.body + " vs data: " + message, TAG);
            long long store = 0, running = 0;
            // With "121" from the store and build "120", 121 > 120 reports a new version; equal
            // numbers count as checked but fire no event.
            if (ParseDecimal(message, store) && ParseDecimal(gameInfo->buildNumber, running)) {
                hasNewBuildVersion = store > running;
                isNewVersionChecked = true;
                if (hasNewBuildVersion) OnNewVersionFound.Invoke();
            } else if (!message.empty()) {
                Logger::Error("\"" + message + "\" or build \"" + gameInfo->buildNumber +
                                  "\" is not a build number",
                              TAG);
            }
        }
    }
    checkingRoutine.Reset();
}

} // namespace Quenmar
