/*
 * Handles the button press in a fixed order; without a GameSystem instance it still continues and
 * closes.
 */
#include "ui/ATTView.h"

#include "audio/SoundSystem.h"
#include "game/GameSystem.h"

void ATTView::OnNextButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (auto* gs = GeneralGame::GameSystem::Instance()) {
        gs->TriggerATTPopup();
        gs->SetupAds();
    }
    if (auto next = std::move(onNext)) next();
    OnClose();
}
