// Choosing and switching languages: stored choice, device language, fall-backs, own font sets, the
// language-changed event, and right-to-left texts.
#include "support/engine/RuntimeFixture.h"

#include "engine/core/Settings.h"
#include "events/EventListener.h"
#include "events/EventTypes.h"
#include "localization/Localization.h"
#include "localization/LocalizationTypes.h"
#include "localization/SystemLanguage.h"

#include <cstdlib>
#include <optional>

using TestSupport::LogCapture;
using TestSupport::RuntimeFixture;

namespace {

// Sets LANG for one test and puts the old value back.
class ScopedLang {
public:
    explicit ScopedLang(const char* value) {
        // The old value is copied into a string before LANG is touched, because a later setenv or
        // unsetenv may invalidate the pointer that getenv returned. When LANG was not set, saved
        // stays empty and the destructor removes the variable again.
        if (const char* old = std::getenv("LANG")) saved = old;
        // A null value means a device without any LANG, which is a different case from an empty
        // string.
        if (value)
            setenv("LANG", value, 1);
        else
            unsetenv("LANG");
    }
    ~ScopedLang() {
        if (saved)
            setenv("LANG", saved->c_str(), 1);
        else
            unsetenv("LANG");
    }

private:
    std::optional<std::string> saved;
};

// Gives each test a small content folder with six languages, each set up to take a different path
// through Localization. Tests call Start() for a loaded scene with a language chosen, then switch
// with LoadLanguage.
class LocalizationScene : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Both registrations must come before LoadScene, since the scene file names its components
        // by type.
        RegisterLocalizationTypes(rt().GetRegistry());
        RegisterEventTypes(rt().GetRegistry());
        // A bundlePath names a font set in fonts.json below. JA and AR point to sets whose files
        // exist, KO to one that cannot load, and EN, FR and DE stay on the default set.
        WriteContent("Data/Languages.json", R"({"type": "LanguageData", "infos": [
            {"Name": "EN", "RegularFont": "default"},
            {"Name": "FR", "RegularFont": "default"},
            {"Name": "JA", "bundlePath": "CJK"},
            {"Name": "KO", "bundlePath": "Missing"},
            {"Name": "AR", "bundlePath": "Arabic", "rightToLeft": true},
            {"Name": "DE", "RegularFont": "default"}]})");
        // The face Gone refers to a file that is not written below, which makes the set Missing
        // fail although its second face, Plain, is there.
        WriteContent("Fonts/fonts.json", R"({"searchPaths": ["files"], "defaultFace": "Plain",
            "faces": {"Plain": {"regular": "plain.ttf"}, "Kanji": {"regular": "kanji.ttf"},
                      "Gone": {"regular": "not-installed.ttf"}},
            "fontSets": {"default": ["Plain"], "CJK": ["Kanji", "Plain"], "Missing": ["Gone", "Plain"],
                         "Arabic": ["Plain"]}})");
        WriteContent("Fonts/files/plain.ttf", "font");
        WriteContent("Fonts/files/kanji.ttf", "font");
        WriteContent("Localizations/EN.txt", "UI_GET|Get\nUI_PLAY|Play\n");
        // Windows line ends, so a reader that keeps the carriage return would give "Jouer\r"
        // instead of "Jouer".
        WriteContent("Localizations/FR.txt", "UI_GET|Obtenir\r\nUI_PLAY|Jouer\r\n");
        WriteContent("Localizations/JA.txt", "UI_GET|ゲット\n");
        WriteContent("Localizations/KO.txt", "UI_GET|받기\n");
        WriteContent("Localizations/AR.txt", "UI_GET|احصل\n");
        // The file exists but has only blank lines, so it counts as a table without content rather
        // than as a missing file.
        WriteContent("Localizations/DE.txt", "\n  \n");
    }
    // Loads the scene without choosing a language yet. The EventListener is there so that tests
    // can subscribe to the language-changed event.
    Localization* LoadScene() {
        WriteContent("Scenes/Game.json", R"({"objects": [
            {"name": "Localization", "components": [{"type": "Localization", "languageData": "Data/Languages"}]},
            {"name": "Events", "components": [{"type": "EventListener"}]}]})");
        rt().LoadSceneNow("Game");
        return Localization::Instance();
    }
    // Initialises and lets the loading routine finish.
    Localization* Start() {
        Localization* l = LoadScene();
        Localization::Initialize();
        Step();
        return l;
    }
    std::string Stored() { return rt().GetSettings().GetString(Localization::SAVE_LANG); }
};

} // namespace

