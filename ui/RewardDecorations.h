// Small decorations of the reward screens, driven by their animations and bindings: the gift box's glow
// (GiftProgress), the double-cash button's glow (DoubleCashButton) and a steady spin (AutoRotation).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace Engine {
class UiImage;
}
class UIPanel;

class GiftProgress : public Engine::Component {
public:
    static constexpr float GLOW_SPEED = 4.0f;

    Engine::Handle<Engine::UiImage> overlayImage; // lit white by the glow
    Engine::Handle<UIPanel> animator;             // "Run" and "Full" show it
    bool isGlowing = false;
    float glowAlpha = 0;

    void Run();
    void Full();
    // Lights the overlay from 0 to full in 1 / GLOW_SPEED seconds of real time.
    void Glow();
    void PlayExplodePS();
    void End() {}
    const std::string& GetLastTrigger() const { return lastTrigger; }

    void Update() override;
    static void Bind(Engine::ClassBuilder<GiftProgress>& b);

private:
    std::string lastTrigger;
};

class DoubleCashButton : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> buttonGlow;
    Engine::Handle<Engine::UiImage> multiplierTag;
    Engine::Color tagHighlightColor{1, 0.8f, 0.2f, 1};

    void SetGlow(bool isGlow);
    static void Bind(Engine::ClassBuilder<DoubleCashButton>& b);
};

class AutoRotation : public Engine::Component {
public:
    Engine::Vector3 direction; // degrees per second about the object's own axes

    void Update() override;
    static void Bind(Engine::ClassBuilder<AutoRotation>& b) {
        b.Field("direction", &AutoRotation::direction);
    }
};
