/*
 * Moves one progress value between 0 and 1 and derives the panel's alpha and scale from it.
 * SetShow sets the target, Update walks towards it in real time, and Apply writes the pose.
 */
#include "ui/UIPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

void UIPanel::OnCreate() {
    // Authored as shown or hidden: it starts there without animating.
    progress = show ? 1.0f : 0.0f;
    Apply();
    if (!show) GetSceneObject().SetActive(false);
}

void UIPanel::SetShow(bool value) {
    show = value;
    if (show) GetSceneObject().SetActive(true);
    Apply();
}

void UIPanel::Finish() {
    progress = show ? 1.0f : 0.0f;
    Apply();
    if (!show) GetSceneObject().SetActive(false);
}

void UIPanel::Update() {
    float target = show ? 1.0f : 0.0f;
    if (progress == target) return;
    // With duration 0.2 and frames of 0.05 s the step is 0.25, about four updates for a full show;
    // a duration of 0 finishes in one.
    float step = duration > 0 ? Engine::Time::UnscaledDeltaTime() / duration : 1.0f;
    progress = show ? std::min(1.0f, progress + step) : std::max(0.0f, progress - step);
    Apply();
    if (!show && progress <= 0) GetSceneObject().SetActive(false);
}

void UIPanel::Apply() {
    Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
    if (!group) group = GetSceneObject().AddComponent<Engine::CanvasGroup>();
    // Ease out both ways.
    float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
    group->alpha = eased;
    // Follows the switch, not the progress, so the panel stops taking the pointer as soon as
    // hiding starts.
    group->blocksRaycasts = show;
    float s = hiddenScale + (1.0f - hiddenScale) * eased;
    GetTransform().SetLocalScale({s, s, 1});
}
