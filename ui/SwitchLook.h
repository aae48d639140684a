// The look of an on/off switch driven by its animation controller's bool "enable": the knob slides to its
// side and the track takes the on or off colour. Lets a screen flip a switch through the animator alone.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class SwitchLook : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> animator; // the one on this object when not set
    Engine::Handle<Engine::RectTransform> knob;
    Engine::Handle<Engine::UiImage> track;
    Engine::Color onColor{0.18f, 0.8f, 0.45f, 1};
    Engine::Color offColor{0.73f, 0.65f, 0.7f, 1};
    float knobOnX = 40;
    float knobOffX = -40;

    bool IsOn() const;
    void LateUpdate() override;

    static void Bind(Engine::ClassBuilder<SwitchLook>& b) {
        b.Field("animator", &SwitchLook::animator)
            .Field("knob", &SwitchLook::knob)
            .Field("track", &SwitchLook::track);
        b.Field("onColor", &SwitchLook::onColor).Field("offColor", &SwitchLook::offColor);
        b.Field("knobOnX", &SwitchLook::knobOnX).Field("knobOffX", &SwitchLook::knobOffX);
    }
};
