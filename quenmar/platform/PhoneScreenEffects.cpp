/*
 * Turns haptic requests into a fading wobble of the scene cameras and toast messages into a text
 * overlay, both run by countdown timers. Shake and Toast only set timers and contents; the
 * per-frame hooks do the rest. FrameStart takes last frame's offsets off the cameras and then runs
 * the timers down by the unscaled delta, and LateUpdate puts fresh offsets on. Each offset is kept
 * in `shaken` beside its object's handle, so adding and removing must alternate, or the cameras
 * would drift.
 */
#include "quenmar/platform/PhoneScreenEffects.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <memory>

namespace Quenmar {

PhoneScreenEffects* PhoneScreenEffects::Get() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    PhoneScreenEffects* effects = rt->GetSystem<PhoneScreenEffects>();
    return effects ? effects : rt->AddSystem(std::make_unique<PhoneScreenEffects>());
}

float PhoneScreenEffects::ShakeStrength(UIFeedbackType type) {
    switch (type) {
    case UIFeedbackType::Selection:
        return 0.015f;
    case UIFeedbackType::ImpactLight:
        return 0.025f;
    case UIFeedbackType::ImpactMedium:
        return 0.04f;
    case UIFeedbackType::ImpactHeavy:
        return 0.07f;
    case UIFeedbackType::Success:
        return 0.035f;
    case UIFeedbackType::Warning:
        return 0.05f;
    case UIFeedbackType::Error:
        return 0.06f;
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it still gets a
    // moderate shake.
    return 0.03f;
}

float PhoneScreenEffects::ShakeSeconds(UIFeedbackType type) {
    switch (type) {
    case UIFeedbackType::Selection:
    case UIFeedbackType::ImpactLight:
        return 0.1f;
    case UIFeedbackType::ImpactMedium:
    case UIFeedbackType::ImpactHeavy:
        return 0.18f;
    case UIFeedbackType::Success:
    case UIFeedbackType::Warning:
    case UIFeedbackType::Error:
        return 0.3f;
    }
    return 0.15f;
}

void PhoneScreenEffects::Shake(UIFeedbackType type) {
    // Length and remaining time start equal, so the fade begins at 1. Offsets already on the
    // cameras stay in `shaken` until the next FrameStart removes them.
    shakeLength = shakeLeft = ShakeSeconds(type);
    shakeStrength = ShakeStrength(type);
    shakeTime = 0;
}

void PhoneScreenEffects::RemoveOffset() {
    // Subtracting the offset, instead of restoring a saved position, keeps any movement made since
    // it was added. A handle that no longer resolves is skipped.
    for (auto& [handle, offset] : shaken)
        if (Engine::SceneObject* object = handle.Get())
            object->GetTransform().SetPosition(object->GetTransform().GetPosition() - offset);
    shaken.clear();
    applied = {0, 0, 0};
}

void PhoneScreenEffects::FrameStart(float unscaledDelta) {
    // The cameras go back where the game put them before anything reads or moves them this frame.
    RemoveOffset();
    if (shakeLeft > 0) {
        shakeLeft -= unscaledDelta;
        shakeTime += unscaledDelta;
    }
    if (toastLeft > 0) {
        toastLeft -= unscaledDelta;
        // True only in the frame where the timer runs out. The overlay is hidden and not
        // destroyed, so the next Toast can reuse it.
        if (toastLeft <= 0) {
            toastText.clear();
            if (Engine::SceneObject* root = toastRoot.Get()) root->SetActive(false);
        }
    }
}

void PhoneScreenEffects::LateUpdate(float /*dt*/) {
    if (shakeLeft <= 0) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    // A damped wobble in the view plane, fading out over the pattern's length.
    float fade = shakeLeft / std::max(shakeLength, 0.001f);
    // For Selection (strength 0.015, length 0.1 s) with 0.05 s left, the fade is 0.5, so x stays
    // within 0.0075 and y within 0.0045. The unequal rates keep the path from repeating one fixed
    // ellipse.
    float x = std::sin(shakeTime * 95.0f) * shakeStrength * fade;
    float y = std::cos(shakeTime * 71.0f) * shakeStrength * 0.6f * fade;
    for (Engine::SceneCamera* camera : rt->FindObjectsOfType<Engine::SceneCamera>()) {
        Engine::Transform& transform = camera->GetTransform();
        // In each camera's own view plane.
        Engine::Vector3 offset = transform.Right() * x + transform.Up() * y;
        transform.SetPosition(transform.GetPosition() + offset);
        // CurrentOffset reports the first camera's offset only; the others may differ because
        // their axes do.
        if (shaken.empty()) applied = offset;
        shaken.emplace_back(&camera->GetSceneObject(), offset);
    }
}

void PhoneScreenEffects::EnsureToastObject() {
    // The overlay is built once and survives scene loads; it is built again only if its root is
    // gone.
    if (toastRoot.Get()) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    Engine::SceneObject* root = rt->CreateObject("PhoneToast");
    rt->KeepAcrossLoads(*root);
    root->AddComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortOrder = 10000; // over every screen of the game
    Engine::SceneObject* panel = rt->CreateObject("Panel", &root->GetTransform());
    auto* panelRect = panel->AddComponent<Engine::RectTransform>();
    // Anchor and pivot are both bottom centre, so the panel's lower edge sits 220 units above the
    // canvas's bottom edge.
    panelRect->anchorMin = panelRect->anchorMax = {0.5f, 0};
    panelRect->pivot = {0.5f, 0};
    panelRect->sizeDelta = {860, 110};
    panelRect->anchoredPosition = {0, 220};
    auto* background = panel->AddComponent<Engine::UiImage>();
    background->color = Engine::Color(0.1f, 0.1f, 0.12f, 0.85f);
    background->raycastTarget = false;
    Engine::SceneObject* label = rt->CreateObject("Text", &panel->GetTransform());
    auto* labelRect = label->AddComponent<Engine::RectTransform>();
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    // With stretched anchors the size is relative to the panel: 860 - 40 by 110 - 20 leaves 820 by
    // 90 for the text.
    labelRect->sizeDelta = {-40, -20};
    auto* text = label->AddComponent<Engine::Text>();
    text->fontSize = 40;
    text->color = Engine::Color(1, 1, 1, 1);
    text->horizontalAlign = Engine::HorizontalAlign::CENTER;
    text->verticalAlign = Engine::VerticalAlign::MIDDLE;
    toastRoot = root;
    toastLabel = text;
}

void PhoneScreenEffects::Toast(const std::string& message) {
    EnsureToastObject();
    toastText = message;
    toastLeft = TOAST_SECONDS;
    if (Engine::Text* label = toastLabel.Get()) label->SetText(message);
    if (Engine::SceneObject* root = toastRoot.Get()) root->SetActive(true);
}

} // namespace Quenmar
