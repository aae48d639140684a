/*
 * Exercises the font library from configuration to glyph coverage: faces are looked up by name,
 * size and weight, and the resulting ids go on to the layouter and rasteriser. Much of it concerns
 * failure, where a bad file leads to the default face, and a library with no usable face gives
 * NO_FONT and blank pictures. Tests that need real fonts read the project's own configuration, and
 * captured log lines show how often a problem is reported.
 */
#include "TextTestSupport.h"

#include "engine/text/TextRasterizer.h"

#include <filesystem>
#include <fstream>

using namespace Engine;
using TextTest::LogCapture;

namespace {

// The project's configuration with one more face whose file is `file`.
FontConfig WithBrokenFace(const std::string& file) {
    // The real configuration is loaded first so that a working default face exists to fall back
    // on. The added face has no bold file and no scripts, and its set holds nothing else, so text
    // in that set cannot find a good face there.
    FontConfig config;
    std::string error;
    std::ifstream in(TextTest::ContentDir() + "/Fonts/fonts.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(FontConfig::Parse(json, "", config, error)) << error;
    config.faces["Broken"] = {file, "", 0, {}};
    config.fontSets["broken"] = {"Broken"};
    return config;
}

// A folder for test files that lasts as long as the object. Create it inside a running test,
// because its name is built from the current test's info, which is null outside one.
class TempFolder {
public:
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("tall-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The overload taking an error code reports a failed removal without throwing a filesystem
        // error, which would end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace

TEST(FontLibrary, MissingOrDamagedFontFallsBackToTheDefaultFaceWithOneError) {
    TempFolder temp;
    const std::string garbage = (temp.path / "garbage.ttf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // library opens the file.
    std::ofstream(garbage) << "this is not a font at all";
    // Both kinds of failure must end alike: a file that is not found and one that is found but
    // cannot be read as a font.
    for (const std::string& file : {std::string("nowhere/missing-face.ttf"), garbage}) {
        // Capture and library are new for each file, so the count of errors below covers this file
        // alone.
        LogCapture log(LogLevel::ERROR);
        FontLibrary fonts(WithBrokenFace(file));
        const FontId broken = fonts.GetFont("Broken", 30, false);
        const FontId fallback = fonts.GetDefaultFont(30, false);
        ASSERT_NE(fallback, NO_FONT);
        EXPECT_EQ(broken, fallback) << file;
        // A second request gives the same fallback id, and the count below shows that it does not
        // log the failure again.
        EXPECT_EQ(fonts.GetFont("Broken", 30, false), fallback) << "second lookup";
        const std::string shortName = std::filesystem::path(file).filename().string();
        EXPECT_EQ(log.CountContaining(shortName), 1u) << "reported once: " << file;

        // A label in the broken set still lays out and paints, in the default face.
        TextLayouter layouter(fonts);
        TextStyle style;
        style.fontSet = "broken";
        style.size = 30;
        const TextLayout layout = layouter.Layout("Still here", style);
        // Stops the test here if there are no runs, since the next line reads the first one.
        ASSERT_FALSE(layout.runs.empty());
        EXPECT_EQ(layout.runs[0].font, fallback);
        EXPECT_GT(layout.contentWidth, 0);
        const TextBitmap bitmap = TextRasterizer(fonts).Render(layout);
        EXPECT_FALSE(bitmap.Empty());
    }
}

TEST(FontLibrary, NoUsableFontGivesEmptyLayoutsNotCrashes) {
    // The only face points to a file that does not exist and is also the default, so there is
    // nothing left to fall back on.
    FontConfig config;
    config.searchPaths = {"/nonexistent"};
    config.defaultFace = "Gone";
    config.faces["Gone"] = {"gone.ttf", "", 0, {}};
    config.fontSets["default"] = {"Gone"};
    LogCapture log(LogLevel::ERROR);
    FontLibrary fonts(config);
    EXPECT_EQ(fonts.GetDefaultFont(20, false), NO_FONT);
    EXPECT_EQ(fonts.GetFont("Unknown", 20, false), NO_FONT);
    TextLayouter layouter(fonts);
    const TextLayout layout = layouter.Layout("abc", TextStyle{}, {100, 50});
    EXPECT_TRUE(layout.runs.empty());
    // Each of the three characters counts as missing, though no run is produced for them.
    EXPECT_EQ(layout.missingGlyphs, 3);
    const TextBitmap bitmap = TextRasterizer(fonts).Render(layout);
    // The picture still takes its width from the box of 100 by 50, so callers get a bitmap of the
    // expected width with every byte zero.
    EXPECT_EQ(bitmap.width, 100);
    for (uint8_t byte : bitmap.pixels)
        ASSERT_EQ(byte, 0);
    EXPECT_GE(log.lines.size(), 1u);
}

// Equal face, size and weight give the same id, and a change in size or weight gives another. This
// lets ids be compared directly to tell whether two fonts are the same.
TEST(FontLibrary, FontsAreSharedPerFileSizeAndWeight) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadConfig(TextTest::ContentDir() + "/Fonts/fonts.json"));
    const FontId regular = fonts.GetFont("DejaVuSans", 32, false);
    EXPECT_EQ(fonts.GetFont("DejaVuSans", 32, false), regular);
    EXPECT_NE(fonts.GetFont("DejaVuSans", 33, false), regular);
    EXPECT_NE(fonts.GetFont("DejaVuSans", 32, true), regular);
    // Sizes from content are clamped, never handed to the rasteriser as zero.
    EXPECT_EQ(fonts.GetFont("DejaVuSans", 0, false), fonts.GetFont("DejaVuSans", -7, false));
    EXPECT_NE(fonts.GetFont("DejaVuSans", 0, false), NO_FONT);
    // Bigger sizes have bigger metrics.
    EXPECT_GT(fonts.Metrics(fonts.GetFont("DejaVuSans", 64, false)).lineSkip,
              fonts.Metrics(regular).lineSkip);
}

TEST(FontLibrary, ResolvesNamesThroughTheSearchPathsInOrder) {
    TempFolder first, second;
    std::filesystem::create_directories(second.path / "sub");
    std::ofstream(second.path / "sub" / "a.ttf") << "x";
    std::ofstream(first.path / "b.ttf") << "x";
    std::ofstream(second.path / "b.ttf") << "x";
    FontConfig config = FontConfig::Defaults();
    config.searchPaths = {first.path.string(), second.path.string()};
    FontLibrary fonts(config);
    EXPECT_EQ(fonts.ResolvePath("sub/a.ttf"), (second.path / "sub" / "a.ttf").string());
    EXPECT_EQ(fonts.ResolvePath("b.ttf"), (first.path / "b.ttf").string());
    EXPECT_EQ(fonts.ResolvePath("none.ttf"), "");
    // This path leads to an existing file by way of the parent folder, yet it is refused because
    // the name contains a ".." component.
    EXPECT_EQ(fonts.ResolvePath("../" + first.path.filename().string() + "/b.ttf"), "");
    // An absolute name is returned unchanged, without being joined to a search path.
    EXPECT_EQ(fonts.ResolvePath((first.path / "b.ttf").string()), (first.path / "b.ttf").string());
}

TEST(FontLibrary, DamagedConfigurationKeepsTheCurrentOne) {
    TempFolder temp;
    const std::string path = (temp.path / "fonts.json").string();
    // The JSON breaks off after "faces", so the file can be read but not parsed.
    std::ofstream(path) << R"({"defaultFace": "X", "faces": )";
    FontLibrary fonts;
    LogCapture log(LogLevel::ERROR);
    EXPECT_FALSE(fonts.LoadConfig(path));
    EXPECT_FALSE(fonts.LoadConfig((temp.path / "absent.json").string()));
    // One error for the damaged file and one for the absent file.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(fonts.Config().defaultFace, FontConfig::Defaults().defaultFace);
    // The library must remain usable after failed loads, not merely keep its old settings.
    EXPECT_NE(fonts.GetDefaultFont(20, false), NO_FONT);
}

TEST(FontLibrary, ChosenFontsCoverEveryGameLanguage) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadConfig(TextTest::ContentDir() + "/Fonts/fonts.json"));
    struct Case {
        const char* face;
        std::vector<char32_t> sample;
    } cases[] = {
        {"DejaVuSans",
         {'A', 0xE9, 0xDF, 0xE3, 0xF1, 0x416, 0x44F, 0x1EA5, 0x1EDD, 0x111}},    // EN FR DE PT ES RU VI
        {"NotoSansArabicUI", {0x627, 0x644, 0x639, 0x628, 0x6CC, 0x660, 0x64E}}, // AR
        {"WenQuanYiMicroHei",
         {0x4E2D, 0x4EEC, 0x8FD9, 0x3042, 0x30AB, 0x30FC, 0xAC00, 0xD55C, 0x3002}}, // ZH JA KO
    };
    for (const Case& c : cases) {
        // A face that cannot be loaded falls back to the default, so a valid id does not prove
        // that the named face was found. The glyph checks below are what test coverage.
        const FontId font = fonts.GetFont(c.face, 24, false);
        ASSERT_NE(font, NO_FONT) << c.face;
        for (char32_t cp : c.sample)
            EXPECT_TRUE(fonts.Provides(font, cp)) << c.face << " U+" << std::hex << uint32_t(cp);
    }
}
