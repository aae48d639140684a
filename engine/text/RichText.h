// Parser for the small rich-text markup that labels use: colour, bold, size and inline sprites.
// Used by the text layouter; anything it does not understand stays visible as plain text.
#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The attributes a span starts with, before any tag changes them.
struct RichDefaults {
    Color color = Color::White();
    int32_t size = 32; // pixels
    bool bold = false;
};

// A run of text with one set of attributes, or one inline sprite.
struct RichSpan {
    std::string text;    // UTF-8; empty for a sprite
    int32_t sprite = -1; // >= 0: placeholder for sprite number N, drawn by the UI layer
    Color color = Color::White();
    int32_t size = 32;
    bool bold = false;

    bool operator==(const RichSpan&) const = default;
};

namespace RichText {

// Largest pixel size a <size> tag may ask for; bigger values make the tag plain text.
inline constexpr int32_t MAX_SIZE = 1024;

// Splits marked-up text into spans. Understood tags:
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>, <b> ... </b>,
//   <size=N> (pixels) or <size=N%> (of the enclosing size) ... </size>, <sprite=N>.
// Tags nest; an unknown, malformed or unmatched tag is kept as text.
std::vector<RichSpan> Parse(std::string_view text, const RichDefaults& defaults);

// The text as a single span with the defaults, for labels that take no markup.
std::vector<RichSpan> Plain(std::string_view text, const RichDefaults& defaults);

} // namespace RichText
} // namespace Engine
