/*
 * Shows a game mode from its ModeData and turns taps into callbacks. SetupContent writes the
 * banner, name, bar, counter and play button in one pass, and a language change runs the same pass
 * again with the stored data pointer. The language listener captures this, so OnDestroy has to end
 * the subscription that OnStart opened.
 */
#include "shop/ModeItem.h"

#include "audio/SoundSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "game/GameSystem.h"
#include "localization/Localization.h"

#include <cctype>

namespace Shop {

// Keeps the raw pointer, so the mode data must stay alive until another call replaces it. Null
// clears the pointer but leaves what is on screen as it was.
void ModeItem::SetupContent(const GeneralGame::ModeData* mode) {
    data = mode;
    if (!data) return;
    if (Engine::UiImage* banner = bannerArt.Get()) banner->SetSprite(Engine::UiSprite{data->BannerPath, {}});
    // The upper-case name is itself the text key: a mode named "Desert" is looked up as DESERT.
    // The cast below is needed because toupper is undefined for the negative values a plain char
    // can hold.
    std::string key;
    for (char c : data->Name)
        key += char(std::toupper(static_cast<unsigned char>(c)));
    if (Engine::Text* t = modeName.Get()) t->SetText(Localization::GetTextWithID(key));
    auto* gs = GeneralGame::GameSystem::Instance();
    int done = gs ? gs->GetCompletedLevelsInMode(data->ID) : 0;
    // A mode without levels shows an empty bar rather than dividing by zero.
    float fill = data->MaxLevels > 0 ? float(done) / float(data->MaxLevels) : 0.0f;
    if (Engine::UiImage* bar = progressBar.Get()) bar->SetFillAmount(fill);
    if (Engine::Text* t = progression.Get())
        t->SetText(std::to_string(done) + "/" + std::to_string(data->MaxLevels));
    // With 4 of 10 levels done the bar is at 0.4, the counter reads 4/10 and the play button
    // shows. At 10 of 10, or in a mode without levels, the button is hidden.
    SetActivePlayButton(done < data->MaxLevels);
}

void ModeItem::OnStart() {
    if (EventListener* events = EventListener::Instance())
        languageSubscription = events->SubscribeLanguageChanged([this] {
            // Only the text: the one-shot callbacks stay as the home screen set them.
            if (!data) return;
            auto callback = std::move(forcePlayNextLevel);
            SetupContent(data);
            forcePlayNextLevel = std::move(callback);
        });
}

void ModeItem::OnDestroy() {
    // A subscription of 0 means there is none, so an item that never subscribed skips this call.
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
}

void ModeItem::SetActivePlayButton(bool active) {
    Engine::SceneObject* b = playButton.Get();
    if (b && b->GetActiveSelf() != active) b->SetActive(active);
}

void ModeItem::OnPlayButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (!forcePlayNextLevel) return;
    Callback call = std::move(forcePlayNextLevel);
    // Cleared before the call, so the callback can store its successor on the item it receives.
    forcePlayNextLevel = nullptr;
    call(*this);
}

void ModeItem::OnBannerPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (bannerButtonPressed) bannerButtonPressed(*this);
}

std::string ModeItem::ModeName() const {
    return data ? data->Name : std::string();
}

void ModeItem::Bind(Engine::ClassBuilder<ModeItem>& b) {
    b.Field("bannerArt", &ModeItem::bannerArt).Field("modeName", &ModeItem::modeName);
    b.Field("progression", &ModeItem::progression).Field("playButton", &ModeItem::playButton);
    b.Field("progressBar", &ModeItem::progressBar);
    b.Method("OnPlayButtonPressed", &ModeItem::OnPlayButtonPressed)
        .Method("OnBannerPressed", &ModeItem::OnBannerPressed);
}

} // namespace Shop
