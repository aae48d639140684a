// The few character properties the text layouter needs: script, marks, spaces and line-break hints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Unicode {

// Script of a character as an ISO 15924 tag packed big-endian ('Latn', 'Arab', 'Hani', ...).
uint32_t Script(char32_t codePoint);
// The tag used for characters that belong to no one script (digits, punctuation, spaces).
inline constexpr uint32_t COMMON_SCRIPT = 0x5A797979;    // Zyyy
inline constexpr uint32_t INHERITED_SCRIPT = 0x5A696E68; // Zinh: marks take the script before them
inline constexpr uint32_t UNKNOWN_SCRIPT = 0x5A7A7A7A;   // Zzzz
// The four-letter text form of a tag, and back (UNKNOWN_SCRIPT for a malformed name).
std::string ScriptName(uint32_t tag);
uint32_t ScriptTag(std::string_view name);

// Combining marks, joiners and variation selectors: they belong with the character before them.
bool Attaches(char32_t codePoint);
// Invisible format characters (bidi marks, joiners, byte order mark): no font needs a glyph for them.
bool IsFormat(char32_t codePoint);
// Spaces a line may break after.
bool IsBreakingSpace(char32_t codePoint);
// Ideographs and kana: a line may break between any two of them.
bool BreaksAnywhere(char32_t codePoint);
// Closing punctuation and small kana that must not start a line.
bool NoBreakBefore(char32_t codePoint);
// Opening punctuation that must not end a line.
bool NoBreakAfter(char32_t codePoint);

} // namespace Engine::Unicode
