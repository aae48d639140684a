// Lays out a label: rich-text markup, font fallback per character, bidirectional order, shaping,
// word wrap and alignment. Used by the UI layer directly and through the text cache. Main thread only.
#pragma once

#include "engine/text/TextLayout.h"

#include <string_view>

namespace Engine {

class FontLibrary;

class TextLayouter {
public:
    // The library must outlive the layouter and every layout it makes (runs name its fonts).
    explicit TextLayouter(FontLibrary& fonts) : fonts(fonts) {}

    // Lays the text out in the box. "\n" starts a new paragraph; lines wrap at spaces and between
    // ideographs, and a word wider than the box is broken between characters.
    TextLayout Layout(std::string_view text, const TextStyle& style, TextBox box = {}) const;

    // Width and height the text needs without a width limit (or within maxWidth when it is > 0).
    TextBox Measure(std::string_view text, const TextStyle& style, float maxWidth = 0) const;

private:
    FontLibrary& fonts;
};

} // namespace Engine
