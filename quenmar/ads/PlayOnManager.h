// Audio ads. Stand-in until the audio-ad SDK arrives: it records that it was initialised and keeps the
// delay the configuration gives it.
#pragma once

#include "quenmar/utilities/Singleton.h"

namespace Quenmar {

class PlayOnManager : public Utilities::SingletonPersistent<PlayOnManager> {
public:
    static void Initialize() {
        if (PlayOnManager* p = Instance()) p->initialized = true;
    }
    bool IsInitialized() const { return initialized; }
    // Seconds between audio-ad attempts, from the configuration.
    void SetDelayTimer(float seconds) { delayTimer = seconds; }
    float GetDelayTimer() const { return delayTimer; }

    bool initialized = false;

private:
    float delayTimer = 30;
};

} // namespace Quenmar
