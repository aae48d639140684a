// Ad mediation. This first version initialises at once when set up and never has an ad; the simulated
// mediation with frequency rules replaces it.
#pragma once

#include "quenmar/utilities/Singleton.h"

namespace Quenmar {

class MopubMediation : public Utilities::SingletonPersistent<MopubMediation> {
public:
    void Setup() { initialized = true; }
    bool IsInitialized() const { return initialized; }

private:
    bool initialized = false;
};

// Audio ads. This first version only counts its start.
class PlayOnManager : public Utilities::SingletonPersistent<PlayOnManager> {
public:
    static void Initialize() {
        if (PlayOnManager* p = Instance()) p->initialized = true;
    }
    bool initialized = false;
};

} // namespace Quenmar