// Territory, encoding and modifier after the language part do not matter, nor does its case. The
// whole language part has to match: "arn_CL" gives EN, where a comparison of just the first two
// letters would give AR. Whatever is not in the list ends as EN.
TEST(SystemLanguage, LocalesMapToTheGamesLanguages) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"ar_EG.UTF-8", "AR"},
                 {"zh_CN.UTF-8", "ZH"},
                 {"zh_TW", "ZH"},
                 {"zh_HK.Big5", "ZH"},
                 {"fr_CA", "FR"},
                 {"de_DE@euro", "DE"},
                 {"ja_JP", "JA"},
                 {"ko_KR.EUC-KR", "KO"},
                 {"pt_BR.UTF-8", "PT"},
                 {"ru", "RU"},
                 {"es_MX", "ES"},
                 {"vi_VN", "VI"},
                 {"it_IT.UTF-8", "EN"},
                 {"en_GB", "EN"},
                 {"C", "EN"},
                 {"POSIX", "EN"},
                 {"", "EN"},
                 {"FR_fr", "FR"},
                 {"arn_CL", "EN"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageCodeForLocale(c.locale), c.code) << c.locale;
}

// Checks the sizes of a default-constructed LanguageInfo, which also apply to an entry that sets
// none. A value outside the enum, here 42, gets 50, the same as MEDIUM.
TEST(LanguageInfoSizes, EachSizeClassHasItsField) {
    LanguageInfo info;
    struct Case {
        FONT_SIZE size;
        int32_t expected;
    } cases[] = {{FONT_SIZE::SUPER_LARGE, 105}, {FONT_SIZE::VERY_LARGE, 85}, {FONT_SIZE::LARGE, 70},
                 {FONT_SIZE::MEDIUM_LARGE, 60}, {FONT_SIZE::MEDIUM, 50},     {FONT_SIZE::MEDIUM_SMALL, 45},
                 {FONT_SIZE::SMALL, 40},        {FONT_SIZE::VERY_SMALL, 35}, {FONT_SIZE(42), 50}};
    for (const Case& c : cases)
        EXPECT_EQ(info.GetSize(c.size), c.expected) << int(c.size);
}

// Each row starts afresh with one stored value and one LANG. The last row shows that an empty
// stored string counts as no choice: with fr_FR on the device the result is FR. The language found
// is also written back, so the next start finds a stored choice.
TEST_F(LocalizationScene, TheLanguageComesFromTheStoredChoiceThenTheDeviceThenEnglish) {
    struct Case {
        const char* stored; // null: nothing stored
        const char* lang;
        const char* expected;
    } cases[] = {{"FR", "ja_JP.UTF-8", "FR"},
                 {nullptr, "fr_FR.UTF-8", "FR"},
                 {nullptr, "it_IT", "EN"},
                 {nullptr, nullptr, "EN"},
                 {"", "fr_FR", "FR"}};
    for (const Case& c : cases) {
        // Lives for one round of the loop, so LANG is back to its old value before the next row
        // sets its own.
        ScopedLang lang(c.lang);
        if (c.stored)
            rt().GetSettings().SetString(Localization::SAVE_LANG, c.stored);
        else
            rt().GetSettings().DeleteKey(Localization::SAVE_LANG);
        Localization* l = Start();
        EXPECT_EQ(l->CurrentLanguage(), c.expected)
            << (c.stored ? c.stored : "-") << " " << (c.lang ? c.lang : "-");
        EXPECT_EQ(Stored(), c.expected);
        // Removes this round's component before the next row loads the scene again; l must not be
        // used after this.
        rt().DestroyImmediate(&l->GetSceneObject());
    }
}

