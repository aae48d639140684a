/*
 * Answers per-character questions for line breaking and script runs. Script and category come from
 * HarfBuzz's Unicode tables, while the break rules are fixed ranges and short lists in the code.
 * The functions are independent and keep no state beyond one cached table pointer.
 */
#include "engine/text/Unicode.h"

#include <hb.h>

#include <string_view>

namespace Engine::Unicode {
namespace {

hb_unicode_funcs_t* Funcs() {
    // Borrowed from HarfBuzz, so it is not destroyed here.
    static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return funcs;
}

bool InList(char32_t cp, std::u32string_view list) {
    return list.find(cp) != std::u32string_view::npos;
}

} // namespace

uint32_t Script(char32_t cp) {
    return hb_script_to_iso15924_tag(hb_unicode_script(Funcs(), hb_codepoint_t(cp)));
}

std::string ScriptName(uint32_t tag) {
    return {char((tag >> 24) & 0xFF), char((tag >> 16) & 0xFF), char((tag >> 8) & 0xFF), char(tag & 0xFF)};
}

uint32_t ScriptTag(std::string_view name) {
    // Only the length is checked, so any four bytes pack into a tag.
    if (name.size() != 4) return UNKNOWN_SCRIPT;
    uint32_t tag = 0;
    for (char c : name)
        tag = (tag << 8) | uint8_t(c);
    return tag;
}

bool Attaches(char32_t cp) {
    // Joiners have the format category, so the switch below would miss them. They satisfy IsFormat
    // as well.
    if (cp == 0x200C || cp == 0x200D) return true; // zero-width (non-)joiner
    if ((cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF))
        return true; // variation selectors
    switch (hb_unicode_general_category(Funcs(), hb_codepoint_t(cp))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

bool IsFormat(char32_t cp) {
    const auto category = hb_unicode_general_category(Funcs(), hb_codepoint_t(cp));
    // Controls count too, so tab and newline also return true.
    return category == HB_UNICODE_GENERAL_CATEGORY_FORMAT || category == HB_UNICODE_GENERAL_CATEGORY_CONTROL;
}

bool IsBreakingSpace(char32_t cp) {
    // No-break spaces (U+00A0, U+202F) and tab are left out and return false.
    if (cp == 0x20 || cp == 0x3000 || cp == 0x1680 || cp == 0x205F) return true;
    return cp >= 0x2000 && cp <= 0x200A && cp != 0x2007; // figure space does not break
}

bool BreaksAnywhere(char32_t cp) {
    // Some ranges also hold punctuation that NoBreakBefore or NoBreakAfter lists, so a true here
    // does not overrule those two. Hangul syllables are outside, which leaves Korean to break at
    // spaces.
    return (cp >= 0x2E80 && cp <= 0x2FFF)       // radicals
           || (cp >= 0x3040 && cp <= 0x30FF)    // hiragana, katakana
           || (cp >= 0x3100 && cp <= 0x31BF)    // bopomofo
           || (cp >= 0x31F0 && cp <= 0x31FF)    // katakana extensions
           || (cp >= 0x3400 && cp <= 0x4DBF)    // ideographs, extension A
           || (cp >= 0x4E00 && cp <= 0x9FFF)    // unified ideographs
           || (cp >= 0xF900 && cp <= 0xFAFF)    // compatibility ideographs
           || (cp >= 0xFF00 && cp <= 0xFFEF)    // full-width forms
           || (cp >= 0x3000 && cp <= 0x303F)    // CJK punctuation
           || (cp >= 0x20000 && cp <= 0x3FFFF); // ideographs, supplementary planes
}

bool NoBreakBefore(char32_t cp) {
    // Signs such as % and ℃ are listed so they stay with the number before them.
    static constexpr std::u32string_view closing = U"!),.:;?]}"
                                                   U"¢°·’”‰℃、。〉》」』】〕〗〙〛ゝゞーヽヾ！），．：；？］"
                                                   U"｝｡｣､ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・ｰ%";
    return InList(cp, closing);
}

bool NoBreakAfter(char32_t cp) {
    // Currency signs are listed so they stay with the amount after them.
    static constexpr std::u32string_view opening = U"([{£¥‘“〈《「『【〔〖〘〚（［｛｢＄$";
    return InList(cp, opening);
}

} // namespace Engine::Unicode
