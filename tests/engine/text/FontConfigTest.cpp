/*
 * Feeds JSON text to the font configuration parser and checks the resulting fields, the error
 * messages and the rule for acceptable font file names. Parsing reports success by its return
 * value and fills either the configuration or the error string. No font file is opened here, so
 * the names in the JSON need not exist.
 */
#include "engine/text/FontConfig.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(FontConfig, ParsesFacesSetsAndSearchPaths) {
    const char* json = R"({
        "searchPaths": ["/abs/fonts", "local"],
        "defaultFace": "Sans",
        "faces": {
            "Sans": {"regular": "sans/Sans.ttf", "bold": "sans/Sans-Bold.ttf"},
            "Cjk": {"regular": "cjk/Cjk.ttc", "index": 1, "scripts": ["Hani", "Hang"]}
        },
        "fontSets": {"Asian": ["Cjk", "Sans"]}
    })";
    FontConfig config;
    std::string error;
    ASSERT_TRUE(FontConfig::Parse(json, "/content/Fonts", config, error)) << error;
    // An absolute search path stays as written, while a relative one is joined to the folder
    // passed to Parse: "local" becomes "/content/Fonts/local".
    EXPECT_EQ(config.searchPaths, (std::vector<std::string>{"/abs/fonts", "/content/Fonts/local"}));
    EXPECT_EQ(config.defaultFace, "Sans");
    EXPECT_EQ(config.faces.at("Sans").bold, "sans/Sans-Bold.ttf");
    EXPECT_EQ(config.faces.at("Cjk").index, 1);
    EXPECT_EQ(config.faces.at("Cjk").scripts, (std::vector<std::string>{"Hani", "Hang"}));
    EXPECT_EQ(config.fontSets.at("Asian"), (std::vector<std::string>{"Cjk", "Sans"}));
    // Without a "default" set, the default face alone is the default set.
    EXPECT_EQ(config.fontSets.at("default"), (std::vector<std::string>{"Sans"}));
}

TEST(FontConfig, RejectsDamagedConfigurationWithTheFieldNamed) {
    // A valid faces block, spliced into cases that test another field, so that the field under
    // test is the only thing wrong.
    const std::string face = R"("faces": {"A": {"regular": "a.ttf"}})";
    struct Case {
        std::string json;
        const char* mentions;
    } cases[] = {
        {"{not json", "JSON"},
        {"[]", "object"},
        {R"({"defaultFace": "A"})", "faces"},
        {"{" + face + "}", "defaultFace"},
        {R"({"defaultFace": "B", )" + face + "}", "B"},
        {R"({"defaultFace": "A", "faces": {"A": {}}})", "faces.A.regular"},
        {R"({"defaultFace": "A", "faces": {"A": {"regular": 5}}})", "faces.A.regular"},
        {R"({"defaultFace": "A", "faces": {"A": {"regular": "../../etc/a.ttf"}}})", "not an allowed"},
        {R"({"defaultFace": "A", "faces": {"A": {"regular": "a.ttf", "index": -1}}})", "index"},
        {R"({"defaultFace": "A", "faces": {"A": {"regular": "a.ttf", "scripts": ["Arabic"]}}})", "scripts"},
        {R"({"defaultFace": "A", "searchPaths": "x", )" + face + "}", "searchPaths"},
        {R"({"defaultFace": "A", "fontSets": {"s": ["Missing"]}, )" + face + "}", "fontSets.s"},
        {R"({"defaultFace": "A", "fontSets": {"s": []}, )" + face + "}", "fontSets.s"},
    };
    for (const Case& c : cases) {
        // Begins with the defaults rather than an empty configuration, so the last check can tell
        // that a failed parse left the output alone.
        FontConfig config = FontConfig::Defaults();
        std::string error;
        EXPECT_FALSE(FontConfig::Parse(c.json, "", config, error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " gave: " << error;
        EXPECT_EQ(config.defaultFace, FontConfig::Defaults().defaultFace) << "output changed on failure";
    }
}

// A name is refused when ".." stands as a whole path component, not when two dots merely occur in
// it: "a..b.ttf" passes and "fonts/.." does not. Absolute names are allowed, empty ones are not.
TEST(FontConfig, FileNamesCannotClimbOutOfTheSearchPaths) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"dejavu/DejaVuSans.ttf", true},
        {"/usr/share/fonts/a.ttf", true},
        {"a..b.ttf", true},
        {"../a.ttf", false},
        {"fonts/../../a.ttf", false},
        {"fonts/..", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeFontFileName(c.name), c.safe) << c.name;
    // The explicit length keeps the zero byte inside the view; built from the bare literal, the
    // view would end after "a" and test a different name.
    EXPECT_FALSE(IsSafeFontFileName(std::string_view("a\0b.ttf", 7)));
}
