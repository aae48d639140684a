/*
 * Polls the animator's bool each frame and snaps knob and track to it; a switch without an
 * animator shows as off.
 */
#include "ui/SwitchLook.h"

bool SwitchLook::IsOn() const {
    const Engine::Animator* a = animator.Get() ? animator.Get() : GetComponent<Engine::Animator>();
    return a && a->GetBool("enable");
}

void SwitchLook::LateUpdate() {
    bool on = IsOn();
    if (Engine::RectTransform* k = knob.Get()) k->anchoredPosition.x = on ? knobOnX : knobOffX;
    if (Engine::UiImage* t = track.Get()) t->color = on ? onColor : offColor;
}
