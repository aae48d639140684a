// The three sound groups of the sound system, each with its own mixer level and switch.
#pragma once

#include <cstdint>

enum class SoundType : int32_t { MUSIC = 0, SFX = 1, AMBIENCE = 2 };
