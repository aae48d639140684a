/*
 * Animates the reward screens' decorations by small steps in Update. ShowProgress only sets up the
 * meter's start, target and speed; Update then advances it and calls Filled once on arrival, which
 * starts the glow and confetti if the target is 100. The glow is a second phase that Update runs
 * independently of the filling. The button highlight has no step of its own and changes at once,
 * while the spin adds a small turn each frame.
 */
#include "ui/RewardDecorations.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "localization/Localization.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include <algorithm>

// ---- GiftProgress ----

void GiftProgress::Run() {
    lastTrigger = "Run";
    if (UIPanel* a = animator.Get()) a->SetShow(true);
}

void GiftProgress::Full() {
    lastTrigger = "Full";
    if (UIPanel* a = animator.Get()) a->SetShow(true);
}

void GiftProgress::Glow() {
    glowAlpha = 0;
    isGlowing = true;
}

void GiftProgress::PlayExplodePS() {
    if (UIManager* ui = UIManager::Instance()) ui->TriggerConfetti();
}

void GiftProgress::ShowProgress(int from, int to, bool gaveGift) {
    shown = float(std::clamp(from, 0, 100));
    target = float(std::clamp(to, 0, 100));
    // The speed makes a rise last FILL_SECONDS: 40 to 70 gives 30 / 0.8 = 37.5 percent per second.
    // The minimum of 1 keeps it positive when the target is not above the start; the next Update
    // then lands on the target at once.
    speed = std::max(1.0f, target - shown) / FILL_SECONDS;
    gift = gaveGift;
    filling = true;
    ShowPercent(shown);
    Run();
}

void GiftProgress::ShowPercent(float percent) {
    if (Engine::UiImage* bar = fill.Get()) bar->SetFillAmount(percent / 100.0f);
    // The fraction is cut off, so 99.9 still reads "99%" and "100%" appears only at the very end.
    if (Engine::Text* t = percentText.Get()) t->SetText(std::to_string(int(percent)) + "%");
}

void GiftProgress::Filled() {
    // Cleared first, so Update does not call this again for the same fill.
    filling = false;
    if (target < 100) return;
    Full();
    Glow();
    PlayExplodePS();
    // Runs after Update has written "100%", so the notice replaces it; without a gift the
    // percentage stays.
    if (Engine::Text* t = percentText.Get(); t && gift)
        t->SetText(Localization::GetTextWithID("UI_NEW_ITEM"));
}

void GiftProgress::Update() {
    if (filling) {
        shown = std::min(target, shown + Engine::Time::UnscaledDeltaTime() * speed);
        ShowPercent(shown);
        if (shown >= target) Filled();
    }
    // Not skipped after Filled, so a glow started there takes its first step in the same frame.
    if (!isGlowing) return;
    glowAlpha = std::min(1.0f, glowAlpha + Engine::Time::UnscaledDeltaTime() * GLOW_SPEED);
    // The glow is a grey level from black to white; the overlay's alpha stays 1.
    if (Engine::UiImage* overlay = overlayImage.Get()) overlay->color = {glowAlpha, glowAlpha, glowAlpha, 1};
    if (glowAlpha >= 1) isGlowing = false;
}

void GiftProgress::Bind(Engine::ClassBuilder<GiftProgress>& b) {
    b.Field("overlayImage", &GiftProgress::overlayImage).Field("animator", &GiftProgress::animator);
    b.Field("fill", &GiftProgress::fill).Field("percentText", &GiftProgress::percentText);
    b.Method("Run", &GiftProgress::Run)
        .Method("Full", &GiftProgress::Full)
        .Method("Glow", &GiftProgress::Glow);
    b.Method("PlayExplodePS", &GiftProgress::PlayExplodePS).Method("End", &GiftProgress::End);
}

// ---- DoubleCashButton ----

void DoubleCashButton::SetGlow(bool isGlow) {
    if (Engine::SceneObject* glow = buttonGlow.Get()) glow->SetActive(isGlow);
    if (Engine::UiImage* tag = multiplierTag.Get())
        tag->color = isGlow ? tagHighlightColor : Engine::Color::White();
}

void DoubleCashButton::Bind(Engine::ClassBuilder<DoubleCashButton>& b) {
    b.Field("buttonGlow", &DoubleCashButton::buttonGlow)
        .Field("multiplierTag", &DoubleCashButton::multiplierTag);
    b.Field("tagHighlightColor", &DoubleCashButton::tagHighlightColor);
    b.Method("SetGlow", &DoubleCashButton::SetGlow);
}

// ---- AutoRotation ----

void AutoRotation::Update() {
    if (direction.x == 0 && direction.y == 0 && direction.z == 0) return;
    // Uses DeltaTime, unlike the meter, so the spin follows the game's time scale.
    Engine::Vector3 step = direction * Engine::Time::DeltaTime();
    Engine::Transform& t = GetTransform();
    // Multiplying the step on the right turns the object about its own axes, not its parent's.
    t.SetLocalRotation(t.GetLocalRotation() * Engine::Quaternion::Euler(step));
}