TEST_F(LocalizationScene, TextsComeFromTheCurrentLanguagesTable) {
    Localization* l = Start();
    EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "Get");
    // An unknown id comes back as its own text, so a gap in a table shows on screen as the id.
    EXPECT_EQ(Localization::GetTextWithID("UI_UNKNOWN"), "UI_UNKNOWN");
    l->LoadLanguage("FR", false, nullptr);
    EXPECT_EQ(Localization::GetTextWithID("UI_PLAY"), "Jouer") << "no carriage return from the CR LF file";
    EXPECT_EQ(l->CurrentLanguageInfo()->Name, "FR");
}

TEST_F(LocalizationScene, AnUnsupportedLanguageFallsBackToEnglishAndIsStored) {
    Localization* l = Start();
    // Moves away from English first. Without this step the checks for EN below could pass even if
    // the fall-back did nothing.
    l->LoadLanguage("FR", true, nullptr);
    LogCapture log;
    l->LoadLanguage("XX", false, nullptr);
    EXPECT_TRUE(log.Contains("[Localization] Language XX has not supported yet"));
    EXPECT_EQ(l->CurrentLanguage(), "EN");
    EXPECT_EQ(Stored(), "EN");
    EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "Get");
}

// The language and its texts can part ways: after a failed read CurrentLanguage() already gives
// the new code while GetTextWithID still answers from the table before it. For DE that means "DE"
// together with "Obtenir".
TEST_F(LocalizationScene, AMissingOrEmptyTableKeepsThePreviousTexts) {
    Localization* l = Start();
    for (const char* code : {"DE", "JA"}) {
        // SetUp wrote a good JA.txt, so it has to go to make the missing-file case; DE covers the
        // file that is there but blank.
        if (std::string(code) == "JA") std::filesystem::remove(root / "content/Localizations/JA.txt");
        // Forced, so both rounds start from a freshly read French table, whatever the round before
        // left behind.
        l->LoadLanguage("FR", true, nullptr);
        LogCapture log;
        l->LoadLanguage(code, false, nullptr);
        EXPECT_TRUE(log.Contains(std::string("[Localization] Cannot find language ") + code)) << code;
        EXPECT_EQ(l->CurrentLanguage(), code);
        EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "Obtenir") << code;
    }
}

TEST_F(LocalizationScene, TheSameLanguageWithoutForceCallsBackAtOnceAndReadsNothing) {
    Localization* l = Start();
    // With the file gone, an attempt to read it would log that the language cannot be found, so
    // the empty log below proves that no read took place.
    std::filesystem::remove(root / "content/Localizations/EN.txt");
    LogCapture log;
    int called = 0;
    l->LoadLanguage("EN", false, [&] { ++called; });
    // No Step() comes before this check: the callback has to run inside LoadLanguage itself,
    // unlike in a real switch, where it waits for the frame.
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(log.lines.empty());
}

// A switch has two stages. The table is replaced before LoadLanguage returns, while the event and
// the callback wait for the next frame. Listeners are told first, so by the time "done" runs they
// have already reacted to the new language.
TEST_F(LocalizationScene, ASwitchCallsBackAndRaisesLanguageChangedAfterTheFrame) {
    Localization* l = Start();
    std::vector<std::string> seen;
    EventListener::Instance()->SubscribeLanguageChanged(
        [&] { seen.push_back("changed " + l->CurrentLanguage()); });
    l->LoadLanguage("FR", false, [&] { seen.push_back("done"); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "Obtenir");
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"changed FR", "done"}));
}

TEST_F(LocalizationScene, LanguagesWithTheirOwnFontsLoadThemAndReleaseThemOnSwitch) {
    Localization* l = Start();
    EXPECT_EQ(l->CurrentLanguageInfo()->RegularFont, "default");
    // An empty name means that no set of the language's own is loaded and the default fonts are in
    // use.
    EXPECT_EQ(l->LoadedFontSet(), "");
    l->LoadLanguage("JA", false, nullptr);
    EXPECT_EQ(l->LoadedFontSet(), "CJK");
    // The JA entry gives no RegularFont, so the name can only come from its bundlePath once that
    // set has loaded.
    EXPECT_EQ(l->CurrentLanguageInfo()->RegularFont, "CJK");
    l->LoadLanguage("FR", false, nullptr);
    EXPECT_EQ(l->LoadedFontSet(), "");
    // Loading the same set a second time shows that its release left nothing behind that blocks a
    // new load.
    l->LoadLanguage("JA", false, nullptr);
    EXPECT_EQ(l->LoadedFontSet(), "CJK");
}

