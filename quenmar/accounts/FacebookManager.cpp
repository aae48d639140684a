#include "quenmar/accounts/FacebookManager.h"

#include "quenmar/GameApplication.h"
#include "quenmar/sdk/TrackingManager.h"

#include <charconv>
#include <cmath>

namespace Quenmar {

namespace {
// The tracking manager's per-event notification, where this build's tracking manager has one.
template <class T> int SubscribeMirror(T* tracking, FacebookManager* mirror) {
    if constexpr (requires { tracking->OnSendEvent.Add([](const std::string&, const std::string&) {}); }) {
        return tracking->OnSendEvent.Add([mirror](const std::string& name, const std::string& value) {
            mirror->SendFBEvent(name, value);
        });
    }
    return -1;
}
template <class T> void UnsubscribeMirror(T* tracking, int id) {
    if constexpr (requires { tracking->OnSendEvent.Remove(id); }) {
        if (id >= 0) tracking->OnSendEvent.Remove(id);
    }
}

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
    if (TrackingManager* tracking = TrackingManager::Instance()) mirrorId = SubscribeMirror(tracking, this);
}

void FacebookManager::OnDestroy() {
    if (TrackingManager* tracking = TrackingManager::Instance()) UnsubscribeMirror(tracking, mirrorId);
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
    int before = activatedCount;
    InitOrActivate();
    Engine::WaitUntil activated{[this, before] { return activatedCount > before; }};
    co_await activated;
}

void FacebookManager::OnApplicationPause(bool paused) {
    GameApplication* app = GameApplication::Instance();
    if (!paused && app && app->HasLoaded()) InitOrActivate();
}

void FacebookManager::SendFBEvent(const std::string& eventName, const std::string& eventValue) {
    if (!sdk.IsInitialized()) return;
    sdk.LogAppEvent(eventName, Number(eventValue));
}

} // namespace Quenmar
