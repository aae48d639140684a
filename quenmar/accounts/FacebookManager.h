// Starts the Facebook SDK (initialise, then activate the app; again each time the game returns from the
// background after loading) and mirrors every tracking event to a Facebook app event. FacebookSdk is the
// stand-in for the SDK: it records what it was asked to log.
#pragma once

#include "engine/core/Routine.h"
#include "quenmar/utilities/Singleton.h"

#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

class FacebookSdk {
public:
    // The newest events kept; a whole day's play logs far fewer, and the record must not grow for ever.
    static constexpr size_t MAX_EVENTS = 1000;
    struct AppEvent {
        std::string name;
        std::optional<float> valueToSum;
    };
    bool IsInitialized() const { return initialized; }
    // Initialises; completion arrives a frame later.
    void Init() { initializing = true; }
    void ActivateApp() { ++activations; }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum) {
        if (events.size() >= MAX_EVENTS) events.erase(events.begin());
        events.push_back({name, valueToSum});
    }
    // Completes a pending initialisation (once per frame, by the manager).
    bool Poll() {
        if (!initializing) return false;
        initializing = false;
        initialized = true;
        return true;
    }

    std::vector<AppEvent> events;
    int activations = 0;

private:
    bool initialized = false;
    bool initializing = false;
};

class FacebookManager : public Utilities::SingletonPersistent<FacebookManager> {
public:
    // Initialises or activates the SDK and waits until the app is activated.
    Engine::Routine StartFacebook();
    // The event mirror: nothing while the SDK is not initialised; a numeric value is the value to sum.
    void SendFBEvent(const std::string& eventName, const std::string& eventValue);
    FacebookSdk& GetSdk() { return sdk; }

    void OnCreate() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void InitOrActivate();

    FacebookSdk sdk;
    bool activateOnInit = false;
    int activatedCount = 0;
    int mirrorId = -1;
};

} // namespace Quenmar
