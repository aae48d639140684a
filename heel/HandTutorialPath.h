// A tutorial hand that traces a gesture over the level until the player performs it: it fades in while
// shrinking, glides along its path points, fades out while growing, waits, and starts over until hidden.
// Shared by both modes; each level shows and hides its hands by index.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace Engine {
class MeshRenderer;
}

class HandTutorialPath : public Engine::Component {
public:
    enum class STATE : int32_t { NONE = 0, HIDE = 1, SHOW = 2, FADE_IN = 3, FADE_OUT = 4, PLAYING = 5, WAIT = 6 };
    static constexpr float FADE_TIMER = 0.25f;

    Engine::Handle<Engine::SceneObject> displayTransform;
    Engine::Handle<Engine::MeshRenderer> handDisplay;
    Engine::Handle<Engine::SceneObject> pointsRoot;
    float waitTime = 0.5f;
    float baseSpeed = 1;
    float scale = 2;

    std::vector<Engine::Vector3> points;
    float ticker = 0;
    STATE state = STATE::NONE, nextState = STATE::NONE;
    Engine::Vector3 startPos, nextPos;
    int currentIndex = 0, pointCount = 0;
    float deltaTicker = 0, segmentTicker = 0, delta = 0, oldDelta = 0;
    float speed = 1;
    Engine::Vector3 baseLocalScale = Engine::Vector3::One();
    Engine::Color displayColor = Engine::Color::White();
    float startScale = 1, nextScale = 1, startAlpha = 1, nextAlpha = 1;

    void TriggerTutorial() { SetState(STATE::SHOW); }
    void Resume() { SetState(STATE::SHOW); }
    void Dismiss() { SetState(STATE::HIDE); }
    void SetState(STATE s);
    // Ease-out quadratic from a to b.
    static float Ease(float a, float b, float t) { return a - (b - a) * t * (t - 2); }

    void OnCreate() override;
    void Update() override;
    static void Bind(Engine::ClassBuilder<HandTutorialPath>& b);
    static void RegisterNames();

private:
    Engine::Transform& Hand();
    bool NextSegment();
    Engine::Vector3 NextPosition(float dt, Engine::Vector3 current);
    void ApplyFade(float k);
};
