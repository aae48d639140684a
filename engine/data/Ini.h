// Reader for the INI dialect of the authored data files: whole-line comments, section names between
// two delimiters ("{skin}" by default), "key = value" properties, sections and properties in file order.
#pragma once

#include "engine/data/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The markers of a dialect. All must be non-empty except commentMarker (empty = no comments).
struct IniSyntax {
    std::string commentMarker = "#";
    std::string sectionStart = "{";
    std::string sectionEnd = "}";
    std::string assignment = "=";
};

// One "key = value" line; key and value are trimmed, the value is otherwise kept verbatim (quotes and
// a comment marker inside a value are part of it).
struct IniProperty {
    std::string key;
    std::string value;
    int32_t line = 0; // 1-based line of the last assignment
};

// A named group of properties in file order.
struct IniSection {
    std::string name;
    std::vector<IniProperty> properties;
    int32_t line = 0; // 1-based line of the first header

    // The property with this key (keys are case-sensitive), or null.
    const IniProperty* Find(std::string_view key) const;
    // The value, or the fallback when the key is missing.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // The value as a decimal integer; the fallback when missing or not an integer.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    // The value as a float; the fallback when missing or not a number.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    // A non-zero integer, "true" or "false" (any case); the fallback otherwise.
    bool GetBool(std::string_view key, bool fallback = false) const;
};

// A parsed file. Duplicates are folded rather than rejected, so an authoring slip loses nothing
// silently: a repeated key inside a section keeps its first position and takes the later value; a
// repeated section header continues the earlier section. Each fold is recorded in warnings.
struct IniDocument {
    std::vector<IniProperty> globals; // properties before the first section header
    std::vector<IniSection> sections;
    std::vector<std::string> warnings; // "line 7: ..." for every duplicate folded

    // The section with this name, or null.
    const IniSection* FindSection(std::string_view name) const;
};

// Parses text in the dialect. Lines end with "\n" or "\r\n"; a leading UTF-8 byte order mark is
// skipped; blank lines and lines whose first non-blank text is the comment marker are ignored. Fails
// on the first malformed line with "line N: reason".
Result<IniDocument> ParseIni(std::string_view text, const IniSyntax& syntax = {});

} // namespace Engine
