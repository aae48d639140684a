// The supported languages and how each one shows its texts: font set, right-to-left flag, font sizes and
// the language's picture. An authored data asset ("Data/Languages"); its order is the language list's.
#pragma once

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <cstdint>
#include <string>
#include <vector>

enum class FONT_SIZE : int32_t {
    SUPER_LARGE = 0,
    VERY_LARGE = 1,
    LARGE = 2,
    MEDIUM_LARGE = 3,
    MEDIUM = 4,
    MEDIUM_SMALL = 5,
    SMALL = 6,
    VERY_SMALL = 7,
};

struct LanguageInfo {
    // Language code ("EN", "AR").
    std::string Name;
    // Font set of Fonts/fonts.json that a language with a script of its own loads when it is chosen;
    // empty for the languages the default set serves.
    std::string bundlePath;
    // Font set the texts use: authored for the others, filled from bundlePath (or the default set when
    // that fails) for the languages with their own fonts.
    std::string RegularFont;
    // Texts read right to left: the UI lays them out with a right-to-left base direction.
    bool rightToLeft = false;
    // The language's own name, for the language list.
    std::string nativeName;
    // Picture of the language (content path), shown on the settings and language screens.
    std::string languageSprite;
    int32_t SuperLargeFontSize = 105;
    int32_t VeryLargeFontSize = 85;
    int32_t LargeFontSize = 70;
    int32_t LargeMediumFontSize = 60;
    int32_t MediumFontSize = 50;
    int32_t MediumSmallFontSize = 45;
    int32_t SmallFontSize = 40;
    int32_t VerySmallFontSize = 35;

    // The size of the size class; MEDIUM and any unknown value give MediumFontSize.
    int32_t GetSize(FONT_SIZE size) const;
    // True for the languages whose script needs a font set of its own.
    bool HasOwnFonts() const { return !bundlePath.empty(); }

    static void Bind(Engine::ClassBuilder<LanguageInfo>& b);
};

class LanguageData : public Engine::Asset {
public:
    std::vector<LanguageInfo> infos;

    // The entry of a language code; null, with `error` set to "Language XX has not supported yet", when
    // there is none.
    const LanguageInfo* GetLanguageInfo(const std::string& language, std::string* error = nullptr) const;

    static void Bind(Engine::ClassBuilder<LanguageData>& b) { b.Field("infos", &LanguageData::infos); }
};
