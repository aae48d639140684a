/*
 * Keeps three HUD labels in step with their values. ProgressText writes what it is given, and
 * CashHUD rewrites its label whenever the player's cash reports a change. TargetUpdater runs one
 * Display routine at a time: changes reset the shared ticker, which lengthens a running display
 * instead of starting a second one.
 */
#include "ui/HUDCounters.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/GameData.h"
#include "game/GameSystem.h"
#include "ui/UIPanel.h"

#include <algorithm>
#include <string>

// ---- ProgressText ----

void ProgressText::SetText(int value, int maxValue) {
    // The value is capped for display, so 7 of 5 reads "5/5".
    if (Engine::Text* t = text.Get())
        t->SetText(std::to_string(std::min(value, maxValue)) + "/" + std::to_string(maxValue));
    if (UIPanel* a = animator.Get()) a->SetShow(true);
}

void ProgressText::Show() {
    // Switches the label's own object, which need not be the one that holds this component.
    if (Engine::Text* t = text.Get()) t->GetSceneObject().SetActive(true);
}

void ProgressText::Hide() {
    if (Engine::Text* t = text.Get()) t->GetSceneObject().SetActive(false);
}

void ProgressText::Bind(Engine::ClassBuilder<ProgressText>& b) {
    b.Field("text", &ProgressText::text).Field("animator", &ProgressText::animator);
    b.Method("Show", &ProgressText::Show).Method("Hide", &ProgressText::Hide);
}

// ---- TargetUpdater ----

void TargetUpdater::UpdateTarget() {
    if (Engine::Text* t = content.Get())
        t->SetText(std::to_string(currentTarget) + "/" + std::to_string(maxTarget));
}

void TargetUpdater::Fire(bool show) {
    if (UIPanel* a = animator.Get()) a->SetShow(show);
}

void TargetUpdater::SetTarget(int target) {
    maxTarget = target;
    UpdateTarget();
    // Display does not reset the ticker itself, so this has to come before it starts. For a
    // display already running, it begins the full time again.
    ticker = 0;
    if (!display.IsRunning()) display = StartRoutine(Display());
}

void TargetUpdater::NextTarget() {
    ticker = 0;
    ++currentTarget;
    // Counting goes on past the maximum, but the label stays at its last valid text: with a
    // maximum of 4, a fifth call leaves "4/4".
    if (maxTarget >= currentTarget) UpdateTarget();
    if (!display.IsRunning()) display = StartRoutine(Display());
}

void TargetUpdater::Reset() {
    currentTarget = 0;
    // A running display is stopped and hidden with its old text; the label is rewritten here only
    // when nothing is being displayed.
    if (display.IsRunning()) {
        StopRoutine(display);
        display = {};
        Fire(false);
        return;
    }
    UpdateTarget();
}

Engine::Routine TargetUpdater::Display() {
    Fire(true);
    while (ticker < displayTime) {
        co_await Engine::NextFrame{};
        ticker += Engine::Time::DeltaTime();
    }
    // Cleared before hiding, so that IsDisplaying is already false and the next change starts a
    // new display.
    display = {};
    Fire(false);
}

void TargetUpdater::OnDisable() {
    StopRoutine(display);
    display = {};
}

void TargetUpdater::Bind(Engine::ClassBuilder<TargetUpdater>& b) {
    b.Field("content", &TargetUpdater::content).Field("animator", &TargetUpdater::animator);
    b.Field("maxTarget", &TargetUpdater::maxTarget);
    b.Method("SetTarget", &TargetUpdater::SetTarget).Method("NextTarget", &TargetUpdater::NextTarget);
    b.Method("Reset", &TargetUpdater::Reset).Method("UpdateTarget", &TargetUpdater::UpdateTarget);
}

// ---- CashHUD ----

void CashHUD::OnCreate() {
    if (!currencyInfo)
        if (GeneralGame::GameSystem* gs = GeneralGame::GameSystem::Instance()) currencyInfo = gs->playerData;
    if (currencyInfo) {
        // The event belongs to the player data, which can outlive this label, so the listener
        // holds a handle and OnDestroy removes it.
        Engine::Handle<CashHUD> self = this;
        subscription = currencyInfo->CashChangedEvent.Add([self] {
            if (CashHUD* c = self.Get()) c->UpdateCash();
        });
    }
    UpdateCash();
}

void CashHUD::OnDestroy() {
    if (currencyInfo && subscription) currencyInfo->CashChangedEvent.Remove(subscription);
    // Zero stands for no subscription.
    subscription = 0;
}

void CashHUD::UpdateCash() {
    if (Engine::Text* t = cashValue.Get())
        t->SetText(std::to_string(currencyInfo ? currencyInfo->TotalCash() : 0));
}

void CashHUD::AbcPress() {
    Engine::Log::Info("More btn pressed");
}

void CashHUD::Bind(Engine::ClassBuilder<CashHUD>& b) {
    b.Field("currencyInfo", &CashHUD::currencyInfo).Field("cashValue", &CashHUD::cashValue);
    b.Method("UpdateCash", &CashHUD::UpdateCash).Method("AbcPress", &CashHUD::AbcPress);
}
