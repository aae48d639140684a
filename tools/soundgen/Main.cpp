// soundgen: synthesises the game's sounds into a content folder, or checks that a folder still
// holds what the recipes make.
//   soundgen --out content/Sounds           write every clip and clips.json
//   soundgen --check content/Sounds         exit 1 when a clip or the list differs from the recipes
//   soundgen --ogg PATH ID                  write one clip as OGG Vorbis (test data)
#include "tools/soundgen/Recipes.h"
#include "tools/soundgen/WavFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace SoundGen;

namespace {

// The folder is named "Sounds" under the content root; the list's paths are relative to that root.
std::string ClipList() {
    std::string text = "{\"clips\": [\n";
    const std::vector<Recipe>& recipes = Recipes();
    for (size_t i = 0; i < recipes.size(); ++i)
        text += "  \"Sounds/" + recipes[i].id + ".wav\"" + (i + 1 < recipes.size() ? ",\n" : "\n");
    return text + "]}\n";
}

// Every clip made: the sound ids' clips, then the level music.
std::vector<Recipe> AllClips() {
    std::vector<Recipe> all = Recipes();
    all.insert(all.end(), LevelMusic().begin(), LevelMusic().end());
    return all;
}

int Write(const std::string& dir) {
    size_t bytes = 0;
    const std::vector<Recipe> all = AllClips();
    for (const Recipe& recipe : all) {
        std::vector<int16_t> pcm = ToPcm16(Render(recipe).Samples());
        std::string error;
        if (!WriteWav(dir + "/" + recipe.id + ".wav", pcm, SAMPLE_RATE, error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        bytes += 44 + pcm.size() * 2;
        std::printf("%-24s %6.2f s\n", recipe.id.c_str(), double(pcm.size()) / SAMPLE_RATE);
    }
    std::string error;
    if (!WriteText(dir + "/clips.json", ClipList(), error)) {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu clips, %.2f MB\n", all.size(), double(bytes) / (1024.0 * 1024.0));
    return 0;
}

int Check(const std::string& dir) {
    int differences = 0;
    for (const Recipe& recipe : AllClips()) {
        std::vector<int16_t> expected = ToPcm16(Render(recipe).Samples());
        std::vector<int16_t> found;
        int32_t rate = 0;
        std::string path = dir + "/" + recipe.id + ".wav";
        bool same = ReadWav(path, found, rate) && rate == SAMPLE_RATE && found.size() == expected.size();
        // A couple of steps of slack: another libm may round a sine differently.
        for (size_t i = 0; same && i < found.size(); ++i)
            same = std::abs(found[i] - expected[i]) <= 2;
        if (!same) {
            std::fprintf(stderr, "soundgen: %s differs from its recipe; run soundgen --out again\n",
                         path.c_str());
            ++differences;
        }
    }
    std::ifstream list(dir + "/clips.json");
    std::stringstream text;
    text << list.rdbuf();
    if (text.str() != ClipList()) {
        std::fprintf(stderr, "soundgen: %s/clips.json differs from the recipe list\n", dir.c_str());
        ++differences;
    }
    return differences == 0 ? 0 : 1;
}

int WriteOggClip(const std::string& path, const std::string& id) {
    for (const Recipe& recipe : AllClips()) {
        if (recipe.id != id) continue;
        std::string error;
        if (WriteOgg(path, Render(recipe).Samples(), SAMPLE_RATE, error)) return 0;
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "soundgen: no clip named %s\n", id.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--out" && argc == 3) return Write(argv[2]);
    if (mode == "--check" && argc == 3) return Check(argv[2]);
    if (mode == "--ogg" && argc == 4) return WriteOggClip(argv[2], argv[3]);
    std::fprintf(stderr, "usage: soundgen --out DIR | --check DIR | --ogg PATH ID\n");
    return 2;
}
