// Small decorations of the reward screens, driven by their animations and bindings: the gift meter of the
// result screen with its glow (GiftProgress), the double-cash button's glow (DoubleCashButton) and a steady
// spin (AutoRotation).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace Engine {
class Text;
class UiImage;
} // namespace Engine
class UIPanel;

// The meter fills from one percentage to the next (in real time, so a paused game still shows it); a meter
// that reaches full fires "Full", glows, throws confetti and says that a new item was unlocked.
class GiftProgress : public Engine::Component {
public:
    static constexpr float GLOW_SPEED = 4.0f;
    static constexpr float FILL_SECONDS = 0.8f;

    Engine::Handle<Engine::UiImage> overlayImage; // lit white by the glow
    Engine::Handle<UIPanel> animator;             // "Run" and "Full" show it
    Engine::Handle<Engine::UiImage> fill;         // filled image, 0 to 1
    Engine::Handle<Engine::Text> percentText;     // "40%", then the unlock notice
    bool isGlowing = false;
    float glowAlpha = 0;

    // Moves the meter from `from` to `to` percent; gaveGift: the full meter gave an item.
    void ShowProgress(int from, int to, bool gaveGift);
    // The percentage the meter shows now.
    float GetShownPercent() const { return shown; }
    bool IsFilling() const { return filling; }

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
    void ShowPercent(float percent);
    void Filled();

    std::string lastTrigger;
    float shown = 0, target = 0, speed = 0;
    bool filling = false, gift = false;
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
