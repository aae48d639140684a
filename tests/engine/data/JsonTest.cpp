/*
 * Pins the JSON layer: parsing, records, lenient field access, dumping, and a quick reader for
 * plain texts. ParseJson puts faults into its Result and refuses deep nesting. ParsePlainJson
 * handles a subset and returns false for the rest, so its false does not mean that the text is
 * invalid. The tests hold its documents against those of Json::parse, in values, kinds of number
 * and key order.
 */
#include "engine/data/Json.h"
#include "engine/data/File.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

using namespace Engine;

namespace {

struct Campaign {
    std::string name;
    int32_t cellSize = 0;
    std::string appId;
};
// All three keys are required with this macro: a text without cellSize is an error, as the record
// test shows.
ENGINE_JSON_RECORD(Campaign, name, cellSize, appId)

// Missing keys read as the defaults, as the backend's optional fields do.
struct Promo {
    // The defaults differ from an empty string and 0, so a filled-in default can be told from a
    // field that was merely cleared.
    std::string link = "none";
    int32_t count = 3;
};
ENGINE_JSON_RECORD_WITH_DEFAULT(Promo, link, count)

} // namespace

TEST(Json, ObjectsKeepDeclarationAndInsertionOrder) {
    EXPECT_EQ(DumpRecord(Campaign{"Run", 256, "42"}), R"({"name":"Run","cellSize":256,"appId":"42"})");
    Result<Json> parsed = ParseJson(R"({"z":1,"a":{"y":true,"b":null},"m":[3,"x"]})");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
    // "z" stays before "a": the document keeps insertion order instead of sorting its keys.
    EXPECT_EQ(DumpJson(parsed.Value()), R"({"z":1,"a":{"y":true,"b":null},"m":[3,"x"]})");
}

TEST(Json, BadTextGivesAMessageInsteadOfThrowing) {
    const char* cases[] = {"", "{", R"({"a":1} trailing)", "[1,]", "{'a':1}", "nul", "\"\\u12\"", "[1 2]"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Result<Json> parsed = ParseJson(text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.Error().find("parse error"), std::string::npos) << parsed.Error();
    }
}

TEST(Json, DeepNestingIsRefusedBeforeParsing) {
    // The brackets balance, so depth is the sole reason to refuse this text: one level over the
    // limit fails, and the limit itself passes below.
    std::string deep = std::string(JSON_MAX_DEPTH + 1, '[') + std::string(JSON_MAX_DEPTH + 1, ']');
    Result<Json> parsed = ParseJson(deep);
    ASSERT_FALSE(parsed.Ok());
    EXPECT_NE(parsed.Error().find("deeper than"), std::string::npos) << parsed.Error();

    std::string limit = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(ParseJson(limit).Ok());
    // Brackets inside strings are text, not nesting; an escaped quote does not end the string.
    std::string inString = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    // If the scan took the escaped quote for the end of the string, the 1000 braces after it would
    // count as open levels.
    EXPECT_TRUE(ParseJson(inString).Ok());
}

TEST(Json, RecordsReadWithErrorsForWrongShapes) {
    Result<Campaign> good = ParseRecord<Campaign>(R"({"appId":"7","name":"Surf","cellSize":128})");
    ASSERT_TRUE(good.Ok()) << good.Error();
    EXPECT_EQ(good.Value().name, "Surf");
    EXPECT_EQ(good.Value().cellSize, 128);

    // In turn: a missing key, a number where text belongs, an array instead of an object, and text
    // that does not parse.
    for (const char* bad :
         {R"({"name":"Surf","appId":"7"})", R"({"name":5,"cellSize":1,"appId":""})", "[]", "{"}) {
        SCOPED_TRACE(bad);
        Result<Campaign> parsed = ParseRecord<Campaign>(bad);
        EXPECT_FALSE(parsed.Ok());
        EXPECT_FALSE(parsed.Error().empty());
    }
}

TEST(Json, RecordsWithDefaultsFillMissingFieldsButRejectWrongTypes) {
    Result<Promo> partial = ParseRecord<Promo>(R"({"count":9})");
    ASSERT_TRUE(partial.Ok()) << partial.Error();
    EXPECT_EQ(partial.Value().link, "none");
    EXPECT_EQ(partial.Value().count, 9);
    // A default stands in for an absent key; a key that is there with the wrong type is still an
    // error.
    EXPECT_FALSE(ParseRecord<Promo>(R"({"count":"nine"})").Ok());
    EXPECT_FALSE(ParseRecord<Promo>("[1]").Ok());
}

