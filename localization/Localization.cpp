/*
 * Chooses the language, loads its fonts and text table, and announces the change. Initialize takes
 * the stored or the system language and forces a load. LoadLanguage settles the language info and
 * saves the code, then loads in a routine, or at once when the component is not active. Both paths
 * end in FinishSwitch, so listeners refresh after the loading and not during it.
 */
#include "localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/data/File.h"
#include "engine/text/FontConfig.h"
#include "engine/ui/UiSystem.h"
#include "events/EventListener.h"
#include "localization/SystemLanguage.h"

#include <filesystem>

using Engine::Log::Error;

namespace {

constexpr const char* TAG = "[Localization] ";

// Whether a font set of the configuration can be used: it exists and its first face's file is on disk.
bool FontSetAvailable(Engine::Runtime& rt, const std::string& configPath, const std::string& set,
                      std::string& why) {
    auto file = rt.GetResources().ResolveFile(configPath, ".json");
    // An unresolved path becomes a failed read, so both cases share one message.
    auto read = file ? Engine::ReadFile(*file) : Engine::Result<std::string>(Engine::Failure{"invalid path"});
    if (!read) {
        why = "no font configuration '" + configPath + "'";
        return false;
    }
    const std::string& text = read.Value();
    Engine::FontConfig config;
    if (!Engine::FontConfig::Parse(text, std::filesystem::path(*file).parent_path().string(), config, why))
        return false;
    auto it = config.fontSets.find(set);
    if (it == config.fontSets.end() || it->second.empty()) {
        why = "no font set '" + set + "' in '" + configPath + "'";
        return false;
    }
    auto face = config.faces.find(it->second.front());
    if (face == config.faces.end()) {
        why = "font set '" + set + "' names an unknown face '" + it->second.front() + "'";
        return false;
    }
    const std::string& name = face->second.regular;
    std::error_code ec;
    // An absolute path is tried as it stands, then each search folder. With the error_code
    // overload a failing file check counts as not found instead of throwing.
    if (!name.empty() && name.front() == '/' && std::filesystem::is_regular_file(name, ec)) return true;
    for (const std::string& folder : config.searchPaths)
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec)) return true;
    why = "the font file '" + name + "' of set '" + set + "' is not installed";
    return false;
}

} // namespace

void Localization::Initialize() {
    Localization* l = Instance();
    if (!l) {
        Error(TAG, "No Localization in the loaded scenes; texts stay untranslated");
        return;
    }
    Engine::Runtime* rt = Engine::Runtime::Current();
    std::string stored =
        rt && rt->GetSettings().HasKey(SAVE_LANG) ? rt->GetSettings().GetString(SAVE_LANG) : "";
    // An empty stored value counts as no choice and gives way to the system language.
    l->curLanguage = !stored.empty() ? stored : GetSystemLanguage();
    // The load must be forced: curLanguage was just set to this same code, and LoadLanguage would
    // otherwise return early.
    l->LoadLanguage(l->curLanguage, true, nullptr);
}

void Localization::LoadLanguage(const std::string& language, bool forceLoad,
                                std::function<void()> callbackDone) {
    // Choosing the current language again only runs the callback; nothing is reloaded and no event
    // is raised.
    if (language == curLanguage && !forceLoad) {
        if (callbackDone) callbackDone();
        return;
    }
    // Must come before curLanguageInfo is replaced, because it decides by the old language's info
    // what to clear.
    CleanCurrentLanguage();

    // A copy is needed: language may refer to curLanguage itself, as in the call from Initialize,
    // and the code may change to the default below.
    std::string code = language;
    std::string error;
    const LanguageInfo* info = languageData ? languageData->GetLanguageInfo(code, &error) : nullptr;
    // An unsupported code is logged and replaced by the default language. The default may have no
    // entry either, so info can still be null afterwards.
    if (!info) {
        Error(TAG, languageData ? error : "No language data set on '" + GetName() + "'");
        code = DEFAULT_LANGUAGE;
        info = languageData ? languageData->GetLanguageInfo(code) : nullptr;
    }
    curLanguage = code;
    if (info) {
        // Copied by value, so that filling or clearing RegularFont later does not alter the
        // authored asset.
        curLanguageInfo = *info;
    } else {
        // Without any data the texts still load; they show in the default font set.
        curLanguageInfo = LanguageInfo{};
        curLanguageInfo->Name = code;
        curLanguageInfo->RegularFont = DEFAULT_FONT_SET;
    }
    // Saves the code after the fallback, so the settings hold the default rather than an
    // unsupported choice.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->GetSettings().SetString(SAVE_LANG, code);

    if (IsActiveAndEnabled()) {
        StartRoutine(LoadingFontInfo(code, std::move(callbackDone)));
    } else {
        // No routine on a switched-off node: load at once so the texts are still there.
        if (curLanguageInfo->HasOwnFonts()) LoadFontSet();
        LoadTable(code);
        FinishSwitch();
        if (callbackDone) callbackDone();
    }
}

