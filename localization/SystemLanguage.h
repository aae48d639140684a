// The device language as one of the game's language codes. On the desktop it is read from LANG.
#pragma once

#include <string>
#include <string_view>

// Maps a POSIX locale name ("fr_FR.UTF-8", "zh_TW", "pt") to a language code; every language the game
// has no table for, and "C", "POSIX" or nothing at all, gives "EN".
std::string LanguageCodeForLocale(std::string_view locale);

// The language code of the LANG environment variable.
std::string SystemLanguageCode();
