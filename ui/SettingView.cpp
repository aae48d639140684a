/*
 * Runs the settings screen: loading fills the switches, version and promotion tile, while the
 * language picture and name wait for a dirty flag that LateUpdate clears. Each switch press flips
 * its setting in the sound system, mirrors the new state into the switch's animator and also feeds
 * one symbol to the hidden code entry. Update turns pauses between presses into letters, and the
 * growing word is checked after each letter. One timer serves both the pending letter and the
 * finished word, so the code resets it whenever it passes from one to the other.
 */
#include "ui/SettingView.h"

#include "audio/SoundSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "events/EventListener.h"
#include "game/GameSystem.h"
#include "localization/Localization.h"
#include "quenmar/GameApplication.h"
#include "quenmar/console/CheatManager.h"
#include "quenmar/utilities/Logger.h"
#include "ui/MorseCode.h"
#include "ui/SafeLink.h"
#include "ui/UIManager.h"

// Fixed when the program is built; a build without TALL_RELEASE_BUILD counts as a development
// build and grants the code's cash.
bool SettingView::IsReleaseBuild() {
#ifdef TALL_RELEASE_BUILD
    return true;
#else
    return false;
#endif
}

void SettingView::OnLoaded() {
    UIView::OnLoaded();
    // The first LateUpdate then fills in the language, even if no language change is ever
    // announced.
    isDirty = true;
    if (EventListener* events = EventListener::Instance())
        languageSubscription = events->SubscribeLanguageChanged([this] { isDirty = true; });
    currentCheatSignal.clear();
    currentCheatWord.clear();
    cheatSignalTimer = 0;
    SoundSystem* sound = SoundSystem::Instance();
    // With no sound system the switches start as on, and the toggles below then read the
    // animator's bool as the state.
    if (Engine::Animator* a = effectsSwitch.Get()) a->SetBool("enable", sound ? sound->IsSFXEnable() : true);
    if (Engine::Animator* a = musicSwitch.Get()) a->SetBool("enable", sound ? sound->IsMusicEnable() : true);
    auto* gs = GeneralGame::GameSystem::Instance();
    // The tile is filled by the cross-promotion service when it is on; hidden otherwise.
    if (Engine::SceneObject* tile = crossPromoButton.Get()) tile->SetActive(gs && gs->ShowCrossPromote);
    if (!gameInfo)
        if (Engine::Runtime* rt = Engine::Runtime::Current())
            gameInfo = rt->GetResources().Load<Quenmar::GameInfo>("GameInfo");
    // A build version 1.2 with number 34 reads "v1.2 - 34".
    if (Engine::Text* t = versionText.Get(); t && gameInfo)
        t->SetText("v" + gameInfo->buildVersion + " - " + gameInfo->buildNumber);
}

// The language callback captures this view, so it has to be dropped before the view goes; 0 stands
// for no subscription and keeps a second call from unsubscribing again.
void SettingView::OnUnloaded() {
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
}

void SettingView::OnClose() {
    UIView::OnClose();
    SoundSystem::PlaySFX(SoundIDs::UI_BACK);
}

void SettingView::Update() {
    float dt = Engine::Time::DeltaTime();
    // A pending signal takes precedence over the finished letters: while symbols wait, the word
    // cannot time out. The letter closes one second after its first symbol, since later symbols do
    // not restart the timer.
    if (!currentCheatSignal.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer >= CHEAT_LETTER_TIME) {
            // Zeroed before decoding, so the five seconds allowed for the next letter count from
            // here.
            cheatSignalTimer = 0;
            DecodeSignal();
        }
    } else if (!currentCheatWord.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer >= CHEAT_RESET_TIME) {
            cheatSignalTimer = 0;
            currentCheatWord.clear();
        }
    }
}

// Several changes within one frame cost a single refresh, and a frame without changes costs none.
void SettingView::LateUpdate() {
    if (!isDirty) return;
    ShowLanguage();
    isDirty = false;
}

void SettingView::ShowLanguage() {
    Localization* loc = Localization::Instance();
    const LanguageInfo* info = loc ? loc->CurrentLanguageInfo() : nullptr;
    // Without language info the picture and name stay as they are.
    if (!info) return;
    if (Engine::UiImage* img = languageImage.Get()) {
        // A language without a sprite hides the picture object, leaving the name to stand alone.
        img->GetSceneObject().SetActive(!info->languageSprite.empty());
        if (!info->languageSprite.empty()) {
            img->SetSprite(Engine::UiSprite{info->languageSprite, {}});
            // Has to follow SetSprite, because the native size is that of the sprite now set.
            img->SetNativeSize();
        }
    }
    if (Engine::Text* t = languageName.Get())
        t->SetText(info->nativeName.empty() ? info->Name : info->nativeName);
}

void SettingView::AddCheatSymbol(const std::string& symbol) {
    currentCheatSignal += symbol;
    // The first symbol restarts the timer, which until now was measuring the pause since the last
    // letter; after a pause of 3 s the new letter would otherwise be closed on the next Update.
    if (currentCheatSignal.size() == 1) {
        cheatSignalTimer = 0;
    } else if (currentCheatSignal.size() >= 6) {
        // Morse letters and digits take at most five symbols, so a sixth throws away the signal
        // and the whole word.
        currentCheatSignal.clear();
        currentCheatWord.clear();
        cheatSignalTimer = 0;
    }
}

