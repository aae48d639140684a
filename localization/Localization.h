// Texts in the player's language: the current language and its display settings, and the table of texts
// by id. The language comes from the stored choice ("language") or the device, and can be switched at run
// time; every switch ends with the language-changed event of EventListener, on which texts and fonts refresh.
//
// Right-to-left languages: GetTextWithID returns Arabic in logical order, unshaped. The text engine shapes
// and orders it when it lays a label out; the UI asks IsRightToLeft() (or GetTextDirection()) and lays the
// label out with a right-to-left base direction. Texts must not be reordered before they reach the layouter,
// or they would come out reversed twice.
//
// A scene singleton of the gameplay scene; the boot calls Initialize() once that scene has loaded.
#pragma once

#include "engine/core/Routine.h"
#include "engine/text/TextStyle.h"
#include "localization/LanguageData.h"
#include "localization/TextTable.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Localization : public Quenmar::Utilities::SingletonComponent<Localization> {
public:
    static constexpr const char* SAVE_LANG = "language";
    static constexpr const char* DEFAULT_LANGUAGE = "EN";
    // The font set every language falls back to when its own cannot be loaded.
    static constexpr const char* DEFAULT_FONT_SET = "default";

    // Scene content
    std::shared_ptr<LanguageData> languageData;
    // The font configuration whose font sets the languages name.
    std::string fontConfig = "Fonts/fonts";

    // Chooses the language (stored choice, else the device's) and loads it. Logs an error without an
    // instance.
    static void Initialize();
    // Switches to a language; callbackDone runs once the switch has finished (at once when the language is
    // already current and forceLoad is false). Unsupported codes fall back to "EN" with a logged error.
    void LoadLanguage(const std::string& language, bool forceLoad, std::function<void()> callbackDone);
    // Releases the current language's own font set.
    void CleanCurrentLanguage();

    // The text of an id in the current language, in logical order; the id itself when there is none.
    static std::string GetTextWithID(const std::string& id);
    // The device language as a language code.
    static std::string GetSystemLanguage();
    // Whether the current language reads right to left, and the base direction labels should use.
    static bool IsRightToLeft();
    static Engine::TextDirection GetTextDirection();

    const std::string& CurrentLanguage() const { return curLanguage; }
    // Null until a language has been chosen.
    const LanguageInfo* CurrentLanguageInfo() const { return curLanguageInfo ? &*curLanguageInfo : nullptr; }
    // The font set loaded for the current language, empty when it uses the authored one.
    const std::string& LoadedFontSet() const { return fontBundle; }

    // The shared table (tests and tools look into it).
    static const TextTable& Contents() { return contents; }

    static void Bind(Engine::ClassBuilder<Localization>& b);

private:
    Engine::Routine LoadingFontInfo(std::string code, std::function<void()> callbackDone);
    void LoadFontSet();
    // Applies the language's reading direction to the screens and tells everything that shows texts.
    void FinishSwitch();
    void LoadTable(const std::string& code);
    // Data-facing form for event lists (a language button).
    void LoadLanguageFromData(const std::string& code) { LoadLanguage(code, false, nullptr); }

    static inline TextTable contents;
    std::string curLanguage;
    std::optional<LanguageInfo> curLanguageInfo;
    std::string fontBundle;
};
