/*
 * Runs the screen shown during a level: level number, progress bar, cash, play hint, boost timer,
 * result icon and buttons. SetupLevel prepares it for a new level and decides whether the bar
 * follows the runner's position, which Update then reads, or waits for SetProgress calls.
 * Visibility depends on shared flags: buttonsShown and firstLevel together decide the touch hint,
 * so ShowButtons and SetupLevel may come in either order. Results go back to the game, through
 * NotifyEndResult when the icon has finished and through SetWin when a skip video succeeds.
 */
#include "ui/HUDView.h"

#include "audio/SoundSystem.h"
#include "base/Level.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "heel/Character.h"
#include "heel/HeelLevel.h"
#include "heel/props/WinZone.h"
#include "localization/Localization.h"
#include "quenmar/GameApplication.h"
#include "ui/HUDCounters.h"
#include "ui/HomeView.h"
#include "ui/ResultIcon.h"
#include "ui/TextFormat.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/Warning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using GeneralGame::GameSystem;
using Quenmar::GameApplication;

namespace {
// Touches the object only when its own flag differs, so repeated calls do not switch it again.
void SetActiveOf(Engine::SceneObject* o, bool active) {
    if (o && o->GetActiveSelf() != active) o->SetActive(active);
}
template <class T> void SetActiveOf(const Engine::Handle<T>& h, bool active) {
    if (T* c = h.Get()) SetActiveOf(&c->GetSceneObject(), active);
}
} // namespace

// ---- View hooks ----

void HUDView::OnLoaded() {
    UIView::OnLoaded();
    if (ResultIcon* icon = resultIcon.Get()) {
        Engine::Handle<HUDView> self = this;
        // This is how a result ends: the icon's animation finishes, OnEndResult hides the icon,
        // and the game is told.
        icon->OnFinishPlaying = [self] {
            if (HUDView* h = self.Get()) h->OnEndResult();
        };
        icon->SetActive(false);
    }
    ShowTryAgainPanel(false);
    SetActiveOf(boostDisplay.Get(), false);
    SetActiveOf(touchHint.Get(), false);
    UpdateCrossPromoBtn();
    if (EventListener* events = EventListener::Instance()) {
        Engine::Handle<HUDView> self = this;
        // The level number is formatted from a localized text, so it has to be written again when
        // the language changes.
        languageSubscription = events->SubscribeLanguageChanged([self] {
            if (HUDView* h = self.Get()) h->WriteLevelNumber();
        });
    }
    UpdateCashAmountDisplay();
}

void HUDView::OnUnloaded() {
    // The event listener may already be gone at this point; the number is cleared either way, zero
    // meaning no subscription.
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
    UIView::OnUnloaded();
}

void HUDView::OnEnable() {
    UpdateCashAmountDisplay();
}

void HUDView::PlayShowAnimation() {
    // The stack waits for the flag, which is only set once the animation really starts.
    StartRoutine(ShowWhenPlaying());
}

Engine::Routine HUDView::ShowWhenPlaying() {
    // The game is looked up again on each pass, so a game that goes away ends the wait. Without a
    // game the animation starts at once.
    while (game.Get() && !game->IsRunning())
        co_await Engine::NextFrame{};
    UIView::PlayShowAnimation();
}

// ---- Level set-up ----

void HUDView::SetupLevel(Base::Level* level) {
    ShowSkipButton(game.Get() && game->HasRewardedAds());
    GameApplication* app = GameApplication::Instance();
    GameSystem* gs = GameSystem::Instance();
    // The place of the level in its mode's order; the application core's own number does not move while
    // levels are chosen by id.
    levelNumber = app && app->HasLevelList() && gs ? gs->GetLevelNumber() : -1;
    Engine::Log::Info("=====Start level number : ", levelNumber);
    WriteLevelNumber();
    UpdateCashAmountDisplay();

    progressLevel = level;
    // Null for a level of another kind, which then reports its own progress.
    auto* runner = dynamic_cast<Heel::Level*>(level);
    Heel::Character* c = runner ? runner->character.Get() : nullptr;
    Engine::Runtime* rt = Engine::Runtime::Current();
    Heel::WinZone* zone = rt && runner ? rt->FindObjectOfType<Heel::WinZone>() : nullptr;
    levelReportsProgress = !(c && zone);
    if (c && zone) {
        // Both ends are read once, here, so the character must already stand at its starting place
        // when SetupLevel is called.
        progressStartZ = c->GetTransform().GetPosition().z;
        progressEndZ = zone->GetTransform().GetPosition().z;
    }
    // The first level of the first mode shows how to play until the player moves.
    firstLevel = levelNumber == 1 && gs && gs->GetCurrentModeIndex() <= 0;
    hintClock = 0;
    // If the buttons are still hidden, the hint waits for ShowButtons(true).
    SetActiveOf(touchHint.Get(), firstLevel && buttonsShown);
    // A level with its own tutorial hand keeps only the prompt: one hand on the screen.
    bool levelHand = runner && !runner->tutorialPath.empty();
    SetActiveOf(touchHintHand.Get(), !levelHand);
}

