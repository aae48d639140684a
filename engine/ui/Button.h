// A pressable element: a click is a pointer that went down and came up on it. Clicks run the data-bound
// onClick list and the code event; while pressed the target graphic is tinted and the element shrinks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventList.h"
#include "engine/core/Registry.h"

namespace Engine {

class Graphic;

class Button : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic; // tinted while pressed; the graphic on this object when not set
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f; // of the scale it had when pressed
    EventList<> onClick;
    Event<> clicked;

    bool IsPressed() const { return pressed; }
    // Runs the click as a pointer would (sound and effects hang off the lists).
    void Click();

    // Pointer phases, from the UI system
    void PointerDown();
    // Up after a down on this button: a click when still over it and interactable.
    void PointerUp(bool inside);
    // The press went elsewhere (a scroll took the drag).
    void CancelPress();

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    // Keeps the disabled tint in step with interactable.
    void LateUpdate() override { ApplyTint(); }

    static void Bind(ClassBuilder<Button>& b) {
        b.Field("interactable", &Button::interactable).Field("targetGraphic", &Button::targetGraphic);
        b.Field("pressedColor", &Button::pressedColor).Field("disabledColor", &Button::disabledColor);
        b.Field("pressedScale", &Button::pressedScale).Field("onClick", &Button::onClick);
        b.Method("Click", &Button::Click);
    }

private:
    Graphic* Target() const;
    void ApplyTint();
    void Release();

    bool pressed = false;
    Vector3 scaleBeforePress{1, 1, 1};
};

} // namespace Engine
