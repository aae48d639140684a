// Paints a laid-out label into an RGBA8 bitmap: glyph coverage in each run's colour over an
// optional outline. No graphics API here; the renderer uploads the result. Main thread only.
#pragma once

#include "engine/text/TextBitmap.h"

namespace Engine {

class FontLibrary;
struct TextLayout;

class TextRasterizer {
public:
    // Largest side of a bitmap; a bigger label is clipped (with a warning) rather than allocated.
    static constexpr int32_t MAX_SIDE = 4096;
    // Widest outline drawn; wider ones are narrowed to this.
    static constexpr float MAX_OUTLINE = 16.0f;

    // The library must be the one the layouts were made with.
    explicit TextRasterizer(FontLibrary& fonts) : fonts(fonts) {}

    // The layout's box (plus room for the outline) as premultiplied RGBA8.
    TextBitmap Render(const TextLayout& layout) const;

private:
    FontLibrary& fonts;
};

} // namespace Engine
