// A finger for the screens: finds the button a player would press on the screen shown now (the result's
// reward, the try-again panel, the home screen's play button) and taps it through pointer input at its
// place on the screen, as a person would. The bot (`tall-order --bot`) and the player-flow tests use it.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {
class Button;
class Runtime;
class SceneObject;
} // namespace Engine

class ScreenTapper {
public:
    // A finger of its own, so a finger still held on the level does not swallow the tap.
    static constexpr int POINTER_ID = 7;

    // What the finger chooses where there is a choice.
    bool takeVideoReward = false;   // the result's rewarded-video button over the base reward
    bool skipLossWithVideo = false; // the try-again panel's rewarded skip over trying again
    int framesBetweenTaps = 20;     // a player's pause between two taps

    explicit ScreenTapper(Engine::Runtime& runtime) : runtime(runtime) {}

    // Queues this frame's pointer events for a tap in progress or a new one; true when the screens have
    // the finger this frame (the level must not get it).
    bool BeforeFrame();
    // The button the finger would press now, or null.
    Engine::Button* FindButton() const;
    // Taps a button now: down this frame, up the next (both through BeforeFrame).
    void Tap(Engine::Button& button);
    int GetTapCount() const { return taps; }

    // Where a button lies on the screen (its centre, in pixels from the bottom-left).
    static Engine::Vector2 ScreenPointOf(const Engine::Button& button);
    // Whether a button can be pressed now: on, interactable and not hidden behind a transparent group.
    static bool IsPressable(const Engine::Button* button);
    // A button by object name under a root (searched depth first), or null.
    static Engine::Button* FindNamedButton(Engine::SceneObject& root, const char* name);

private:
    Engine::Runtime& runtime;
    Engine::Handle<Engine::Button> pending;
    bool fingerDown = false;
    Engine::Vector2 downAt;
    int cooldown = 0;
    int taps = 0;
};
