/*
 * Turns INI text into a document of ordered global properties and sections, and answers typed
 * lookups on it. ParseIni takes one line at a time, trims it, and treats it as a comment, a
 * section header or a property. A hash index per property list lives only during the parse and
 * sends repeated keys to the entry already stored. The first malformed line ends the parse with a
 * failure, while duplicates only add warnings. Lookups scan the finished vectors and convert the
 * stored text on each call.
 */
#include "engine/data/Ini.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <unordered_map>

namespace Engine {
namespace {

// No '\n' here because ParseIni has already split on it; '\r' is included so that trimming also
// removes the rest of a "\r\n" ending.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

Failure LineFailure(int32_t line, std::string_view reason) {
    return Failure{"line " + std::to_string(line) + ": " + std::string(reason)};
}

std::string LineNote(int32_t line, std::string_view note) {
    return "line " + std::to_string(line) + ": " + std::string(note);
}

// Positions of the keys of one property list, so repeats are found in constant time.
struct KeyIndex {
    // Maps a key to its index in the vector given to Add. An index stays right when the vector
    // reallocates, but each KeyIndex must always be used with the same vector, and nothing may be
    // removed from or reordered in it.
    std::unordered_map<std::string, size_t> byKey;

    // Adds the property or folds it into the earlier one with the same key, noting the repeat.
    // sectionName is empty for the global properties.
    void Add(std::vector<IniProperty>& properties, IniProperty property, std::string_view sectionName,
             std::vector<std::string>& warnings) {
        // The index offered is the slot push_back fills next, so it must be taken before the push.
        // For a known key, try_emplace changes nothing and returns the earlier entry.
        auto [entry, added] = byKey.try_emplace(property.key, properties.size());
        if (added) {
            properties.push_back(std::move(property));
            return;
        }
        IniProperty& existing = properties[entry->second];
        warnings.push_back(
            LineNote(property.line, "key '" + property.key + "' repeats in " +
                                        (sectionName.empty() ? std::string("the global properties")
                                                             : "section '" + std::string(sectionName) + "'") +
                                        " (first at line " + std::to_string(existing.line) +
                                        "); the later value is kept"));
        existing.value = std::move(property.value);
        existing.line = property.line;
    }
};

// Accepts only text that is a number from start to end: "12" gives 12, while "12px", "12.5", empty
// text and values outside int32_t give nullopt.
std::optional<int32_t> ParseInt(std::string_view text) {
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// A linear scan that returns the first match. The pointer refers into the properties vector, so it
// is good only until that vector changes or goes away.
const IniProperty* IniSection::Find(std::string_view key) const {
    for (const IniProperty& property : properties)
        if (property.key == key) return &property;
    return nullptr;
}

std::string IniSection::GetString(std::string_view key, std::string_view fallback) const {
    const IniProperty* property = Find(key);
    // A key present with an empty value yields the empty string, not the fallback. The result is a
    // copy, independent of the section.
    return std::string(property ? std::string_view(property->value) : fallback);
}

int32_t IniSection::GetInt(std::string_view key, int32_t fallback) const {
    const IniProperty* property = Find(key);
    if (!property) return fallback;
    return ParseInt(property->value).value_or(fallback);
}

float IniSection::GetFloat(std::string_view key, float fallback) const {
    const IniProperty* property = Find(key);
    if (!property) return fallback;
    std::string_view text = property->value;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    // from_chars ignores the locale, so the decimal separator is always a point. A number too
    // large for float, such as "1e99", reports an error and gives the fallback.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

bool IniSection::GetBool(std::string_view key, bool fallback) const {
    const IniProperty* property = Find(key);
    if (!property) return fallback;
    std::string lower = ToLower(property->value);
    if (lower == "true") return true;
    if (lower == "false") return false;
    // Reached only when the text is neither word: "2" is true, "0" is false, and "yes" is no
    // integer and gives the fallback.
    std::optional<int32_t> number = ParseInt(property->value);
    return number ? *number != 0 : fallback;
}

const IniSection* IniDocument::FindSection(std::string_view name) const {
    for (const IniSection& section : sections)
        if (section.name == name) return &section;
    return nullptr;
}

Result<IniDocument> ParseIni(std::string_view text, const IniSyntax& syntax) {
    // An empty delimiter would match at the start of every line, so such a syntax is refused
    // before any text is read.
    if (syntax.sectionStart.empty() || syntax.sectionEnd.empty() || syntax.assignment.empty())
        return Failure{"INI syntax needs non-empty section delimiters and assignment"};
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());

    IniDocument document;
    KeyIndex globalKeys;
    // Sections are addressed by index: the vector grows while we parse.
    std::vector<KeyIndex> sectionKeys;
    std::unordered_map<std::string, size_t> sectionByName;
    // SIZE_MAX means no header has been seen yet, so properties go to the globals.
    size_t current = SIZE_MAX;
    int32_t lineNumber = 0;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view raw = text.substr(0, newline);
        // Without a final newline the rest is consumed whole; npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;

        std::string_view line = Trim(raw);
        if (line.empty()) continue;
        // Comments are tested before headers, so a marker that also begins a section start wins.
        // The emptiness test is needed because every line starts with an empty marker.
        if (!syntax.commentMarker.empty() && line.starts_with(syntax.commentMarker)) continue;

        if (line.starts_with(syntax.sectionStart)) {
            std::string_view rest = line.substr(syntax.sectionStart.size());
            size_t close = rest.find(syntax.sectionEnd);
            if (close == std::string_view::npos)
                return LineFailure(lineNumber, "section header without '" + syntax.sectionEnd + "'");
            // Only blanks may follow the closing delimiter, so "{skin} # note" is an error too.
            if (!Trim(rest.substr(close + syntax.sectionEnd.size())).empty())
                return LineFailure(lineNumber, "unexpected text after the section header");
            std::string name(Trim(rest.substr(0, close)));
            if (name.empty()) return LineFailure(lineNumber, "empty section name");
            // The header must read back as written: with "]]" the name "a]" would be written "[[a]]]",
            // which closes after "a". Names that run into the closing delimiter are refused.
            if ((name + syntax.sectionEnd).find(syntax.sectionEnd) != name.size())
                return LineFailure(lineNumber, "section name '" + name + "' runs into the closing '" +
                                                   syntax.sectionEnd + "'");
            // Trimming can create this case: "[[a] ]]" closes at the last "]]" and leaves the name
            // "a]". Then "a]]]" contains "]]" at 1 rather than at the name's length 2, and the
            // header is refused.
            auto [entry, added] = sectionByName.try_emplace(name, document.sections.size());
            if (added) {
                document.sections.push_back(IniSection{name, {}, lineNumber});
                // Grows together with document.sections, so one index serves both vectors.
                sectionKeys.emplace_back();
            } else {
                document.warnings.push_back(
                    LineNote(lineNumber, "section '" + name + "' repeats (first at line " +
                                             std::to_string(document.sections[entry->second].line) +
                                             "); its properties are merged"));
            }
            current = entry->second;
            continue;
        }

        // Splits at the first assignment marker, so "a = b=c" gives key "a" and value "b=c". An
        // empty value is allowed, an empty key is not.
        size_t assign = line.find(syntax.assignment);
        if (assign == std::string_view::npos)
            return LineFailure(lineNumber,
                               "expected 'key " + syntax.assignment + " value' or a section header");
        IniProperty property{std::string(Trim(line.substr(0, assign))),
                             std::string(Trim(line.substr(assign + syntax.assignment.size()))), lineNumber};
        if (property.key.empty()) return LineFailure(lineNumber, "property without a key");
        if (current == SIZE_MAX) {
            globalKeys.Add(document.globals, std::move(property), {}, document.warnings);
        } else {
            IniSection& section = document.sections[current];
            sectionKeys[current].Add(section.properties, std::move(property), section.name,
                                     document.warnings);
        }
    }
    return document;
}

} // namespace Engine
