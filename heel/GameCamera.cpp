#include "heel/GameCamera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace Heel {

void GameCamera::OnCreate() {
    followObject.Reset();
    if (Engine::SceneObject* root = cameraRoot.Get()) root->GetTransform().SetParent(nullptr, true);
}

void GameCamera::BeginLevel() {
    LevelItem::BeginLevel();
    moveSpeed = Engine::Vector3::Zero();
    position = GetTransform().GetPosition();
}

void GameCamera::SwitchToWinCamera() {
    if (Engine::VirtualCamera* cam = winCamera.Get()) cam->SetPriority(HIGH_PRIORITY);
}

void GameCamera::DeactivateBrainCam() {
    Engine::CameraBrain* brain = brainCam.Get();
    if (!brain) return;
    Engine::VirtualCamera* live = brain->GetLiveCamera();
    brain->SetEnabled(false);
    if (live) live->GetSceneObject().SetActive(false);
}

void GameCamera::SetCameraParent(Engine::Transform* parent) {
    if (Engine::SceneObject* root = cameraRoot.Get()) root->GetTransform().SetParent(parent, true);
}

void GameCamera::LateUpdateLevel(float dt) {
    Engine::VirtualCamera* run = runCamera.Get();
    if (!run) return;
    // The rig follows what was asked for; with nothing to follow it holds where it is.
    if (!(run->follow == followObject.Get())) run->follow = followObject;
    Engine::Transform& t = run->GetTransform();
    Engine::Vector3 e = t.GetLocalEulerAngles();
    Engine::Quaternion target = Engine::Quaternion::Euler(e.x, targetRotationY, e.z);
    t.SetLocalRotation(Engine::Quaternion::RotateTowards(t.GetLocalRotation(), target, TURN_SPEED * dt));
}

void GameCamera::Bind(Engine::ClassBuilder<GameCamera>& b) {
    b.Base<LevelItem>().Field("brainCam", &GameCamera::brainCam).Field("runCamera", &GameCamera::runCamera);
    b.Field("winCamera", &GameCamera::winCamera).Field("cameraRoot", &GameCamera::cameraRoot);
    b.Method("SwitchToWinCamera", &GameCamera::SwitchToWinCamera).Method("DeactivateBrainCam", &GameCamera::DeactivateBrainCam);
    b.Method("SetRunCameraRotationY", &GameCamera::SetRunCameraRotationY);
}

} // namespace Heel
