// What the simulated phone shows of requests that a real phone answers outside the game: a haptic pattern
// is a short shake of the scene cameras (stronger for heavier patterns), a toast is a text overlay at the
// bottom of the screen for two seconds. A runtime system, added by the simulated Android adapter on first
// use; the shake is put on after every frame's camera work and taken off before the next frame.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "quenmar/platform/UIFeedbackType.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {
class SceneObject;
class Text;
class Transform;
} // namespace Engine

namespace Quenmar {

class PhoneScreenEffects : public Engine::RuntimeSystem {
public:
    static constexpr float TOAST_SECONDS = 2.0f; // a short toast

    // The effects of the running runtime, added on first use; null without one.
    static PhoneScreenEffects* Get();

    // Starts the shake of a haptic pattern (a new one replaces one still running).
    void Shake(UIFeedbackType type);
    // Shows a toast, replacing the one on screen.
    void Toast(const std::string& message);

    // What is on screen now (tests, screenshots).
    bool IsShaking() const { return shakeLeft > 0; }
    Engine::Vector3 CurrentOffset() const { return applied; }
    const std::string& VisibleToast() const { return toastText; }

    // Magnitude (world units) and length (seconds) of a pattern's shake.
    static float ShakeStrength(UIFeedbackType type);
    static float ShakeSeconds(UIFeedbackType type);

    void FrameStart(float unscaledDelta) override;
    void LateUpdate(float dt) override;

private:
    void RemoveOffset();
    void EnsureToastObject();

    float shakeLeft = 0;
    float shakeLength = 0;
    float shakeStrength = 0;
    float shakeTime = 0;
    Engine::Vector3 applied{0, 0, 0};
    std::vector<std::pair<Engine::Handle<Engine::SceneObject>, Engine::Vector3>> shaken;

    float toastLeft = 0;
    std::string toastText;
    Engine::Handle<Engine::SceneObject> toastRoot;
    Engine::Handle<Engine::Text> toastLabel;
};

} // namespace Quenmar
