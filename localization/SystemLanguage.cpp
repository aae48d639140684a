/*
 * Turns the desktop locale into a game language code by cutting out its language part and looking
 * that up in a fixed table.
 */
#include "localization/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

std::string LanguageCodeForLocale(std::string_view locale) {
    // The language part ends at the territory, the code set or the modifier: "zh" of "zh_TW.UTF-8@x".
    std::string language;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        // The cast keeps tolower defined for bytes above 127, which may be negative as plain char.
        language += char(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* iso;
        const char* code;
    };
    static constexpr Entry MAP[] = {{"ar", "AR"}, {"zh", "ZH"}, {"fr", "FR"}, {"de", "DE"}, {"ja", "JA"},
                                    {"ko", "KO"}, {"pt", "PT"}, {"ru", "RU"}, {"es", "ES"}, {"vi", "VI"}};
    for (const Entry& e : MAP)
        if (language == e.iso) return e.code;
    return "EN";
}

std::string SystemLanguageCode() {
    const char* lang = std::getenv("LANG");
    // An unset LANG reads as an empty locale, which matches no entry.
    return LanguageCodeForLocale(lang ? lang : "");
}
