// Reading text tables: ids as they stand, the text between the bars, line breaks, first id wins,
// carriage returns and blank lines.
#include "localization/TextTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Just the first two fields count, and blanks around them are kept. In "\\n" the input holds a
// backslash and an n, which become a real line break; other backslashes stay. An empty id or an
// empty text is still a valid entry, without an error.
TEST(TextTable, LinesBecomeIdAndText) {
    struct Case {
        const char* line;
        const char* id;
        const char* text;
    } cases[] = {
        {"UI_GET|Get", "UI_GET", "Get"},
        {"UI_TWO|First\\nSecond", "UI_TWO", "First\nSecond"},
        {"UI_BARS|kept|dropped|also dropped", "UI_BARS", "kept"},
        {" UI_SPACED |  text ", " UI_SPACED ", "  text "},
        {"ui_get|lower", "ui_get", "lower"},
        {"UI_EMPTY|", "UI_EMPTY", ""},
        {"|no id", "", "no id"},
        {"UI_BACKSLASH|a\\b\\", "UI_BACKSLASH", "a\\b\\"},
        {"UI_CRLF|Windows\r", "UI_CRLF", "Windows"},
        {"UI_AR|مرحبا", "UI_AR", "مرحبا"},
    };
    for (const auto& c : cases) {
        TextTableResult r = ParseTextTable(c.line);
        // Stops the test unless there is exactly one entry, since begin() on an empty table must
        // not be read.
        ASSERT_EQ(r.table.size(), 1u) << c.line;
        EXPECT_EQ(r.table.begin()->first, c.id) << c.line;
        EXPECT_EQ(r.table.begin()->second, c.text) << c.line;
        EXPECT_TRUE(r.errors.empty()) << c.line;
    }
}

// Three lines give two entries: the second line for A is dropped and does not replace "first".
TEST(TextTable, TheFirstLineOfAnIdWins) {
    TextTableResult r = ParseTextTable("A|first\nB|b\nA|second\n");
    EXPECT_EQ(r.table.at("A"), "first");
    EXPECT_EQ(r.table.size(), 2u);
}

TEST(TextTable, BlankLinesAreSkippedAndCrLfFilesReadLikeLfFiles) {
    TextTableResult lf = ParseTextTable("A|one\n\n   \n\t\nB|two");
    // The byte-order mark is a literal of its own because the A after it would otherwise be read
    // as a further hex digit of \xBF.
    TextTableResult crlf = ParseTextTable("\xEF\xBB\xBF"
                                          "A|one\r\n\r\n   \r\nB|two\r\n");
    EXPECT_EQ(lf.table, crlf.table);
    EXPECT_EQ(lf.table.at("A"), "one");
    EXPECT_EQ(crlf.table.at("B"), "two");
    // Counts the lines that hold something: of the four here, the two blank ones are left out.
    EXPECT_EQ(crlf.contentLines, 2);
    EXPECT_TRUE(crlf.table.count("A")) << "a byte-order mark is not part of the first id";
}

// A bad line does not end the reading, so B after it is still found.
TEST(TextTable, ALineWithoutABarIsReportedAndSkipped) {
    TextTableResult r = ParseTextTable("A|one\nJUST_AN_ID\nB|two");
    EXPECT_EQ(r.table.size(), 2u);
    ASSERT_EQ(r.errors.size(), 1u);
    // rfind with position 0 tests for a prefix: the message has to begin with the faulty line
    // itself, followed by a dash and the reason, whose words are left open.
    EXPECT_EQ(r.errors[0].rfind("JUST_AN_ID - ", 0), 0u) << r.errors[0];
}

TEST(TextTable, NothingButBlanksHasNoContent) {
    // The empty string has no line at all, the others have lines of nothing but blanks; all of
    // them must come out the same.
    for (const char* text : {"", "\n", " \r\n\t\n"}) {
        TextTableResult r = ParseTextTable(text);
        EXPECT_TRUE(r.table.empty());
        EXPECT_EQ(r.contentLines, 0);
    }
}

// The packaged tables must all read cleanly, with the same ids as English.
TEST(TextTable, PackagedTablesReadWithoutErrors) {
    const char* dir = std::getenv("TALL_CONTENT_DIR");
    ASSERT_NE(dir, nullptr);
    // A file that cannot be opened is parsed as empty text, so it shows up below as a table that
    // lacks the English ids.
    auto read = [&](const std::string& code) {
        std::ifstream file(std::string(dir) + "/Localizations/" + code + ".txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return ParseTextTable(text.str());
    };
    TextTableResult en = read("EN");
    ASSERT_FALSE(en.table.empty());
    for (const char* code : {"AR", "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES", "VI"}) {
        TextTableResult t = read(code);
        EXPECT_TRUE(t.errors.empty()) << code << ": " << (t.errors.empty() ? "" : t.errors[0]);
        for (const auto& [id, text] : en.table)
            EXPECT_TRUE(t.table.count(id)) << code << " lacks " << id;
    }
}
