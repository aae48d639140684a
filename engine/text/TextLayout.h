// The result of laying out a label: positioned runs of shaped text and sprite placeholders, in
// pixels with y growing downwards from the top-left of the box. The rasteriser paints it; the UI
// layer reads the sprite placeholders and the sizes.
#pragma once

#include "engine/math/Color.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// One piece of a line that is shaped as a whole: one font, one direction, one script, one colour.
struct GlyphRun {
    std::string text; // UTF-8 in logical order; the shaper puts right-to-left runs in visual order
    FontId font = NO_FONT;
    RunDirection direction = RunDirection::LEFT_TO_RIGHT;
    std::string script = "Zyyy"; // ISO 15924
    Color color = Color::White();
    float x = 0;        // left edge
    float baseline = 0; // y of the baseline
    float width = 0;    // shaped advance
};

// Space kept for an inline sprite; the UI layer draws sprite `sprite` into the rectangle.
struct SpritePlaceholder {
    int32_t sprite = 0;
    float x = 0, y = 0; // top-left
    float width = 0, height = 0;
    Color color = Color::White(); // the text colour where the sprite stands, for tinting
    int32_t line = 0;
};

struct TextLine {
    float x = 0;   // left edge of the line's content
    float top = 0; // top of the line box
    float baseline = 0;
    float width = 0; // content width, trailing spaces excluded
    float height = 0;
    int32_t firstRun = 0; // runs [firstRun, firstRun + runCount), left to right
    int32_t runCount = 0;
    bool rightToLeft = false; // direction of the paragraph the line belongs to
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<GlyphRun> runs; // line by line, each line left to right
    std::vector<SpritePlaceholder> sprites;

    // The box the text was laid out in; an unbounded side takes the content's size.
    float width = 0;
    float height = 0;
    // Size of the lines themselves.
    float contentWidth = 0;
    float contentHeight = 0;
    // Characters that no font of the style's font set has a glyph for (drawn as the default's box).
    int32_t missingGlyphs = 0;
    // True when the content is larger than a bounded side of the box.
    bool overflows = false;

    TextOutline outline; // carried from the style for the rasteriser
};

} // namespace Engine
