// Cross-promotion of the studio's other games. Stand-in until the cross-promotion service arrives: it keeps
// the link check and the packaged defaults as steps of the load pipeline and records that they ran.
#pragma once

#include "engine/core/Routine.h"

namespace Quenmar {

class GameInfo;

class CrossPromo {
public:
    // Checks the app's own promotion link.
    static void CheckCrossPromoLink(const GameInfo& gameInfo);
    // Loads the packaged campaigns.
    static Engine::Routine LoadDefaultData();

    static bool HasCheckedLink() { return linkChecked; }
    static bool HasDefaults() { return defaultsLoaded; }
    // Forgets what ran (tests).
    static void Reset() { linkChecked = defaultsLoaded = false; }

private:
    static inline bool linkChecked = false;
    static inline bool defaultsLoaded = false;
};

} // namespace Quenmar
