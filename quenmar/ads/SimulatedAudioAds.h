// Our stand-in for the audio-ad SDK: initialised by a non-empty app key, one audio-logo ad unit whose ad
// becomes available after a scripted delay of real time (only once initialised), plays for a while and
// closes. Scripted in tests.
#pragma once

#include "engine/core/Event.h"

#include <string>

namespace Quenmar {

class SimulatedAudioAds {
public:
    // Script: seconds from the unit's creation (and after each ad) until an ad is available; -1 = never.
    float availableAfterSeconds = 1;
    float playSeconds = 3;

    void Initialize(const std::string& appKey) {
        if (!appKey.empty()) initialized = true;
    }
    bool IsInitialized() const { return initialized; }
    void SetLogLevelDebug() { debugLog = true; }

    // The audio-logo unit (made once; a second call keeps the first).
    void CreateAdUnit() {
        if (hasUnit) return;
        hasUnit = true;
        untilAvailable = availableAfterSeconds;
    }
    bool HasAdUnit() const { return hasUnit; }
    // Script: the next ad becomes available that many seconds from now.
    void MakeAvailableIn(float seconds) { untilAvailable = seconds; }
    bool IsAdAvailable() const { return hasUnit && available; }
    bool IsPlaying() const { return playing; }
    bool IsMuted() const { return muted; }
    void SetMute(bool value) { muted = value; }
    void ShowAd() {
        if (!IsAdAvailable() || playing) return;
        playing = true;
        playLeft = playSeconds;
        shown.Invoke();
        SetAvailable(false);
    }
    void Click() {
        if (playing) clicked.Invoke();
    }
    void Tick(float unscaledDeltaTime) {
        if (playing && (playLeft -= unscaledDeltaTime) <= 0) {
            playing = false;
            rewarded.Invoke();
            closed.Invoke();
            untilAvailable = availableAfterSeconds;
        }
        if (initialized && hasUnit && !available && !playing && untilAvailable >= 0 &&
            (untilAvailable -= unscaledDeltaTime) <= 0)
            SetAvailable(true);
    }

    Engine::Event<bool> availabilityChanged;
    Engine::Event<> shown, closed, clicked, rewarded;
    bool debugLog = false;

private:
    void SetAvailable(bool value) {
        if (available == value) return;
        available = value;
        availabilityChanged.Invoke(value);
    }
    bool initialized = false, hasUnit = false, available = false, playing = false, muted = false;
    float untilAvailable = -1, playLeft = 0;
};

} // namespace Quenmar