TEST(Json, ValueOrFallsBackOnMissingOrMistypedFields) {
    Json config = ParseJson(R"({"rateLevel":5,"ratio":0.5,"link":"x","flag":true,"list":[1]})").Value();
    EXPECT_EQ(JsonValueOr<int32_t>(config, "rateLevel", 0), 5);
    EXPECT_EQ(JsonValueOr<int32_t>(config, "missing", 9), 9);
    // There is no conversion: the number 5 does not become the text "5".
    EXPECT_EQ(JsonValueOr<std::string>(config, "rateLevel", "d"), "d");
    EXPECT_EQ(JsonValueOr<int32_t>(config, "link", 3), 3);
    EXPECT_EQ(JsonValueOr<bool>(config, "flag", false), true);
    EXPECT_FLOAT_EQ(JsonValueOr<float>(config, "ratio", 0.0f), 0.5f);
    // An array has no keys, so the lookup gives the fallback instead of throwing.
    EXPECT_EQ(JsonValueOr<int32_t>(config["list"], "rateLevel", 1), 1);
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // The byte ff occurs in no valid UTF-8; it comes out as U+FFFD, the bytes EF BF BD.
    Json value = {{"name", std::string("ok\xff")}};
    EXPECT_EQ(DumpJson(value), "{\"name\":\"ok\xEF\xBF\xBD\"}");
}

namespace {

// Equal documents with equal kinds of number: == alone takes 1 and 1u (and 1.0) for the same.
bool SameDocument(const Json& a, const Json& b) {
    // type() tells signed, unsigned and floating numbers apart, so past this line both sides are
    // of the same kind.
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameDocument(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Both objects are walked in step, so key order counts too; the equal sizes keep ib from
        // running past its end.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameDocument(ia.value(), ib.value())) return false;
        return true;
    }
    // Comparing the bits tells -0.0 from 0.0, which == takes as equal.
    if (a.is_number_float())
        return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
    return a == b;
}

} // namespace

// The quick reader must give exactly the general parser's document, or step aside.
TEST(Json, PlainReaderAgreesWithTheGeneralParserOrStepsAside) {
    struct Case {
        const char* text;
        bool plain; // read by the quick reader
    };
    const Case cases[] = {
        {R"({"z":1,"a":{"y":true,"b":null},"m":[3,"x",false]})", true},
        {" \t\r\n[ ]\n", true},
        {"{}", true},
        {R"({"k":1,"k":{"a":2},"j":0})", true}, // a repeated key keeps its place, takes the later value
        {"[0,-0,7,-7,123456789012345678,-123456789012345678]", true},
        {"[1234567890123456789,18446744073709551615,18446744073709551616,-9223372036854775809]", false},
        {"[0.1,-2.5e-3,1E10,3.0,1e-400,0.30000000000000004]", true},
        {"1e999", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[-]", false},
        {"[+1]", false},
        {R"(["a\"b"])", false},
        {"[\"caf\xc3\xa9\"]", false},
        {"\xef\xbb\xbf{}", false},
        {"", false},
        {"[1,]", false},
        {"[1 2]", false},
        {R"({"a":1} x)", false},
        {"tru", false},
        {"[truex]", false},
        {R"({"a" 1})", false},
        {"\"\x01\"", false},
    };
    // Some rows marked false are valid JSON: an escaped quote, non-ASCII text, a leading byte
    // order mark, a 19-digit integer. The quick reader declines them, and ParseJson must still
    // accept them with the general parser's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json quick;
        bool plain = ParsePlainJson(c.text, quick);
        EXPECT_EQ(plain, c.plain);
        // The last argument turns exceptions off: bad text gives a discarded value, which is
        // tested below.
        Json general = Json::parse(c.text, nullptr, false);
        if (plain) {
            EXPECT_TRUE(SameDocument(quick, general)) << DumpJson(quick) << " vs " << DumpJson(general);
        }
        Result<Json> parsed = ParseJson(c.text);
        EXPECT_EQ(parsed.Ok(), !general.is_discarded());
        if (parsed.Ok()) {
            EXPECT_TRUE(SameDocument(parsed.Value(), general));
        }
    }
}

TEST(Json, PlainReaderGivesTheGeneralParsersDocumentForEveryContentFile) {
    size_t read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TALL_TEST_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        Result<std::string> text = ReadFile(entry.path().string());
        ASSERT_TRUE(text.Ok()) << entry.path();
        SCOPED_TRACE(entry.path().string());
        Json quick;
        // A file that the quick reader declines is no failure; it is left out of the count.
        if (!ParsePlainJson(text.Value(), quick)) continue;
        ++read;
        EXPECT_TRUE(SameDocument(quick, Json::parse(text.Value())));
    }
    // Without this the test would pass with nothing compared, if the folder held no JSON or the
    // quick reader declined all of it.
    EXPECT_GT(read, 0u);
}