void HUDView::WriteLevelNumber() {
    // Uses the stored levelNumber, so a language change can rewrite the label without a new
    // set-up.
    Engine::Text* t = levelText.Get();
    if (!t) return;
    t->SetText(FormatText(Localization::GetTextWithID(LEVEL_NUMBER_TEXT), {std::to_string(levelNumber)}));
    // Set together with the text, since a new language may read in the other direction.
    t->direction = Localization::GetTextDirection();
}

void HUDView::SetProgress(float value) {
    // A direct call may lower the bar; UpdateRunnerProgress only ever raises it.
    progress = std::clamp(value, 0.0f, 1.0f);
    if (Engine::UiImage* bar = progressBar.Get()) bar->SetFillAmount(progress);
}

void HUDView::UpdateRunnerProgress() {
    if (levelReportsProgress || !game.Get() || !game->IsRunning()) return;
    auto* runner = dynamic_cast<Heel::Level*>(progressLevel.Get());
    Heel::Character* c = runner ? runner->character.Get() : nullptr;
    float span = progressEndZ - progressStartZ;
    // A start and an end at nearly the same z would make the division below blow up, so the bar is
    // left alone. The span may be negative, for a level that runs towards lower z.
    if (!c || std::abs(span) < 1e-3f) return;
    // Never backwards: a knock-back does not take progress away.
    float now = (c->GetTransform().GetPosition().z - progressStartZ) / span;
    // From z 10 to z 110, a character at 35 has progress 0.25; knocked back to 30 it would have
    // 0.2, and the bar stays at 0.25.
    SetProgress(std::max(progress, now));
}

void HUDView::Update() {
    UpdateRunnerProgress();
    if (Engine::SceneObject* hand = touchHintHand.Get(); hand && hand->IsActiveInHierarchy()) {
        // The hand sways left and right under the prompt: hold and drag.
        hintClock += Engine::Time::UnscaledDeltaTime();
        // Swings 220 units to either side, about 2.1 seconds for a full swing. Unscaled time keeps
        // it moving when game time is slowed or stopped.
        if (auto* r = hand->GetComponent<Engine::RectTransform>())
            r->anchoredPosition.x = 220.0f * std::sin(hintClock * 3.0f);
    }
}

// ---- Shown parts ----

void HUDView::ShowButtons(bool show) {
    // Remembered because SetupLevel and UpdateCrossPromoBtn run at other times and must not show
    // their parts while the buttons are hidden.
    buttonsShown = show;
    if (Engine::Button* b = settingButton.Get()) SetActiveOf(&b->GetSceneObject(), show);
    SetActiveOf(middleButtons.Get(), show);
    SetActiveOf(touchHint.Get(), show && firstLevel);
    GameSystem* gs = GameSystem::Instance();
    // With cross-promotion off the slot is left untouched here, so that showing the buttons cannot
    // bring it up.
    if (gs && gs->ShowCrossPromote) SetActiveOf(crossPromoButton.Get(), show);
}

void HUDView::ShowSkipButton(bool show) {
    SetActiveOf(skipButton, show);
}
void HUDView::ShowSettingButton(bool show) {
    SetActiveOf(settingButton, show);
}

bool HUDView::IsLevelBarShown() const {
    UIPanel* bar = levelBar.Get();
    // A HUD without a level bar reports it as not shown.
    return bar && bar->GetShow();
}

