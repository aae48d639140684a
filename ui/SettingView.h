// The settings screen: effects and music switches, the language button with the current language's
// picture, the version text, the cross-promotion tile, the community link, and a hidden debug-code entry
// keyed in Morse on the two switches (effects = dot, music = dash). Pushed on FOREGROUND from the HUD and
// on OVERLAY from the home screen; closing pops its own layer.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "quenmar/GameInfo.h"
#include "ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

class SettingView : public UIView {
public:
    static constexpr float CHEAT_LETTER_TIME = 1.0f;
    static constexpr float CHEAT_RESET_TIME = 5.0f;
    static constexpr int CHEAT_CASH = 10000;
    static constexpr const char* LANGUAGES_VIEW = "UI/Views/LanguagesView";

    // View content
    Engine::Handle<Engine::Animator> effectsSwitch; // bool "enable"
    Engine::Handle<Engine::Animator> musicSwitch;   // bool "enable"
    Engine::Handle<Engine::Text> debugInfo;
    Engine::Handle<Engine::Text> versionText;
    std::shared_ptr<Quenmar::GameInfo> gameInfo; // "GameInfo" when not set
    Engine::Handle<Engine::SceneObject> crossPromoButton;
    Engine::Handle<Engine::UiImage> languageImage;
    Engine::Handle<Engine::Text> languageName; // the language's own name, beside or instead of its picture
    // Hosts the community link may lead to (the link itself comes from the configuration).
    std::vector<std::string> allowedLinkHosts{"discord.gg", "discord.com"};

    // Debug-code entry
    float cheatSignalTimer = 0;
    std::string currentCheatSignal;
    std::string currentCheatWord;
    bool isDirty = false;

    void OnLoaded() override;
    void OnUnloaded() override;
    void OnClose() override;
    void Update() override;
    void LateUpdate() override;

    // Buttons
    void OnSFXTogglePressed();
    void OnMusicTogglePressed();
    void OnLanguageButtonPressed();
    void OnChatWithUsPressed();

    // Adds a Morse symbol ("0" or "1") to the pending signal.
    void AddCheatSymbol(const std::string& symbol);
    // Cash the debug code grants: none in a release build.
    static int CheatCash(bool releaseBuild) { return releaseBuild ? 0 : CHEAT_CASH; }
    static bool IsReleaseBuild();

    static void Bind(Engine::ClassBuilder<SettingView>& b);

private:
    void DecodeSignal();
    void ActivateCheat();
    void ShowLanguage();

    int languageSubscription = 0;
};
