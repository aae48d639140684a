// A plank that tips down in front of the runner while she walks it; steering turns it a little, and
// she walks along its direction.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class Character;

class Bridge : public LevelItem {
public:
    static constexpr float STEER_YAW_FACTOR = 20.0f;  // degrees per second of yaw per unit of steering
    static constexpr float SPEED_FACTOR_GAIN = 5.0f;
    static constexpr float MIN_SPEED_FACTOR = 0.5f, MAX_SPEED_FACTOR = 0.75f;

    Engine::Handle<Engine::SceneObject> display;
    float rotateSpeed = 10, startAngle = 315, endAngle = 360;
    float xDir = 0;
    float poleDistance = 8, poleMaxX = 1;
    bool active = false;
    float poleMaxRotateAngle = 0;
    Engine::Handle<Character> activeCharacter;
    float pitch = 0, yaw = 0;
    float speedFactor = 1;

    void MoveX(float value) { xDir = value; }
    void SetActive(bool value) { active = value; }
    void SetActiveCharacter(Character* c) { activeCharacter = c; }
    // Slow on the first part of the plank, a little faster further on.
    float GetSpeedFactor();

    void BeginLevel() override;
    void UpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<Bridge>& b);

protected:
    // Tips the plank and turns it by the steering (the first part of the frame work, shared with poles).
    void Rotate(float dt);
    void Reset();
};

} // namespace Heel
