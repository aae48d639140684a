// A button at a side of a screen that slides in and out through its animation (bool "show") and runs the
// event list of its view when tapped.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Shop {

class SideButton : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::Button> button;
    Engine::EventList<> OnClickEvent;

    void Show();
    void Hide();
    void OnButtonClick();
    bool GetInteractable() const;
    void SetInteractable(bool value);

    static void Bind(Engine::ClassBuilder<SideButton>& b) {
        b.Field("animator", &SideButton::animator).Field("button", &SideButton::button);
        b.Field("OnClickEvent", &SideButton::OnClickEvent);
        b.Method("Show", &SideButton::Show).Method("Hide", &SideButton::Hide);
        b.Method("OnButtonClick", &SideButton::OnButtonClick);
    }
};

} // namespace Shop
