// The packaged text tables: every language has every text, every id the screens name exists, and the
// language's own font set draws every character of its texts.
#include "engine/core/EngineTypes.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/LanguageData.h"
#include "localization/LocalizationTypes.h"
#include "localization/TextTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// TALL_CONTENT_DIR must be set for these tests, as a path cannot be built from the null that
// getenv returns otherwise.
fs::path Content() {
    return std::getenv("TALL_CONTENT_DIR");
}

std::string Read(const fs::path& p) {
    // Binary mode hands the bytes to the parser unchanged, line ends included. A file that cannot
    // be opened gives an empty string, which later shows as missing ids.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TextTable Table(const std::string& code) {
    TextTableResult r = ParseTextTable(Read(Content() / "Localizations" / (code + ".txt")));
    // EXPECT and not ASSERT, because ASSERT can only leave a function that returns void. After an
    // error the lines that could be read are still returned and compared.
    EXPECT_TRUE(r.errors.empty()) << code << ": " << (r.errors.empty() ? "" : r.errors.front());
    return r.table;
}

const char* CODES[] = {"EN", "AR", "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES", "VI"};

} // namespace

// Compares ids in both directions: the first inner loop finds missing ones, the second finds
// extras. English is in CODES too, so its own texts are also checked for blanks.
TEST(PackagedTexts, EveryLanguageHasExactlyTheEnglishIdsWithText) {
    TextTable en = Table("EN");
    // An empty English table would let the loop over its ids pass without checking anything.
    ASSERT_FALSE(en.empty());
    for (const char* code : CODES) {
        SCOPED_TRACE(code);
        TextTable t = Table(code);
        for (const auto& [id, text] : en) {
            auto it = t.find(id);
            if (it == t.end()) {
                ADD_FAILURE() << "missing " << id;
                continue;
            }
            EXPECT_FALSE(it->second.find_first_not_of(" \t") == std::string::npos) << id << " is blank";
            // Placeholders survive translation.
            for (const char* ph : {"{0}", "{1}"})
                EXPECT_EQ(text.find(ph) == std::string::npos, it->second.find(ph) == std::string::npos) << id;
        }
        for (const auto& [id, text] : t)
            EXPECT_TRUE(en.count(id)) << "extra " << id;
    }
}

TEST(PackagedTexts, EveryTextIdTheScreensNameIsInTheTables) {
    TextTable en = Table("EN");
    // Finds the ids by pattern in the raw JSON, at whatever depth they stand. At least one
    // character is needed between the quotes, so an empty String_ID is passed over.
    std::regex ref(R"re("String_ID"\s*:\s*"([^"]+)")re");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Content() / "UI")) {
        if (entry.path().extension() != ".json") continue;
        std::string text = Read(entry.path());
        // The iterator keeps references into text and ref, so both must be named objects that
        // outlive the loop.
        for (std::sregex_iterator it(text.begin(), text.end(), ref), end; it != end; ++it) {
            ++found;
            EXPECT_TRUE(en.count((*it)[1].str())) << entry.path().filename() << ": " << (*it)[1].str();
        }
    }
    // Guards against a pass with nothing checked, for example after the key is renamed.
    EXPECT_GT(found, 0);
}

TEST(PackagedTexts, EachLanguagesFontsDrawEveryCharacterOfItsTexts) {
    Engine::RuntimeConfig config;
    config.contentDir = Content().string();
    Engine::Runtime rt(config);
    Engine::RegisterEngineTypes(rt.GetRegistry());
    RegisterLocalizationTypes(rt.GetRegistry());
    auto data = rt.GetResources().Load<LanguageData>("Data/Languages");
    ASSERT_TRUE(data);
    rt.CreateScene("Texts");
    Engine::SceneObject* o = rt.CreateObject("Label");
    o->AddComponent<Engine::RectTransform>()->sizeDelta = {4000, 400};
    auto* label = o->AddComponent<Engine::Text>();
    // Rich text is off so that each character is laid out as it stands and none is taken as part
    // of a tag.
    label->richText = false;
    for (const LanguageInfo& info : data->infos) {
        SCOPED_TRACE(info.Name);
        // Picks the set by the language's own entry: its bundlePath if it has fonts of its own,
        // else the regular font. A character that only another language's set can draw therefore
        // counts as missing.
        label->fontSet = info.HasOwnFonts() ? info.bundlePath : info.RegularFont;
        for (const auto& [id, text] : Table(info.Name)) {
            label->SetText(text);
            EXPECT_EQ(label->GetLayout().missingGlyphs, 0) << id << ": " << text;
        }
    }
}
