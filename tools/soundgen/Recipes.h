// The game's sounds, one recipe per sound id, listed in id order (the index is the id).
#pragma once

#include "tools/soundgen/Synth.h"

#include <string>
#include <vector>

namespace SoundGen {

struct Recipe {
    std::string id; // the file is named after it: <id>.wav
    bool loop;      // made to repeat without a seam (music and ambience)
    Buffer (*make)();
};

const std::vector<Recipe>& Recipes();
// Background tracks that levels name by file; they have no sound id and stay out of the clip list.
const std::vector<Recipe>& LevelMusic();

// Renders a recipe and finishes it: peak level, and edge fades unless it loops.
Buffer Render(const Recipe& recipe);

} // namespace SoundGen