void HUDView::ShowLevelBar(bool show) {
    if (UIPanel* bar = levelBar.Get()) bar->SetShow(show);
}

void HUDView::ShowResultIcon(bool isWin) {
    ResultIcon* icon = resultIcon.Get();
    if (!icon) {
        // Without an icon nothing would end the result: end it at once.
        OnEndResult();
        return;
    }
    // OnLoaded and OnEndResult leave the icon switched off, so it is switched on before it plays.
    icon->SetActive(true);
    icon->PlayAnimation(isWin);
    if (isWin)
        if (UIManager* ui = UIManager::Instance()) ui->TriggerConfetti();
}

void HUDView::OnEndResult() {
    if (ResultIcon* icon = resultIcon.Get()) icon->SetActive(false);
    if (Game* g = game.Get()) g->NotifyEndResult();
}

void HUDView::ShowTryAgainPanel(bool show) {
    // The state is kept even when the HUD has no such panel.
    tryAgainShown = show;
    Engine::CanvasGroup* panel = tryAgainPanel.Get();
    if (!panel) return;
    panel->alpha = show ? 1.0f : 0.0f;
    // Zero alpha only makes the panel invisible; without these two it would still catch touches
    // meant for the game. Its object stays active.
    panel->blocksRaycasts = show;
    panel->interactable = show;
}

void HUDView::ShowBoostTimer(int boostTime) {
    // Two countdowns at once would write different times into the same label, so a new boost
    // replaces the old one.
    StopRoutine(boostRoutine);
    boostRoutine = StartRoutine(BoostCountdown(boostTime));
}

Engine::Routine HUDView::BoostCountdown(int boostTime) {
    SetActiveOf(boostDisplay.Get(), true);
    // Zero is shown for a second as well: a boost of 3 shows 0:03, 0:02, 0:01 and 0:00. A negative
    // time skips the loop and the display goes off again.
    while (boostTime >= 0) {
        boostTimerSeconds = boostTime;
        char text[24];
        // Minutes are not padded and seconds are: 75 reads "1:15" and 5 reads "0:05".
        std::snprintf(text, sizeof text, "%d:%02d", boostTime / 60, boostTime % 60);
        if (Engine::Text* t = boostTimerText.Get()) t->SetText(text);
        co_await Engine::WaitForSeconds{1.0f};
        --boostTime;
    }
    boostTimerSeconds = 0;
    SetActiveOf(boostDisplay.Get(), false);
}

void HUDView::AddCash(int value) {
    if (GameSystem* gs = GameSystem::Instance()) gs->AddCash(value, false);
    // The label is refreshed by hand because a HUD without a cash counter has no binding that
    // would do it.
    UpdateCashAmountDisplay();
}

void HUDView::UpdateCashAmountDisplay() {
    GameSystem* gs = GameSystem::Instance();
    // The amount is kept even when the counter writes the label itself.
    cashAmount = gs ? gs->GetCashAmount() : 0;
    // The counter's own binding writes it (it also follows every gem and flyer on its own).
    if (CashHUD* counter = cashCounter.Get())
        counter->UpdateCash();
    else if (Engine::Text* t = cashAmountText.Get())
        t->SetText(std::to_string(cashAmount));
}

void HUDView::UpdateCrossPromoBtn() {
    Engine::SceneObject* slot = crossPromoButton.Get();
    if (!slot) return;
    GameSystem* gs = GameSystem::Instance();
    if (!gs || !gs->ShowCrossPromote) {
        SetActiveOf(slot, false);
        return;
    }
    // The tile itself comes with the cross-promotion service; the slot stays empty until it exists.
    Engine::Runtime* rt = Engine::Runtime::Current();
    // The child count keeps repeated calls from adding a second tile, and the existence check
    // avoids loading a template that is not there.
    if (rt && !crossPromoTemplate.empty() && slot->GetTransform().GetChildCount() == 0 &&
        rt->GetResources().Exists(crossPromoTemplate, ".json"))
        if (auto tile = rt->GetResources().LoadTemplate(crossPromoTemplate))
            rt->Instantiate(*tile, &slot->GetTransform());
    // Shown only with a tile inside and while the buttons are shown.
    SetActiveOf(slot, slot->GetTransform().GetChildCount() > 0 && buttonsShown);
}