// The code and the callback are taken by value because the routine goes on after its caller has
// returned; references could dangle across the wait.
Engine::Routine Localization::LoadingFontInfo(std::string code, std::function<void()> callbackDone) {
    if (curLanguageInfo && curLanguageInfo->HasOwnFonts()) LoadFontSet();
    LoadTable(code);
    co_await Engine::WaitForEndOfFrame{};
    FinishSwitch();
    if (callbackDone) callbackDone();
}

void Localization::FinishSwitch() {
    // The screens mirror with the texts, in the same frame.
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        Engine::UiSystem::Ensure(*rt).SetRightToLeft(IsRightToLeft());
    EventListener::RaiseLanguageChanged();
}

// Needs curLanguageInfo to be set; both callers go through HasOwnFonts first, so bundlePath is not
// empty here.
void Localization::LoadFontSet() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    const std::string& set = curLanguageInfo->bundlePath;
    // This reason is logged when there is no runtime, since the check that would fill in another
    // is then skipped.
    std::string why = "no runtime";
    if (rt && FontSetAvailable(*rt, fontConfig, set, why)) {
        fontBundle = set;
        curLanguageInfo->RegularFont = set;
        return;
    }
    Error(TAG, "Cannot load the fonts of ", curLanguageInfo->Name, ": ", why, "; using the default font");
    fontBundle.clear();
    curLanguageInfo->RegularFont = DEFAULT_FONT_SET;
}

void Localization::LoadTable(const std::string& code) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    auto text = rt ? rt->GetResources().LoadText("Localizations/" + code) : nullptr;
    // A missing asset is parsed as empty text, so it meets the same check as a file without
    // content.
    TextTableResult result = ParseTextTable(text ? std::string_view(text->GetText()) : std::string_view());
    // Returning before the move keeps the table loaded earlier. If there was none, lookups give
    // back the ids.
    if (result.contentLines == 0) {
        Engine::Log::Warning(TAG, "Cannot find language ", code);
        return;
    }
    contents = std::move(result.table);
    // Errors in single lines do not reject the table; it is already in use when they are logged.
    for (const std::string& e : result.errors)
        Error(TAG, e);
    Engine::Log::Info(TAG, "Init language done");
}

void Localization::CleanCurrentLanguage() {
    // Only languages with their own fonts have RegularFont filled at load time; for the others it
    // is authored and must stay.
    if (!curLanguageInfo || !curLanguageInfo->HasOwnFonts()) return;
    fontBundle.clear();
    curLanguageInfo->RegularFont.clear();
}

std::string Localization::GetTextWithID(const std::string& id) {
    auto it = contents.find(id);
    // An unknown id is returned as the text, so a missing translation shows its id on the label.
    return it == contents.end() ? id : it->second;
}

std::string Localization::GetSystemLanguage() {
    return SystemLanguageCode();
}

bool Localization::IsRightToLeft() {
    Localization* l = Instance();
    // Without an instance or a loaded language the answer is false.
    return l && l->curLanguageInfo && l->curLanguageInfo->rightToLeft;
}

Engine::TextDirection Localization::GetTextDirection() {
    return IsRightToLeft() ? Engine::TextDirection::RIGHT_TO_LEFT : Engine::TextDirection::AUTO;
}

void Localization::Bind(Engine::ClassBuilder<Localization>& b) {
    // Data calls LoadLanguage by that name but reaches LoadLanguageFromData, not the method with a
    // force flag and callback.
    b.Field("languageData", &Localization::languageData)
        .Field("fontConfig", &Localization::fontConfig)
        .Method("LoadLanguage", &Localization::LoadLanguageFromData);
}
