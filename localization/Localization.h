// Texts in the player's language. This first version only marks itself initialised; the text tables come later.
#pragma once

#include "quenmar/utilities/Singleton.h"

class Localization : public Quenmar::Utilities::SingletonComponent<Localization> {
public:
    static void Initialize() {
        if (Localization* l = Instance()) l->initialized = true;
    }
    bool initialized = false;
};
