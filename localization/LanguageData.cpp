/*
 * Answers two questions about the authored language data: which font size a size class has, and
 * which entry belongs to a language code. Neither changes the data. The entry is returned as a
 * pointer into infos, so it must not be kept across a change to that vector.
 */
#include "localization/LanguageData.h"

int32_t LanguageInfo::GetSize(FONT_SIZE size) const {
    switch (size) {
    case FONT_SIZE::SUPER_LARGE:
        return SuperLargeFontSize;
    case FONT_SIZE::VERY_LARGE:
        return VeryLargeFontSize;
    case FONT_SIZE::LARGE:
        return LargeFontSize;
    case FONT_SIZE::MEDIUM_LARGE:
        // The words are swapped between MEDIUM_LARGE and LargeMediumFontSize, but they belong
        // together: the default 60 lies between LARGE at 70 and MEDIUM at 50.
        return LargeMediumFontSize;
    case FONT_SIZE::MEDIUM_SMALL:
        return MediumSmallFontSize;
    case FONT_SIZE::SMALL:
        return SmallFontSize;
    case FONT_SIZE::VERY_SMALL:
        return VerySmallFontSize;
    default:
        return MediumFontSize;
    }
}

void LanguageInfo::Bind(Engine::ClassBuilder<LanguageInfo>& b) {
    b.Field("Name", &LanguageInfo::Name)
        .Field("bundlePath", &LanguageInfo::bundlePath)
        .Field("RegularFont", &LanguageInfo::RegularFont)
        .Field("rightToLeft", &LanguageInfo::rightToLeft)
        .Field("nativeName", &LanguageInfo::nativeName)
        .Field("languageSprite", &LanguageInfo::languageSprite)
        .Field("SuperLargeFontSize", &LanguageInfo::SuperLargeFontSize)
        .Field("VeryLargeFontSize", &LanguageInfo::VeryLargeFontSize)
        .Field("LargeFontSize", &LanguageInfo::LargeFontSize)
        .Field("LargeMediumFontSize", &LanguageInfo::LargeMediumFontSize)
        .Field("MediumFontSize", &LanguageInfo::MediumFontSize)
        .Field("MediumSmallFontSize", &LanguageInfo::MediumSmallFontSize)
        .Field("SmallFontSize", &LanguageInfo::SmallFontSize)
        .Field("VerySmallFontSize", &LanguageInfo::VerySmallFontSize);
}

const LanguageInfo* LanguageData::GetLanguageInfo(const std::string& language, std::string* error) const {
    // The match is exact and case-sensitive, so "en" does not find "EN"; if a code appears twice,
    // the first entry wins.
    for (const LanguageInfo& info : infos)
        if (info.Name == language) return &info;
    // Written only on failure; after a success the caller's string still holds what it held
    // before.
    if (error) *error = "Language " + language + " has not supported yet";
    return nullptr;
}
