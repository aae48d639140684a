// The language components on labels: texts by id, fonts and sizes of the current language, and their
// refresh on a language change.
#include "localization/AutoLoadText.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "localization/Localization.h"
#include "localization/LocalizationTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Engine;

namespace {

// Runs a bare scene with no level in it: an event listener, the localization and one label that
// carries both the text and the font component. The runtime owns the objects, so the raw pointers
// are good only while it lives.
class AutoLoadText : public ::testing::Test {
protected:
    void SetUp() override {
        RuntimeConfig config;
        // TALL_CONTENT_DIR has to be set when the tests run; getenv gives null otherwise.
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        runtime = std::make_unique<Runtime>(config);
        RegisterEngineTypes(runtime->GetRegistry());
        RegisterLocalizationTypes(runtime->GetRegistry());
        runtime->CreateScene("Game");
        runtime->CreateObject("EventListener")->AddComponent<EventListener>();
        SceneObject* loc = runtime->CreateObject("Localization");
        localization = loc->AddComponent<Localization>();
        localization->languageData = runtime->GetResources().Load<LanguageData>("Data/Languages");
        // English is in place before the label exists, so the components find a language when they
        // wake.
        localization->LoadLanguage("EN", true, nullptr);
        Step();
        SceneObject* canvas = runtime->CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* o = runtime->CreateObject("PlayLabel", &canvas->GetTransform());
        o->SetActive(false); // fields first, as a scene file sets them, then it wakes
        o->AddComponent<RectTransform>();
        label = o->AddComponent<Text>();
        // A text that no language contains, so a label that was never refreshed would show up in
        // the checks.
        label->text = "authored";
        auto* text = o->AddComponent<AutoLoadLocalizationUGUI>();
        text->String_ID = "UI_TAP_TO_PLAY";
        text->UpdateText = label;
        text->isUpperCase = true;
        auto* font = o->AddComponent<AutoLoadFontUGUI>();
        font->UpdateText = label;
        font->fontSize = FONT_SIZE::MEDIUM_LARGE;
        o->SetActive(true);
        Step();
    }
    void TearDown() override { runtime.reset(); }
    // Runs two frames by default, so that the effects of a wake-up, a language change or a destroy
    // are in place before the checks.
    void Step(int n = 2) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(1.0f / 60.0f);
    }
    void Switch(const std::string& code) {
        localization->LoadLanguage(code, false, nullptr);
        Step();
    }

    std::unique_ptr<Runtime> runtime;
    Localization* localization = nullptr;
    Text* label = nullptr;
};

} // namespace

TEST_F(AutoLoadText, LabelsFollowTheLanguage) {
    struct Case {
        const char* code;
        const char* text;
        const char* fontSet;
        TextDirection direction;
    } cases[] = {
        {"EN", "TAP TO PLAY", "default", TextDirection::AUTO},
        {"AR", "انقر للعب", "Arabic", TextDirection::RIGHT_TO_LEFT},
        {"JA", "タップでスタート", "CJK", TextDirection::AUTO},
        {"EN", "TAP TO PLAY", "default", TextDirection::AUTO},
    };
    // The table ends on English again to show that the Arabic direction and the CJK font set are
    // undone, not just replaced on the way in. Arabic and Japanese have no letter case, so
    // isUpperCase leaves them as they are.
    for (const Case& c : cases) {
        Switch(c.code);
        EXPECT_EQ(label->GetText(), c.text) << c.code;
        EXPECT_EQ(label->fontSet, c.fontSet) << c.code;
        EXPECT_EQ(label->direction, c.direction) << c.code;
        EXPECT_EQ(label->fontSize, 60) << c.code; // LargeMediumFontSize of every language here
        // Asks whether the chosen fonts can draw the text, which the name of the font set alone
        // does not prove.
        EXPECT_EQ(label->GetLayout().missingGlyphs, 0) << c.code;
    }
}

TEST_F(AutoLoadText, AnUnknownIdShowsTheIdAndADestroyedLabelStopsListening) {
    auto* text = label->GetComponent<AutoLoadLocalizationUGUI>();
    // The component is already awake, so the new id shows only after the language switch below
    // refreshes it.
    text->String_ID = "NO_SUCH_TEXT";
    text->isUpperCase = false;
    Switch("FR");
    EXPECT_EQ(label->GetText(), "NO_SUCH_TEXT");
    runtime->Destroy(&label->GetSceneObject());
    // The frames let the destruction finish before the next language change goes out.
    Step();
    Switch("DE"); // nobody left to refresh; nothing may touch the destroyed label
    SUCCEED();
}

// The distance between the cases differs by script: ó drops by 0x20, ł by 1 and ё by 0x50, so one
// fixed offset would not do. The ß stays, as its usual capital form is two letters, and scripts
// without case pass through unchanged.
TEST(UpperCase, CoversTheCasedScriptsOfTheTexts) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"tap to play", "TAP TO PLAY"},
        {"réglages à côté", "RÉGLAGES À CÔTÉ"},
        {"größe", "GRÖßE"},
        {"настройки", "НАСТРОЙКИ"},
        {"ёлка", "ЁЛКА"},
        {"tiếng việt", "TIẾNG VIỆT"},
        {"łódź", "ŁÓDŹ"},
        {"انقر 123", "انقر 123"},
        {"タップ", "タップ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUpperText(c.in), c.out) << c.in;
}
