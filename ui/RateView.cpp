/*
 * Builds the store address from the package name in the GameInfo resource and has the application
 * object open it.
 */
#include "ui/RateView.h"

#include "audio/SoundSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"

std::string RateView::StorePage() {
    // Stays empty without a runtime or GameInfo; the address then ends at "id=".
    std::string package;
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        if (auto info = rt->GetResources().Load<Quenmar::GameInfo>("GameInfo")) package = info->packageName;
    return "market://details?id=" + package;
}

void RateView::OnRatingButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (auto* impl = Quenmar::GameApplication::GetImpl()) impl->OpenURL(StorePage());
}
