/*
 * Parses whole command lines and compares the filled options, or the exact error text, with what
 * is expected. A small table of app flags is passed in beside the engine's own, and between them
 * its three rows cover a choice, a plain switch and a number that depends on another flag.
 * ParseWords turns a word list into argc and argv for the parse tests, while the usage test hands
 * the same table to Usage directly.
 */
#include "engine/app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <array>

using namespace Engine;

namespace {

// The third field is what the help shows for the value, and for a CHOICE it also lists the
// accepted words, split at the bar. The optional last field names a flag that has to be present
// too: --levels without --autoplay is an error.
constexpr std::array APP_FLAGS = {
    FlagSpec{"--bot", FlagValue::CHOICE, "steer|press", "a finger"},
    FlagSpec{"--autoplay", FlagValue::NONE, "", "play the levels"},
    FlagSpec{"--levels", FlagValue::NUMBER, "N", "the first N", "--autoplay"},
};

struct Parsed {
    bool ok;
    std::string error;
    LaunchOptions options;
};

// The words are taken by value because argv needs writable char pointers, and those point into
// this copy during the call. With a null positional a bare word is an error; with a name such as
// SCENE it is collected.
Parsed ParseWords(std::vector<std::string> words, const char* positional = nullptr) {
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (std::string& w : words)
        argv.push_back(w.data());
    Parsed p;
    p.ok = LaunchOptions::Parse(int(argv.size()), argv.data(), p.options, p.error, APP_FLAGS, positional);
    return p;
}

} // namespace

TEST(LaunchOptions, GoodCommandLinesFillTheOptions) {
    // The seed is 2^32 - 1, the largest accepted. The table of bad lines holds the next number up.
    Parsed p = ParseWords({"--headless", "--frames", "90", "--seed", "4294967295", "--data-dir", "d",
                           "--content-dir", "c", "--bot", "press", "--autoplay", "--levels", "3"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 90u);
    EXPECT_EQ(p.options.seed, 4294967295u);
    EXPECT_TRUE(p.options.seedGiven);
    EXPECT_EQ(p.options.dataDir, "d");
    EXPECT_EQ(p.options.contentDir, "c");
    EXPECT_EQ(p.options.GetValue("--bot"), "press");
    EXPECT_TRUE(p.options.HasFlag("--autoplay"));
    EXPECT_EQ(p.options.GetValue("--levels"), "3");
    EXPECT_FALSE(p.options.HasFlag("--headless")); // the engine's flags are fields, not extras

    EXPECT_TRUE(ParseWords({"--help", "--levels", "2"}).options.help); // help wins over what is missing
    EXPECT_TRUE(ParseWords({"-h"}).options.help);
    EXPECT_TRUE(ParseWords({"--version"}).options.version);
    Parsed window = ParseWords({"--window", "1280x720"});
    ASSERT_TRUE(window.ok) << window.error;
    EXPECT_EQ(window.options.windowWidth, 1280);
    EXPECT_EQ(window.options.windowHeight, 720);
    EXPECT_EQ(ParseWords({"--frames", "1"}).options.windowWidth, 0); // the window's own size
    Parsed words = ParseWords({"Scenes/A", "--frames", "1"}, "SCENE");
    ASSERT_TRUE(words.ok) << words.error;
    EXPECT_EQ(words.options.positional, std::vector<std::string>{"Scenes/A"});
}

TEST(LaunchOptions, BadCommandLinesFailWithAMessageNamingTheFault) {
    // Messages are compared whole, so a change of wording in the parser has to be repeated here. A
    // close misspelling gets a suggestion and a distant one doesn't. The word after --data-dir
    // isn't taken as its value when it is itself a flag, yet -1 after --frames is taken and then
    // refused as a number.
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--frame", "10", "--headless"}, "unknown flag '--frame' (did you mean --frames?)"},
        {{"--zzzzzz"}, "unknown flag '--zzzzzz'"},
        {{"--headless", "stray"}, "unexpected word 'stray'"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--frames", "ten"}, "--frames takes a whole number, not 'ten'"},
        {{"--frames", "-1"}, "--frames takes a whole number, not '-1'"},
        {{"--seed", "4294967296"}, "--seed takes a whole number below 2^32, not '4294967296'"},
        {{"--data-dir", ""}, "--data-dir needs a non-empty value, not ''"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value (DIR)"},
        {{"--bot", "fly"}, "--bot takes steer|press, not 'fly'"},
        {{"--bot", "steer|press"}, "--bot takes steer|press, not 'steer|press'"},
        {{"--levels", "2"}, "--levels only works with --autoplay"},
        {{"--headless", "--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--headless", "--screenshot", "a.png"},
         "--screenshot needs a window; it cannot be used with --headless"},
        {{"--headless", "--window", "800x600"}, "--window needs a window; it cannot be used with --headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Parsed p = ParseWords(c.words);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.error, c.message);
    }
}

// Both limits are inclusive: 64 and 8192 pass, 63 and 8193 fail. The last bad size has a side too
// large for 64 bits, which must be refused and not wrap round into range. Every kind of mistake
// gives the same message.
TEST(LaunchOptions, AWindowSizeIsTwoSidesInRange) {
    for (const char* bad : {"1280", "1280x", "x720", "1280x720x2", "1280X720", "-1280x720", "1280 x 720",
                            "63x720", "1280x8193", "0x0", "99999999999999999999x1"}) {
        SCOPED_TRACE(bad);
        Parsed p = ParseWords({"--window", bad});
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.error, std::string("--window takes WIDTHxHEIGHT in pixels, each from 64 to 8192 (such as "
                                       "1280x720), not '") +
                               bad + "'");
    }
    for (const char* good : {"64x64", "8192x8192", "720x1280"})
        EXPECT_TRUE(ParseWords({"--window", good}).ok) << good;
}

TEST(LaunchOptions, UsageListsEveryFlagOfBothTables) {
    std::string usage = LaunchOptions::Usage("prog", APP_FLAGS, "SCENE");
    EXPECT_EQ(usage.rfind("usage: prog [options] SCENE\n", 0), 0u) << usage;
    // Both entries of the braced list need the same type for auto to work, hence the explicit span
    // around the array.
    for (auto table : {LaunchOptions::EngineFlags(), std::span<const FlagSpec>(APP_FLAGS)})
        for (const FlagSpec& f : table)
            EXPECT_NE(usage.find(std::string("  ") + f.name + " "), std::string::npos) << f.name;
    EXPECT_NE(usage.find("--levels N"), std::string::npos);
    // The part in brackets isn't in the help text of the table; Usage adds it from the flag's last
    // field.
    EXPECT_NE(usage.find("the first N (with --autoplay)"), std::string::npos);
}
