// Owns the font rasteriser, every opened font and the fallback lists of the text engine.
// One per process is enough; everything here runs on the main thread (fonts carry shaping state).
#pragma once

#include "engine/text/FontConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Index of an opened font inside its library; stays valid as long as the library lives.
using FontId = int32_t;
inline constexpr FontId NO_FONT = -1;

// Vertical metrics of one font at its size, in pixels.
struct FontMetrics {
    int32_t ascent = 0;   // baseline to the top of the tallest glyph
    int32_t descent = 0;  // baseline to the bottom of the lowest glyph, positive downwards
    int32_t lineSkip = 0; // recommended distance between baselines
};

// Direction a run is shaped in.
enum class RunDirection : int32_t { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };

// What a shaping call needs besides the text: the font, the direction and the ISO 15924 script tag.
struct ShapeRequest {
    FontId font = NO_FONT;
    RunDirection direction = RunDirection::LEFT_TO_RIGHT;
    std::string_view script = "Zyyy";
};

// An 8-bit coverage image of one shaped run.
struct CoverageMask {
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;         // rows from the top row down to the baseline
    int32_t left = 0;           // columns left of the pen's start (glyphs that reach back past it)
    std::vector<uint8_t> alpha; // row-major, width * height
};

class FontLibrary {
public:
    explicit FontLibrary(FontConfig config = FontConfig::Defaults());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Configuration
    // False when the font rasteriser could not start; every font lookup then gives NO_FONT.
    bool IsReady() const;
    // Reads a fonts.json; on any error logs it and keeps the current configuration.
    bool LoadConfig(const std::string& path);
    // Replaces the configuration; fonts opened so far stay open.
    void SetConfig(FontConfig config);
    const FontConfig& Config() const;
    // The faces of a fallback list; an unknown name gives the "default" list.
    const std::vector<std::string>& FontSet(const std::string& name) const;
    // Full path of a font file name through the search list; empty when no folder has it.
    std::string ResolvePath(const std::string& fileName) const;

    // Fonts
    // A face of the configuration at a pixel size; a face that cannot be opened gives the default face
    // (error logged once), and NO_FONT only when that fails too.
    FontId GetFont(const std::string& faceName, int32_t size, bool bold);
    // The default face.
    FontId GetDefaultFont(int32_t size, bool bold);
    // True when the font has a glyph of its own for the character.
    bool Provides(FontId font, char32_t codePoint) const;
    FontMetrics Metrics(FontId font) const;

    // Shaping
    // Advance width of a shaped run in pixels (remembered, so repeated words cost a lookup).
    int32_t MeasureRun(const ShapeRequest& request, std::string_view utf8);
    // Coverage of a shaped run, for the rasteriser; empty on failure.
    CoverageMask RenderRun(const ShapeRequest& request, std::string_view utf8);
    // Forgets remembered run widths.
    void ClearMeasureCache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