// One face that cannot load is enough to give up the whole set: KO does not keep the remaining
// Plain face of its set but goes to "default". Fonts and texts fail separately, so the Korean
// table is still read.
TEST_F(LocalizationScene, AFontSetThatCannotLoadFallsBackToTheDefaultFont) {
    Localization* l = Start();
    LogCapture log;
    l->LoadLanguage("KO", false, nullptr);
    EXPECT_TRUE(log.Contains("not-installed.ttf"));
    EXPECT_EQ(l->CurrentLanguageInfo()->RegularFont, "default");
    EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "받기") << "the texts still load";
}

TEST_F(LocalizationScene, ArabicComesBackInLogicalOrderWithARightToLeftFlag) {
    Localization* l = Start();
    // EN has no rightToLeft entry in the language list, so a missing flag reads as false.
    EXPECT_FALSE(Localization::IsRightToLeft());
    l->LoadLanguage("AR", false, nullptr);
    // Exactly as written in the table: the layouter shapes and orders it, so nothing is reversed here.
    EXPECT_EQ(Localization::GetTextWithID("UI_GET"), "احصل");
    EXPECT_TRUE(Localization::IsRightToLeft());
    EXPECT_EQ(Localization::GetTextDirection(), Engine::TextDirection::RIGHT_TO_LEFT);
}

TEST_F(LocalizationScene, WithoutLanguageDataTheTablesStillLoad) {
    WriteContent("Scenes/Bare.json",
                 R"({"objects": [{"name": "L", "components": [{"type": "Localization"}]}]})");
    rt().LoadSceneNow("Bare");
    // Starts after the scene has loaded, so the captured error comes from Initialize and not from
    // loading.
    LogCapture log;
    ScopedLang lang("fr_FR");
    Localization::Initialize();
    EXPECT_FALSE(log.errors.empty());
    EXPECT_EQ(Localization::Instance()->CurrentLanguage(), "EN");
    EXPECT_EQ(Localization::GetTextWithID("UI_PLAY"), "Play");
}

// No scene is loaded here, so there is no instance. The call has to return with a log message
// instead of failing.
TEST_F(LocalizationScene, InitializeWithoutAnInstanceIsReported) {
    LogCapture log;
    Localization::Initialize();
    EXPECT_TRUE(log.Contains("No Localization"));
}

// The packaged language list covers the eleven languages and names font sets that exist.
TEST_F(LocalizationScene, PackagedLanguageDataCoversEveryLanguage) {
    Engine::RuntimeConfig config{std::getenv("TALL_CONTENT_DIR"), "", true};
    // A second runtime on the packaged content, apart from the fixture's own one. It has its own
    // registry, so the localization types are registered again before LanguageData can be loaded.
    Engine::Runtime packaged(config);
    RegisterLocalizationTypes(packaged.GetRegistry());
    auto data = packaged.GetResources().Load<LanguageData>("Data/Languages");
    ASSERT_NE(data, nullptr);
    std::vector<std::string> codes;
    for (const LanguageInfo& info : data->infos)
        codes.push_back(info.Name);
    // Compares the order as well as the codes, so moving an entry in the packaged list fails here
    // too.
    EXPECT_EQ(codes,
              (std::vector<std::string>{"EN", "AR", "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES", "VI"}));
    for (const char* code : {"AR", "ZH", "JA", "KO", "RU"})
        EXPECT_TRUE(data->GetLanguageInfo(code)->HasOwnFonts()) << code;
    EXPECT_TRUE(data->GetLanguageInfo("AR")->rightToLeft);
}
