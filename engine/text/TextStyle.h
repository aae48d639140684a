// How a label wants its text: font set, size, colours, outline, alignment and wrapping.
// Plain data filled in by the UI layer and read by the layouter, the rasteriser and the cache.
#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <string>

namespace Engine {

// Where lines sit across the box. Visual, not start/end: a right-to-left label that should hug
// the right edge asks for RIGHT.
enum class HorizontalAlign : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };

// Where the block of lines sits down the box.
enum class VerticalAlign : int32_t { TOP = 0, MIDDLE = 1, BOTTOM = 2 };

// Base direction of each paragraph; AUTO takes it from the first strong character.
enum class TextDirection : int32_t { AUTO = 0, LEFT_TO_RIGHT = 1, RIGHT_TO_LEFT = 2 };

// A ring drawn around every glyph, below the fill.
struct TextOutline {
    Color color = Color::Black();
    float width = 0; // pixels; 0 draws no outline
};

struct TextStyle {
    // Font selection
    std::string fontSet = "default"; // named fallback list of the font library
    int32_t size = 32;               // pixel size of the em
    bool bold = false;

    // Paint
    Color color = Color::White();
    TextOutline outline;

    // Placement
    HorizontalAlign horizontalAlign = HorizontalAlign::LEFT;
    VerticalAlign verticalAlign = VerticalAlign::TOP;
    float lineSpacing = 1.0f; // multiple of the font's own line height
    bool wrap = true;         // break lines at the box width
    TextDirection direction = TextDirection::AUTO;

    // Markup
    bool richText = true;   // read <color>, <b>, <size> and <sprite> tags
    int32_t spriteSize = 0; // side of a sprite placeholder in pixels; 0 uses the text size around it

    // A string that differs whenever any field does, for caches.
    std::string Key() const;
};

// The rectangle a label lays out in; a zero side is unbounded (the text takes what it needs).
struct TextBox {
    float width = 0;
    float height = 0;
};

} // namespace Engine
