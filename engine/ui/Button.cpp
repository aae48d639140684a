/*
 * Turns pointer phases into a pressed flag, a shrunken scale and a tint; PointerUp, CancelPress
 * and OnDisable all end a press through Release, which restores the scale once.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Graphic.h"

namespace Engine {

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    g->stateTint = !interactable ? disabledColor : pressed ? pressedColor : Color::White();
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    onClick.Invoke();
    clicked.Invoke();
}

void Button::PointerDown() {
    if (!interactable || pressed) return;
    pressed = true;
    scaleBeforePress = GetTransform().GetLocalScale();
    GetTransform().SetLocalScale(scaleBeforePress * pressedScale);
    ApplyTint();
}

void Button::Release() {
    if (!pressed) return;
    pressed = false;
    GetTransform().SetLocalScale(scaleBeforePress);
    ApplyTint();
}

void Button::PointerUp(bool inside) {
    // Saved first because Release clears the flag; Click comes last, so its handlers find the
    // button back at its old scale.
    bool wasPressed = pressed;
    Release();
    if (wasPressed && inside) Click();
}

void Button::CancelPress() {
    Release();
}

void Button::OnDisable() {
    Release();
}

} // namespace Engine
