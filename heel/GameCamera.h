// The runner's camera item: records what the level and the runner want followed and hands it to the
// rig's run camera, raises the win camera, and turns the run camera towards an authored yaw.
#pragma once

#include "heel/HeelLevel.h"

namespace Engine {
class CameraBrain;
class VirtualCamera;
} // namespace Engine

namespace Heel {

class GameCamera : public LevelItem {
public:
    static constexpr int HIGH_PRIORITY = 11;
    static constexpr int LOW_PRIORITY = 9;
    static constexpr float TURN_SPEED = 30.0f;  // degrees per second towards targetRotationY

    Engine::Handle<Engine::SceneObject> followObject;
    Engine::Vector3 moveSpeed;
    Engine::Vector3 position;
    Engine::Handle<Engine::CameraBrain> brainCam;
    Engine::Handle<Engine::VirtualCamera> runCamera, winCamera;
    Engine::Handle<Engine::SceneObject> cameraRoot;
    float targetRotationY = 0;

    void SetFollowObject(Engine::SceneObject* t) { followObject = t; }
    void SwitchToWinCamera();
    void DeactivateBrainCam();
    void SetRunCameraRotationY(float value) { targetRotationY = value; }
    void SetCameraParent(Engine::Transform* parent);

    void OnCreate() override;
    void BeginLevel() override;
    void LateUpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<GameCamera>& b);
};

} // namespace Heel
