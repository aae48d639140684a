/*
 * Drives the SDK's start-up from the frame loop and forwards tracking events to it. OnCreate hooks
 * StartFacebook into the loading sequence and SendFBEvent into the tracking channel.
 * InitOrActivate either activates at once or leaves a flag that Update acts on when initialisation
 * completes.
 */
#include "quenmar/accounts/FacebookManager.h"

#include "quenmar/GameApplication.h"
#include "quenmar/sdk/TrackingManager.h"

#include <charconv>
#include <cmath>

namespace Quenmar {

namespace {
// The whole text must be one finite number: "12.5" gives 12.5, while "12abc", "inf" and an empty
// text give none.
std::optional<float> Number(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}
} // namespace

void FacebookManager::OnCreate() {
    RegisterOrDestroy(true);
    if (IsDuplicate()) return;
    if (GameApplication* app = GameApplication::Instance())
        app->AddStartLoadFunction([this] { return StartFacebook(); });
    if (TrackingManager* tracking = TrackingManager::Instance())
        mirrorId = tracking->OnSendEvent.Add(
            [this](const std::string& name, const std::string& value) { SendFBEvent(name, value); });
}

void FacebookManager::OnDestroy() {
    if (TrackingManager* tracking = TrackingManager::Instance())
        if (mirrorId >= 0) tracking->OnSendEvent.Remove(mirrorId);
}

void FacebookManager::InitOrActivate() {
    if (!sdk.IsInitialized()) {
        activateOnInit = true;
        sdk.Init();
    } else {
        sdk.ActivateApp();
        ++activatedCount;
    }
}

void FacebookManager::Update() {
    if (sdk.Poll() && activateOnInit) {
        activateOnInit = false;
        sdk.ActivateApp();
        ++activatedCount;
    }
}

Engine::Routine FacebookManager::StartFacebook() {
    // Waiting for the count to rise, say from 2 to 3, also works when the SDK was already
    // initialised and activates within the call.
    int before = activatedCount;
    InitOrActivate();
    Engine::WaitUntil activated{[this, before] { return activatedCount > before; }};
    co_await activated;
}

void FacebookManager::OnApplicationPause(bool paused) {
    GameApplication* app = GameApplication::Instance();
    // Until loading is done, StartFacebook is responsible for the activation.
    if (!paused && app && app->HasLoaded()) InitOrActivate();
}

void FacebookManager::SendFBEvent(const std::string& eventName, const std::string& eventValue) {
    // Events sent before initialisation are dropped, not queued.
    if (!sdk.IsInitialized()) return;
    sdk.LogAppEvent(eventName, Number(eventValue));
}

} // namespace Quenmar
