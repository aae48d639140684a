// Which font files the text engine may use and how they group into fallback lists.
// Read from content (Fonts/fonts.json) by the font library; fonts stay where the system installed them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One typeface: its regular file, an optional bold file and the face number inside a collection.
struct FontFace {
    std::string regular;
    std::string bold;  // empty: bold is synthesised from the regular file
    int32_t index = 0; // face inside a .ttc collection
    // ISO 15924 tags ("Arab", "Hani") this face is made for: letters of these scripts take it before
    // earlier faces of a font set that merely cover them.
    std::vector<std::string> scripts;
};

struct FontConfig {
    // Folders tried in order for a relative font file name.
    std::vector<std::string> searchPaths;
    // Face used when a file cannot be opened, and the last resort of every font set.
    std::string defaultFace;
    std::map<std::string, FontFace> faces;
    // Named fallback lists of face names, tried in order for each character.
    std::map<std::string, std::vector<std::string>> fontSets;

    // Debian's install locations with DejaVu Sans as the only face.
    static FontConfig Defaults();

    // Reads the JSON form; false with a message naming the bad field, leaving out untouched.
    // Relative search paths are taken from baseFolder (the folder of the file).
    static bool Parse(std::string_view json, const std::string& baseFolder, FontConfig& out,
                      std::string& error);
};

// True for a font file name that may be looked up: absolute, or relative without "..".
bool IsSafeFontFileName(std::string_view name);

} // namespace Engine
