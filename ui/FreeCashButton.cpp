/*
 * Shows the cash on offer and, after a successful rewarded video, launches that amount as flyers.
 * A press leads through the application's video call, or straight on in debug mode, to
 * OnRewardedVideoCallback. That method adds no cash itself: it finds the label's place on the
 * screen and leaves the payment to the flyers' arrival.
 */
#include "ui/FreeCashButton.h"

#include "audio/SoundSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSystem.h"
#include "quenmar/GameApplication.h"
#include "quenmar/sdk/TrackingManager.h"
#include "ui/FlyerManager.h"
#include "ui/TextFormat.h"
#include "ui/UIManager.h"

using GeneralGame::GameSystem;
using Quenmar::GameApplication;

void FreeCashButton::OnEnable() {
    GameSystem* gs = GameSystem::Instance();
    if (Engine::Text* t = CashEarn.Get())
        t->SetText(FormatText(CASH_FORMAT, {FormatThousands(gs ? gs->cashEarnPerVideo : 0)}));
}

void FreeCashButton::OnRewardedVideoPressed() {
    GameApplication* app = GameApplication::Instance();
    // Readiness is checked before debug mode, so a debug press also does nothing until a video is
    // reported ready.
    if (!app || !app->IsRewardedVideoReady()) return;
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (app->IsDebugMode()) {
        OnRewardedVideoCallback(true);
        return;
    }
    // The video can outlast this button, so its callback holds a handle and does nothing once the
    // button is gone.
    Engine::Handle<FreeCashButton> self = this;
    app->ShowRewardedVideo(
        [self](bool success) {
            if (FreeCashButton* b = self.Get()) b->OnRewardedVideoCallback(success);
        },
        nullptr);
}

void FreeCashButton::OnRewardedvideoReady(bool available) {
    if (Engine::SceneObject* badge = notificationObj.Get()) badge->SetActive(available);
}

void FreeCashButton::OnRewardedVideoCallback(bool success) {
    if (!success) return;
    UIManager* ui = UIManager::Instance();
    // Sent before the checks below, so the event counts watched videos, even when there is no game
    // system or flyer manager to pay through.
    Quenmar::TrackingManager::SendEvent("free_cash", ui ? ui->GetTopMenuName(UILayer::FOREGROUND) : "");
    GameSystem* gs = GameSystem::Instance();
    FlyerManager* flyers = FlyerManager::Instance();
    if (!gs || !flyers) return;
    // From the amount's place on the screen, as a viewport point.
    Engine::Vector2 viewport{0.5f, 0.5f};
    Engine::Text* t = CashEarn.Get();
    auto* r = t ? t->GetComponent<Engine::RectTransform>() : nullptr;
    Engine::Canvas* canvas = r ? r->GetRootCanvas() : nullptr;
    // Label centre divided by canvas size: x 700 with width 100 on a canvas 1000 wide gives 0.75.
    // Without a label or a usable canvas size the burst starts from the middle of the screen.
    if (r && canvas) {
        Engine::UiRect rect = r->GetCanvasRect();
        Engine::Vector2 size = canvas->GetCanvasSize();
        if (size.x > 0 && size.y > 0)
            viewport = {(rect.x + rect.width * 0.5f) / size.x, (rect.y + rect.height * 0.5f) / size.y};
    }
    flyers->SpawnAt(viewport, double(gs->cashEarnPerVideo), IconPack::CASH);
}

void FreeCashButton::Bind(Engine::ClassBuilder<FreeCashButton>& b) {
    b.Field("currencyInfo", &FreeCashButton::currencyInfo).Field("CashEarn", &FreeCashButton::CashEarn);
    b.Field("notificationObj", &FreeCashButton::notificationObj);
    b.Method("OnRewardedVideoPressed", &FreeCashButton::OnRewardedVideoPressed)
        .Method("OnRewardedvideoReady", &FreeCashButton::OnRewardedvideoReady);
}
