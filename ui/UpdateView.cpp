/*
 * Handles the update screen's buttons and tile, and decides when the screen is pushed.
 * NewVersionPrompt subscribes to the checker in OnStart; the callback just notes the find, and
 * Update pushes the view once the game has loaded and the overlay layer is empty. UpdateView then
 * answers its buttons, opening the store link or closing through the view stack.
 */
#include "ui/UpdateView.h"

#include "audio/SoundSystem.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "quenmar/sdk/NewVersionChecker.h"
#include "ui/UIManager.h"

void UpdateView::Bind(Engine::ClassBuilder<UpdateView>& b) {
    b.Base<UIView>();
    b.Field("crossPromoButton", &UpdateView::crossPromoButton);
    b.Method("OnUpdateButtonPressed", &UpdateView::OnUpdateButtonPressed)
        .Method("OnCloseButtonPressed", &UpdateView::OnCloseButtonPressed);
}

void UpdateView::OnLoaded() {
    Quenmar::CrossPromo* promo = Quenmar::CrossPromo::Instance();
    Quenmar::CrossPromoButton* tile = crossPromoButton.Get();
    if (!promo || !tile) {
        if (tile) tile->Hide();
        return;
    }
    UIManager* ui = UIManager::Instance();
    promo->UpdateButton(tile, ui ? ui->IsLayerEmpty(UILayer::OVERLAY) : true);
}

std::string UpdateView::StoreLinkOfThisGame() {
    Quenmar::GameApplication* app = Quenmar::GameApplication::Instance();
    Quenmar::GameApplicationImpl* impl = Quenmar::GameApplication::GetImpl();
    if (!app || !impl || !app->GetGameInfo()) return "";
    // StoreLink takes a cross-promotion response, so one is filled with just this game's two ids.
    Quenmar::CrossPromoResponse self;
    self.bundleId = app->GetGameInfo()->bundleId;
    self.appId = app->GetItunesAppId();
    return Quenmar::CrossPromo::StoreLink(self, impl->GetPlatform());
}

void UpdateView::OnUpdateButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    std::string link = StoreLinkOfThisGame();
    if (Quenmar::GameApplicationImpl* impl = Quenmar::GameApplication::GetImpl(); impl && !link.empty())
        impl->OpenURL(link);
}

void UpdateView::OnCloseButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_BACK);
    OnClose();
}

void NewVersionPrompt::OnStart() {
    // A checker on the same object wins over the live instance; with neither, nothing is
    // subscribed and the prompt does not open.
    Quenmar::NewVersionChecker* checker = GetComponent<Quenmar::NewVersionChecker>();
    if (!checker) checker = Quenmar::NewVersionChecker::Instance();
    if (!checker) return;
    // The callback holds a handle instead of a raw pointer, so a call after the component is gone
    // finds null and does nothing.
    Engine::Handle<NewVersionPrompt> self = this;
    listener = checker->OnNewVersionFound.Add([self] {
        if (NewVersionPrompt* prompt = self.Get()) prompt->pending = true;
    });
}

void NewVersionPrompt::OnDestroy() {
    if (Quenmar::NewVersionChecker* checker = Quenmar::NewVersionChecker::Instance())
        checker->OnNewVersionFound.Remove(listener);
}

void NewVersionPrompt::Update() {
    if (!pending || opened) return;
    UIManager* ui = UIManager::Instance();
    Quenmar::GameApplication* app = Quenmar::GameApplication::Instance();
    // Pushed over the splash it would be the view the boot pops when the splash should go.
    if (!ui || !app || !app->HasLoaded() || !ui->IsLayerEmpty(UILayer::OVERLAY)) return;
    // Set before the push, which may wait in the manager's queue while the layer still reads as
    // empty; without it, later updates would queue the screen again.
    opened = true;
    pending = false;
    ui->PushView(UpdateView::PATH, UILayer::OVERLAY, nullptr);
}