// Ends one letter: the signal is used up whether or not it decodes. An unknown signal also drops
// the letters gathered so far, while a known one is appended and the word is tested at once, with
// no confirming press.
void SettingView::DecodeSignal() {
    std::optional<char> c = MorseCode::Decode(currentCheatSignal);
    currentCheatSignal.clear();
    if (!c) {
        currentCheatWord.clear();
        return;
    }
    currentCheatWord += *c;
    // The configuration carries only the code's digest, so any ending of the word may be it: the code still
    // works after mistyped letters.
    if (currentCheatWord.size() > Quenmar::CheatManager::MAX_WORD_LENGTH)
        currentCheatWord.erase(0, currentCheatWord.size() - Quenmar::CheatManager::MAX_WORD_LENGTH);
    Quenmar::GameApplication* app = Quenmar::GameApplication::Instance();
    const std::string digest = app ? app->GetDebugCode() : std::string();
    if (Quenmar::CheatManager::MatchesDebugCode(currentCheatWord, digest)) {
        ActivateCheat();
        // Cleared so that the next letter starts a new word and does not extend the one that has
        // just matched.
        currentCheatWord.clear();
    }
}

void SettingView::ActivateCheat() {
    if (Quenmar::GameApplication* app = Quenmar::GameApplication::Instance()) app->EnableDebugMode();
    // A release build gets 0 from CheatCash and skips AddCash; the debug mode, message, haptic and
    // sound come in both kinds of build.
    if (int cash = CheatCash(IsReleaseBuild()); cash > 0)
        if (auto* gs = GeneralGame::GameSystem::Instance()) gs->AddCash(cash, true);
    if (Engine::Text* t = debugInfo.Get()) t->SetText("Cheat Activated");
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::Success);
    SoundSystem::PlaySFX(SoundIDs::SFX_SUCCESS);
}

// The new state is the opposite of what the sound system reports, so the animator cannot drift
// from the real setting. The setting changes before the click is requested, which puts the click
// under the new state.
void SettingView::OnSFXTogglePressed() {
    AddCheatSymbol("0");
    SoundSystem* sound = SoundSystem::Instance();
    bool enable =
        !(sound ? sound->IsSFXEnable() : effectsSwitch.Get() && effectsSwitch.Get()->GetBool("enable"));
    if (sound) {
        // Ambience follows the effects switch.
        sound->OnEnableSFX(enable);
        sound->OnEnableAmb(enable);
    }
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (Engine::Animator* a = effectsSwitch.Get()) a->SetBool("enable", enable);
}

// Works as the effects toggle does, but enters the other symbol and leaves the ambience alone.
void SettingView::OnMusicTogglePressed() {
    AddCheatSymbol("1");
    SoundSystem* sound = SoundSystem::Instance();
    bool enable =
        !(sound ? sound->IsMusicEnable() : musicSwitch.Get() && musicSwitch.Get()->GetBool("enable"));
    if (sound) sound->OnEnableMusic(enable);
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (Engine::Animator* a = musicSwitch.Get()) a->SetBool("enable", enable);
}

void SettingView::OnLanguageButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    // On this screen's own layer: from the home screen the settings sit on OVERLAY, and a list pushed on
    // FOREGROUND would open behind them.
    if (UIManager* ui = UIManager::Instance()) ui->PushView(LANGUAGES_VIEW, GetLayer(), nullptr);
}

void SettingView::OnChatWithUsPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    auto* gs = GeneralGame::GameSystem::Instance();
    const std::string link = gs ? gs->discordLink : std::string();
    // The link comes from configuration, so its host is checked against the list before the
    // platform is asked to open it; a refusal is logged and nothing opens.
    if (!SafeLink::IsAllowed(link, allowedLinkHosts)) {
        Quenmar::Logger::Warning("Community link refused (not https on an allowed host): " + link);
        return;
    }
    if (auto* impl = Quenmar::GameApplication::GetImpl()) impl->OpenURL(link);
}

// These names are the contract with the scene data and its button events, so renaming one needs
// the data changed too. The code-entry state is left out and starts from its defaults.
void SettingView::Bind(Engine::ClassBuilder<SettingView>& b) {
    b.Base<UIView>();
    b.Field("effectsSwitch", &SettingView::effectsSwitch).Field("musicSwitch", &SettingView::musicSwitch);
    b.Field("debugInfo", &SettingView::debugInfo).Field("versionText", &SettingView::versionText);
    b.Field("gameInfo", &SettingView::gameInfo).Field("crossPromoButton", &SettingView::crossPromoButton);
    b.Field("languageImage", &SettingView::languageImage).Field("languageName", &SettingView::languageName);
    b.Field("allowedLinkHosts", &SettingView::allowedLinkHosts);
    b.Method("OnSFXTogglePressed", &SettingView::OnSFXTogglePressed)
        .Method("OnMusicTogglePressed", &SettingView::OnMusicTogglePressed)
        .Method("OnLanguageButtonPressed", &SettingView::OnLanguageButtonPressed)
        .Method("OnChatWithUsPressed", &SettingView::OnChatWithUsPressed);
}
