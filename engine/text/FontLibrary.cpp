/*
 * Opens fonts through SDL_ttf on demand and measures or renders runs of text with them. A request
 * for a face goes from the configuration to a file path, then to an opened font that is kept under
 * a small integer id; failures are remembered as well and lead to the default face. Measuring and
 * rendering both set direction and script on the shared font just before using it. Measured widths
 * are cached by font, direction, script and text, while rendered masks are built anew on each
 * call.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace Engine {
namespace {

// Pixel sizes outside this range are clamped: a zero or huge size from content must not reach FreeType.
constexpr int32_t MIN_FONT_SIZE = 1;
constexpr int32_t MAX_FONT_SIZE = 1024;
// Remembered run widths; the table is dropped whole when it grows past this.
constexpr size_t MEASURE_CACHE_LIMIT = 65536;

// Lets unique_ptr close the font, so dropping an OpenFont releases its SDL_ttf handle.
struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// The metrics are read once when the font opens. `height` is kept beside them because RenderRun
// compares it with the height of the rendered image.
struct OpenFont {
    std::unique_ptr<TTF_Font, FontCloser> font;
    FontMetrics metrics;
    int32_t height = 0;
};

// The error_code overload does not throw on a missing or unreadable path; such a path simply
// counts as no file.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

struct FontLibrary::Impl {
    bool ready = false;
    FontConfig config;
    // A FontId is an index into this list, so entries may only be appended while the library
    // lives; removing or reordering them would make ids held by callers point at other fonts.
    std::vector<OpenFont> fonts;
    // (file, face index, size, synthetic bold) -> font, NO_FONT for files that failed to open.
    std::map<std::tuple<std::string, int32_t, int32_t, bool>, FontId> byFile;
    std::set<std::string> reported; // failures already logged, so a bad file is reported once
    std::unordered_map<std::string, int32_t> widths;
    std::string measureKey;

    // The test for negative ids also covers NO_FONT, so callers need only check for null.
    TTF_Font* Get(FontId id) const {
        if (id < 0 || size_t(id) >= fonts.size()) return nullptr;
        return fonts[size_t(id)].font.get();
    }

    void ReportOnce(const std::string& key, const std::string& message) {
        if (reported.insert(key).second) Log::Error("[Text] ", message);
    }

    // Sets the shaping state of the font for one call; fonts are shared, so every call sets it.
    TTF_Font* Prepare(const ShapeRequest& request) {
        TTF_Font* font = Get(request.font);
        if (!font) return nullptr;
        // SDL_ttf takes the script as a C string, but a string_view need not end in NUL, so the
        // tag is copied into a terminated buffer. A tag that is not four bytes long leaves "Zyyy"
        // in place.
        char script[5] = {'Z', 'y', 'y', 'y', 0};
        if (request.script.size() == 4) std::copy(request.script.begin(), request.script.end(), script);
        TTF_SetFontDirection(font, request.direction == RunDirection::RIGHT_TO_LEFT ? TTF_DIRECTION_RTL
                                                                                    : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, script);
        return font;
    }
};

FontLibrary::FontLibrary(FontConfig config) : impl(std::make_unique<Impl>()) {
    impl->config = std::move(config);
    impl->ready = TTF_Init() == 0;
    if (!impl->ready) Log::Error("[Text] font rasteriser failed to start: ", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Members are destroyed only after this body has run, so without the explicit clear the fonts
    // would be closed after TTF_Quit.
    impl->fonts.clear(); // every font closes before the rasteriser stops
    if (impl->ready) TTF_Quit();
}

bool FontLibrary::IsReady() const {
    return impl->ready;
}

bool FontLibrary::LoadConfig(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("[Text] cannot read font configuration ", path);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Parsing into a local object keeps the current configuration in force when the file turns out
    // to be bad.
    FontConfig config;
    std::string error;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!FontConfig::Parse(text.str(), folder, config, error)) {
        Log::Error("[Text] font configuration ", path, ": ", error);
        return false;
    }
    SetConfig(std::move(config));
    return true;
}

void FontLibrary::SetConfig(FontConfig config) {
    impl->config = std::move(config);
    // Lets problems with face names be logged again, since the same name may fail for a new reason
    // under the new configuration.
    impl->reported.clear();
}

const FontConfig& FontLibrary::Config() const {
    return impl->config;
}

// The result refers into the current configuration, so it must not be held across SetConfig. The
// static empty list gives the last case something lasting to refer to.
const std::vector<std::string>& FontLibrary::FontSet(const std::string& name) const {
    static const std::vector<std::string> none;
    const auto& sets = impl->config.fontSets;
    if (auto it = sets.find(name); it != sets.end()) return it->second;
    if (auto it = sets.find("default"); it != sets.end()) return it->second;
    return none;
}

// The first folder that holds the file wins, so the order of the search paths decides between
// files of the same name. An absolute name skips the search.
std::string FontLibrary::ResolvePath(const std::string& fileName) const {
    if (!IsSafeFontFileName(fileName)) return {};
    if (fileName.front() == '/') return IsFile(fileName) ? fileName : std::string();
    for (const std::string& folder : impl->config.searchPaths) {
        std::string candidate = folder + "/" + fileName;
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

// Falls back at most one step: any other face that fails goes to GetDefaultFont, which comes back
// here with the default name, and a failure under that name returns NO_FONT. Those name checks are
// what stop the two methods from calling each other without end.
FontId FontLibrary::GetFont(const std::string& faceName, int32_t size, bool bold) {
    if (!impl->ready) return NO_FONT;
    // Clamping before the key is built lets sizes 0 and 1 share one opened font.
    size = std::clamp(size, MIN_FONT_SIZE, MAX_FONT_SIZE);
    const auto& faces = impl->config.faces;
    auto face = faces.find(faceName);
    if (face == faces.end()) {
        impl->ReportOnce("face:" + faceName, "unknown font face " + faceName + ", using the default face");
        if (faceName == impl->config.defaultFace) return NO_FONT;
        return GetDefaultFont(size, bold);
    }
    const bool hasBoldFile = bold && !face->second.bold.empty();
    const std::string& file = hasBoldFile ? face->second.bold : face->second.regular;
    // Synthetic bold is a style set on the font handle itself, so the regular file needs a
    // separate handle for it. A face with its own bold file is not thickened again.
    const bool synthetic = bold && !hasBoldFile;
    // The key holds the file rather than the face name, so two faces naming the same file and
    // index share a font.
    const auto key = std::make_tuple(file, face->second.index, size, synthetic);
    if (auto known = impl->byFile.find(key); known != impl->byFile.end()) {
        if (known->second != NO_FONT || faceName == impl->config.defaultFace) return known->second;
        return GetDefaultFont(size, bold);
    }

    FontId id = NO_FONT;
    const std::string path = ResolvePath(file);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), size, face->second.index);
    if (font) {
        if (synthetic) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        OpenFont open;
        open.font.reset(font);
        open.metrics.ascent = TTF_FontAscent(font);
        // SDL_ttf reports the descent as negative below the baseline; FontMetrics counts it as
        // positive downwards.
        open.metrics.descent = -TTF_FontDescent(font);
        open.metrics.lineSkip = TTF_FontLineSkip(font);
        open.height = TTF_FontHeight(font);
        // The id is the position that the next push_back fills, so it must be taken before the
        // push.
        id = FontId(impl->fonts.size());
        impl->fonts.push_back(std::move(open));
    } else {
        const std::string reason = path.empty() ? "not found in the font search paths" : TTF_GetError();
        impl->ReportOnce("file:" + file,
                         "cannot open font " + file + " (" + reason + "), using the default face");
    }
    // Failures are stored too, so a missing file is not searched for on every request.
    impl->byFile[key] = id;
    if (id == NO_FONT && faceName != impl->config.defaultFace) return GetDefaultFont(size, bold);
    return id;
}

FontId FontLibrary::GetDefaultFont(int32_t size, bool bold) {
    const std::string& name = impl->config.defaultFace;
    if (!impl->config.faces.contains(name)) {
        impl->ReportOnce("default", "the font configuration has no default face");
        return NO_FONT;
    }
    return GetFont(name, size, bold);
}

bool FontLibrary::Provides(FontId font, char32_t codePoint) const {
    TTF_Font* ttf = impl->Get(font);
    return ttf && TTF_GlyphIsProvided32(ttf, Uint32(codePoint)) != 0;
}

FontMetrics FontLibrary::Metrics(FontId font) const {
    if (font < 0 || size_t(font) >= impl->fonts.size()) return {};
    return impl->fonts[size_t(font)].metrics;
}

// A missing font gives 0 and is not cached. When SDL_ttf fails to measure, the 0 is remembered
// like a real width.
int32_t FontLibrary::MeasureRun(const ShapeRequest& request, std::string_view utf8) {
    if (utf8.empty()) return 0;
    // One reused key buffer: the lookup of a remembered width allocates nothing.
    std::string& key = impl->measureKey;
    key.clear();
    const uint32_t id = uint32_t(request.font);
    // The id always takes four bytes, so it cannot run into what follows: id 258 becomes the bytes
    // 2, 1, 0, 0. Direction and script belong in the key because they can change the shaped width
    // of the same text.
    const char prefix[] = {char(id & 0xFF), char((id >> 8) & 0xFF), char((id >> 16) & 0xFF), char(id >> 24),
                           request.direction == RunDirection::RIGHT_TO_LEFT ? '<' : '>'};
    key.append(prefix, sizeof(prefix)).append(request.script).push_back('|');
    key.append(utf8);
    if (auto it = impl->widths.find(key); it != impl->widths.end()) return it->second;

    TTF_Font* font = impl->Prepare(request);
    if (!font) return 0;
    int width = 0, height = 0;
    // The text is measured from the tail of the key, which ends in NUL as the C call needs; the
    // string_view passed in may not.
    if (TTF_SizeUTF8(font, key.c_str() + (key.size() - utf8.size()), &width, &height) != 0) width = 0;
    // Clearing before the insert keeps the table at or below the limit. Widths are returned by
    // value, so nothing the caller holds is affected.
    if (impl->widths.size() >= MEASURE_CACHE_LIMIT) impl->widths.clear();
    impl->widths.emplace(key, width);
    return width;
}

CoverageMask FontLibrary::RenderRun(const ShapeRequest& request, std::string_view utf8) {
    CoverageMask mask;
    TTF_Font* font = impl->Prepare(request);
    if (!font || utf8.empty()) return mask;
    const std::string text(utf8);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return mask;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // The first surface is freed before the conversion result is checked, so a failed
        // conversion leaks nothing.
        SDL_FreeSurface(surface);
        if (!converted) return mask;
        surface = converted;
    }
    // The rasteriser grows the image past the font's height when a glyph reaches above the ascent or
    // below the descent, and past the pen's start when the first glyph reaches back; only the part
    // above and the part to the left move the origin, so estimate them from the glyph boxes.
    const OpenFont& open = impl->fonts[size_t(request.font)];
    const std::vector<char32_t> codePoints = Utf8::Decode(text);
    int32_t above = 0;
    // Example: ascent 20, height 25 and an image of 30 rows give 5 extra rows. With glyph boxes
    // from 23 above to 7 below the baseline, the overshoot is 3 at the top and 2 at the bottom, so
    // `above` is 3 and the baseline lies 23 rows down.
    const int32_t extra = surface->h - open.height;
    if (extra > 0) {
        int32_t top = 0, bottom = 0;
        for (char32_t cp : codePoints) {
            int minX, maxX, minY, maxY, advance;
            if (TTF_GlyphMetrics32(font, Uint32(cp), &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
            top = std::max(top, maxY);
            bottom = std::min(bottom, minY);
        }
        const int32_t overTop = std::max(0, top - open.metrics.ascent);
        const int32_t underBottom = std::max(0, -bottom - (open.height - open.metrics.ascent));
        if (underBottom == 0)
            above = extra;
        else if (overTop == 0)
            above = 0;
        else
            above = std::clamp(overTop, 0, extra);
    }
    int32_t left = 0;
    // Code points are in logical order, so in a right-to-left run the last one stands leftmost. A
    // left edge of -3 gives 3 columns before the pen's start; a positive edge gives 0.
    if (!codePoints.empty()) {
        const char32_t first =
            request.direction == RunDirection::RIGHT_TO_LEFT ? codePoints.back() : codePoints.front();
        int minX, maxX, minY, maxY, advance;
        if (TTF_GlyphMetrics32(font, Uint32(first), &minX, &maxX, &minY, &maxY, &advance) == 0)
            left = std::clamp(-minX, 0, surface->w);
    }

    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    mask.width = surface->w;
    mask.height = surface->h;
    mask.alpha.resize(size_t(mask.width) * size_t(mask.height));
    for (int32_t y = 0; y < mask.height; ++y) {
        // Rows are stepped by pitch, which may be larger than width times four, while the mask is
        // packed without gaps.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            size_t(y) * size_t(surface->pitch));
        uint8_t* out = mask.alpha.data() + size_t(y) * size_t(mask.width);
        for (int32_t x = 0; x < mask.width; ++x)
            out[x] = uint8_t(row[x] >> 24);
    }
    // Pixels may only be read between lock and unlock, so the copy has to be complete before the
    // surface is released.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    mask.ascent = open.metrics.ascent + above;
    mask.left = left;
    return mask;
}

void FontLibrary::ClearMeasureCache() {
    impl->widths.clear();
}

} // namespace Engine
