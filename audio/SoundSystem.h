// Plays the game's music and effects by id. This first version only records what was asked; the mixer-backed
// sound system replaces it.
#pragma once

#include "audio/SoundIDs.h"
#include "quenmar/utilities/Singleton.h"

#include <vector>

class SoundSystem : public Quenmar::Utilities::SingletonComponent<SoundSystem> {
public:
    static void PlaySFX(SoundIDs id);
    static void PlayBGM(SoundIDs id);

    // What was played, oldest first (tests and the debug console read it).
    std::vector<SoundIDs> played;
};
