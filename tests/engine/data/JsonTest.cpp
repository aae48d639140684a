#include "engine/data/Json.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Campaign {
    std::string name;
    int32_t cellSize = 0;
    std::string appId;
};
ENGINE_JSON_RECORD(Campaign, name, cellSize, appId)

// Missing keys read as the defaults, as the backend's optional fields do.
struct Promo {
    std::string link = "none";
    int32_t count = 3;
};
ENGINE_JSON_RECORD_WITH_DEFAULT(Promo, link, count)

} // namespace

TEST(Json, ObjectsKeepDeclarationAndInsertionOrder) {
    EXPECT_EQ(DumpRecord(Campaign{"Run", 256, "42"}), R"({"name":"Run","cellSize":256,"appId":"42"})");
    Result<Json> parsed = ParseJson(R"({"z":1,"a":{"y":true,"b":null},"m":[3,"x"]})");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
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
    std::string deep = std::string(JSON_MAX_DEPTH + 1, '[') + std::string(JSON_MAX_DEPTH + 1, ']');
    Result<Json> parsed = ParseJson(deep);
    ASSERT_FALSE(parsed.Ok());
    EXPECT_NE(parsed.Error().find("deeper than"), std::string::npos) << parsed.Error();

    std::string limit = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(ParseJson(limit).Ok());
    // Brackets inside strings are text, not nesting; an escaped quote does not end the string.
    std::string inString = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    EXPECT_TRUE(ParseJson(inString).Ok());
}

TEST(Json, RecordsReadWithErrorsForWrongShapes) {
    Result<Campaign> good = ParseRecord<Campaign>(R"({"appId":"7","name":"Surf","cellSize":128})");
    ASSERT_TRUE(good.Ok()) << good.Error();
    EXPECT_EQ(good.Value().name, "Surf");
    EXPECT_EQ(good.Value().cellSize, 128);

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
    EXPECT_FALSE(ParseRecord<Promo>(R"({"count":"nine"})").Ok());
    EXPECT_FALSE(ParseRecord<Promo>("[1]").Ok());
}

TEST(Json, ValueOrFallsBackOnMissingOrMistypedFields) {
    Json config = ParseJson(R"({"rateLevel":5,"ratio":0.5,"link":"x","flag":true,"list":[1]})").Value();
    EXPECT_EQ(JsonValueOr<int32_t>(config, "rateLevel", 0), 5);
    EXPECT_EQ(JsonValueOr<int32_t>(config, "missing", 9), 9);
    EXPECT_EQ(JsonValueOr<std::string>(config, "rateLevel", "d"), "d");
    EXPECT_EQ(JsonValueOr<int32_t>(config, "link", 3), 3);
    EXPECT_EQ(JsonValueOr<bool>(config, "flag", false), true);
    EXPECT_FLOAT_EQ(JsonValueOr<float>(config, "ratio", 0.0f), 0.5f);
    EXPECT_EQ(JsonValueOr<int32_t>(config["list"], "rateLevel", 1), 1);
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    Json value = {{"name", std::string("ok\xff")}};
    EXPECT_EQ(DumpJson(value), "{\"name\":\"ok\xEF\xBF\xBD\"}");
}
