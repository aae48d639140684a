/*
 * Switches a two-state button's tint and icon together, and leaves fitting the icon's size to its
 * new sprite to the next LateUpdate, so several switches in one frame cost one resize.
 */
#include "shop/CustomizeButton.h"

namespace Shop {

void CustomizeButton::SetEnable(bool value) {
    enable = value;
    // True maps to ACTIVE, index 0, and false to INACTIVE, index 1; a list too short for the index
    // leaves that part of the look unchanged.
    size_t i = size_t(value ? BUTTON_STATUS::ACTIVE : BUTTON_STATUS::INACTIVE);
    if (Engine::UiImage* face = CustomButton.Get())
        if (i < statusColor.size()) face->color = statusColor[i];
    if (Engine::UiImage* iconImage = ButtonIcon.Get()) {
        if (i < statusIcon.size()) iconImage->SetSprite(statusIcon[i]);
        isDirty = true;
    }
}

void CustomizeButton::LateUpdate() {
    if (!isDirty) return;
    if (Engine::UiImage* iconImage = ButtonIcon.Get()) iconImage->SetNativeSize();
    isDirty = false;
}

void CustomizeButton::OnButtonPressed() {
    if (pressedAction) pressedAction(*this);
}

} // namespace Shop
