// A two-state button (active / inactive look: face tint and icon) that reports presses to its owner; the
// language list is made of them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Shop {

class CustomizeButton : public Engine::Component {
public:
    enum class BUTTON_STATUS : int32_t { ACTIVE = 0, INACTIVE = 1 };

    // View content
    Engine::Handle<Engine::UiImage> CustomButton; // the face
    Engine::Handle<Engine::UiImage> ButtonIcon;
    std::vector<Engine::UiSprite> statusIcon; // by BUTTON_STATUS
    std::vector<Engine::Color> statusColor;   // by BUTTON_STATUS
    std::function<void(CustomizeButton&)> pressedAction;

    void SetEnable(bool value);
    bool Enabled() const { return enable; }
    void OnButtonPressed();
    void LateUpdate() override;

    static void Bind(Engine::ClassBuilder<CustomizeButton>& b) {
        b.Field("CustomButton", &CustomizeButton::CustomButton)
            .Field("ButtonIcon", &CustomizeButton::ButtonIcon);
        b.Field("statusIcon", &CustomizeButton::statusIcon)
            .Field("statusColor", &CustomizeButton::statusColor);
        b.Method("OnButtonPressed", &CustomizeButton::OnButtonPressed);
    }

private:
    bool enable = false;
    bool isDirty = false;
};

} // namespace Shop
