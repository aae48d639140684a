// The components that keep texts in the player's language: two set a label's text from a text id (screen
// labels and world labels), two set its font set and size from the current language. All refresh when
// enabled and on every language change of EventListener.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "localization/LanguageData.h"

#include <string>

namespace Engine {
class Text;
class WorldText;
} // namespace Engine

// Subscribes a refresh to the language-changed event on its first frame and unsubscribes when destroyed.
class LanguageRefresh : public Engine::Component {
public:
    void OnEnable() override { Refresh(); }
    void OnStart() override;
    void OnDestroy() override;
    // Brings the label up to date with the current language.
    virtual void Refresh() = 0;

protected:
    // World labels only subscribe when there is an EventListener at their start (no warning otherwise).
    bool subscribeOnlyWithListener = false;

private:
    int subscription = 0;
};

// A screen label's text by id; upper-cased when asked.
class AutoLoadLocalizationUGUI : public LanguageRefresh {
public:
    std::string String_ID;
    Engine::Handle<Engine::Text> UpdateText; // the label on this object when not set
    bool isUpperCase = false;

    void Refresh() override;
    static void Bind(Engine::ClassBuilder<AutoLoadLocalizationUGUI>& b);
};

// A world label's text by id.
class AutoLoadLocalization : public LanguageRefresh {
public:
    std::string String_ID;
    Engine::Handle<Engine::WorldText> UpdateText;

    AutoLoadLocalization() { subscribeOnlyWithListener = true; }
    void Refresh() override;
    static void Bind(Engine::ClassBuilder<AutoLoadLocalization>& b);
};

// A screen label's font set and size in the current language.
class AutoLoadFontUGUI : public LanguageRefresh {
public:
    Engine::Handle<Engine::Text> UpdateText;
    bool IsOutlineText = false;
    FONT_SIZE fontSize = FONT_SIZE::MEDIUM;
    bool ShouldUpdateFontSize = true;

    void Refresh() override;
    static void Bind(Engine::ClassBuilder<AutoLoadFontUGUI>& b);
};

// A world label's font set in the current language.
class AutoLoadFont : public LanguageRefresh {
public:
    Engine::Handle<Engine::WorldText> UpdateText;
    bool IsOutlineText = false;

    AutoLoadFont() { subscribeOnlyWithListener = true; }
    void Refresh() override;
    static void Bind(Engine::ClassBuilder<AutoLoadFont>& b);
};

// Upper case of UTF-8 text for the scripts with case the game ships (Latin with its accents and
// Vietnamese letters, Greek, Cyrillic); other characters stay as they are.
std::string ToUpperText(const std::string& text);

void RegisterAutoLoadTextTypes(Engine::TypeRegistry& registry);
