// The runner's camera item: records what the level and the runner want followed and hands it to the
// rig's run camera, raises the win camera, and turns the run camera towards an authored yaw. From the
// finish on, it frames her in the win camera (WinFraming) and lights her face with the rig's win light.
#pragma once

#include "engine/render/Renderer.h"
#include "heel/HeelLevel.h"
#include "heel/WinFraming.h"

namespace Engine {
class CameraBrain;
class VirtualCamera;
} // namespace Engine

namespace Heel {

class GameCamera : public LevelItem {
public:
    static constexpr int HIGH_PRIORITY = 11;
    static constexpr int LOW_PRIORITY = 9;
    static constexpr float TURN_SPEED = 30.0f;    // degrees per second towards targetRotationY
    static constexpr float STOMP_DEPTH = 0.5f;    // below the course by this much, she is in a stomp tower
    static constexpr float WIN_GLIDE_TIME = 0.2f; // seconds the win shot takes to close most of a change

    Engine::Handle<Engine::SceneObject> followObject;
    Engine::Vector3 moveSpeed;
    Engine::Vector3 position;
    Engine::Handle<Engine::CameraBrain> brainCam;
    Engine::Handle<Engine::VirtualCamera> runCamera, winCamera;
    Engine::Handle<Engine::SceneObject> cameraRoot;
    float targetRotationY = 0;
    WinFraming winFraming;
    Engine::Handle<Engine::SceneObject> winLight; // switched on with the win camera: the light on her face

    void SetFollowObject(Engine::SceneObject* t) { followObject = t; }
    void SwitchToWinCamera();
    void DeactivateBrainCam();
    void SetRunCameraRotationY(float value) { targetRotationY = value; }
    void SetCameraParent(Engine::Transform* parent);

    // The win camera is live: it frames the runner every frame from now on.
    bool IsWinCameraLive() const { return winLive; }

    void OnCreate() override;
    void OnDestroy() override;
    void BeginLevel() override;
    void LateUpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<GameCamera>& b);

private:
    void FrameWinner(float dt);

    bool winLive = false;
    float winCourseY = 0;                // the course height where she won
    float winFieldOfView = 60;           // the win camera's own lens, outside the stomp finale
    Engine::Vector3 winOffset;           // where the win camera stands from her feet, along the ground
    bool lightSwapped = false;           // the scene's light was replaced by the win light
    Engine::DirectionalLight sceneLight; // to put back when the level goes
};

} // namespace Heel
