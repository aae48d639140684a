/*
 * Runs a view's show and hide animations as a single routine and passes close requests to the view
 * stack. Starting an animation stops the one before and raises isInMenuTransision; Animate then
 * poses the view frame by frame through ApplyAnimation, and the end hook lowers the flag.
 */
#include "ui/UIView.h"

#include "audio/SoundSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "ui/UIManager.h"

#include <algorithm>

void UIView::PlayShowAnimation() {
    if (!showAnimation.IsSet()) {
        // Uncovered after a hide animation: back to fully shown, since nothing animates it in.
        if (hideAnimation.IsSet()) ApplyAnimation(hideAnimation, true, 1);
        return;
    }
    StopAnimation();
    // Raised before the routine starts: if the routine ran to its end at once, a flag set
    // afterwards would stay up.
    isInMenuTransision = true;
    running = StartRoutine(Animate(showAnimation, true));
}

void UIView::PlayHideAnimation() {
    if (!hideAnimation.IsSet()) return;
    StopAnimation();
    isInMenuTransision = true;
    running = StartRoutine(Animate(hideAnimation, false));
}

void UIView::StopAnimation() {
    StopRoutine(running);
    isInMenuTransision = false;
}

void UIView::ApplyAnimation(const ViewAnimation& a, bool show, float t) {
    float k = std::clamp(t, 0.0f, 1.0f);
    // Ease out: fast at first, settling at the end.
    float eased = 1.0f - (1.0f - k) * (1.0f - k);
    // Halfway through, eased is 0.75: a show is then 0.75 visible and a hide 0.25, which with
    // scale 0.85 gives sizes of 0.9625 and 0.8875.
    float visible = show ? eased : 1.0f - eased;
    if (a.kind == ViewAnimationKind::FADE || a.kind == ViewAnimationKind::FADE_SCALE) {
        Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
        if (!group) group = GetSceneObject().AddComponent<Engine::CanvasGroup>();
        group->alpha = visible;
    }
    if (a.kind == ViewAnimationKind::SCALE || a.kind == ViewAnimationKind::FADE_SCALE) {
        float s = a.scale + (1.0f - a.scale) * visible;
        GetTransform().SetLocalScale({s, s, 1});
    }
}

Engine::Routine UIView::Animate(ViewAnimation a, bool show) {
    if (show)
        OnStartPlayingAnimShow();
    else
        OnStartPlayingAnimHide();
    float t = 0;
    // Poses the start before the first wait; otherwise the first pose would come a frame later,
    // already partly advanced.
    ApplyAnimation(a, show, 0);
    while (t < a.duration) {
        co_await Engine::NextFrame{};
        t += Engine::Time::UnscaledDeltaTime();
        ApplyAnimation(a, show, a.duration > 0 ? t / a.duration : 1.0f);
    }
    ApplyAnimation(a, show, 1);
    if (!a.endEvent) co_return; // the clip has no end event: nothing tells the stack it ended
    // The base hooks lower isInMenuTransision, so an override has to call them or lower it itself.
    if (show)
        OnEndPlayingAnimShow();
    else
        OnEndPlayingAnimHide();
}

void UIView::OnClose() {
    if (UIManager* ui = UIManager::Instance()) ui->PopView(layer, nullptr);
}

void UIView::OnBackPressed() {
    if (!closeOnBack) return;
    SoundSystem::PlaySFX(SoundIDs::UI_BACK);
    OnClose();
}

bool UIView::IsActive() const {
    return GetSceneObject().GetActiveSelf();
}

void UIView::SetActive(bool active) {
    GetSceneObject().SetActive(active);
}

void UIView::Destroy() {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->Destroy(&GetSceneObject());
}