void HUDView::ShowWarning(const std::string& textId) {
    // The one floating notice of the gameplay scene.
    if (Warning* w = Warning::Instance()) w->TriggerTextWithID(textId);
}

// ---- Buttons ----

void HUDView::RefreshButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_RESET);
    if (Game* g = game.Get()) g->ResetLevel(true);
    ShowTryAgainPanel(false);
}

void HUDView::OnSkipButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    GameApplication* app = GameApplication::Instance();
    // Debug mode skips the video and goes straight to the win.
    if (app && app->IsDebugMode()) {
        OnRewardedVideoReturn(true);
        return;
    }
    // Hidden before the video is asked for, so it cannot be pressed twice. It stays hidden
    // whatever the result, until ShowSkipButton shows it again, as SetupLevel does when the game
    // has rewarded ads.
    ShowSkipButton(false);
    if (!app) return;
    Engine::Handle<HUDView> self = this;
    app->ShowRewardedVideo(
        [self](bool success) {
            if (HUDView* h = self.Get()) h->OnRewardedVideoReturn(success);
        },
        nullptr);
}

void HUDView::OnRewardedVideoReturn(bool isSuccess) {
    Game* g = game.Get();
    // A video that failed or was not completed changes nothing, and the game may have gone while
    // it played.
    if (!g || !isSuccess) return;
    ShowTryAgainPanel(false);
    g->SetWin();
}

void HUDView::OnHintButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    ShowWarning(HINT_TEXT);
}

void HUDView::OnSettingButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (UIManager* ui = UIManager::Instance()) ui->PushView("UI/Views/Setting", UILayer::FOREGROUND, nullptr);
}

void HUDView::OnShopButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (Game* g = game.Get()) g->GoShop();
    // Set before the view is pushed, so the location is already in place when the home view comes
    // up.
    HomeView::SetLocation(HomeView::Location::SHOP);
    Engine::Handle<HUDView> self = this;
    if (UIManager* ui = UIManager::Instance())
        ui->PushView("UI/Views/Home", UILayer::FOREGROUND, [self](UIView* view) {
            // The panel is opened even if this HUD has gone in the meantime; only remembering the
            // view needs the HUD.
            auto* home = dynamic_cast<HomeView*>(view);
            if (!home) return;
            if (HUDView* h = self.Get()) h->homeView = home;
            home->OpenPanel();
        });
}

void HUDView::Bind(Engine::ClassBuilder<HUDView>& b) {
    // Registers the base view's members too. The names below are plain strings, so renaming a
    // member in C++ leaves its registered name as it was.
    b.Base<UIView>();
    b.Field("middleButtons", &HUDView::middleButtons).Field("skipButton", &HUDView::skipButton);
    b.Field("settingButton", &HUDView::settingButton).Field("resultIcon", &HUDView::resultIcon);
    b.Field("levelBar", &HUDView::levelBar).Field("progressBar", &HUDView::progressBar);
    b.Field("levelText", &HUDView::levelText).Field("cashAmountText", &HUDView::cashAmountText);
    b.Field("cashIcon", &HUDView::cashIcon).Field("cashCounter", &HUDView::cashCounter);
    b.Field("boostDisplay", &HUDView::boostDisplay).Field("boostTimerText", &HUDView::boostTimerText);
    b.Field("tryAgainPanel", &HUDView::tryAgainPanel).Field("crossPromoButton", &HUDView::crossPromoButton);
    b.Field("crossPromoTemplate", &HUDView::crossPromoTemplate);
    b.Field("touchHint", &HUDView::touchHint).Field("touchHintHand", &HUDView::touchHintHand);
    b.Method("RefreshButtonPressed", &HUDView::RefreshButtonPressed)
        .Method("OnSkipButtonPressed", &HUDView::OnSkipButtonPressed)
        .Method("OnHintButtonPressed", &HUDView::OnHintButtonPressed)
        .Method("OnSettingButtonPressed", &HUDView::OnSettingButtonPressed)
        .Method("OnShopButtonPressed", &HUDView::OnShopButtonPressed);
}
