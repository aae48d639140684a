/*
 * Passes calls on to an animator and a button that may both be unset: without an animator Show and
 * Hide do nothing, and without a button GetInteractable reports false and SetInteractable has no
 * effect.
 */
#include "shop/SideButton.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"

namespace Shop {

void SideButton::Show() {
    if (Engine::Animator* a = animator.Get(); a && !a->GetBool("show")) a->SetBool("show", true);
}

void SideButton::Hide() {
    if (Engine::Animator* a = animator.Get(); a && a->GetBool("show")) a->SetBool("show", false);
}

void SideButton::OnButtonClick() {
    OnClickEvent.Invoke();
}

bool SideButton::GetInteractable() const {
    const Engine::Button* b = button.Get();
    return b && b->interactable;
}

void SideButton::SetInteractable(bool value) {
    if (Engine::Button* b = button.Get()) b->interactable = value;
}

} // namespace Shop
