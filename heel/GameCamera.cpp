#include "heel/GameCamera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"

#include <algorithm>
#include <cmath>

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

void GameCamera::OnDestroy() {
    // The next scene keeps its own light; without one it gets back the light this level had.
    if (lightSwapped)
        if (Engine::RenderEnvironment* env = Engine::RenderSettings::GetEnvironment())
            env->light = sceneLight;
    LevelItem::OnDestroy();
}

void GameCamera::SwitchToWinCamera() {
    Engine::VirtualCamera* cam = winCamera.Get();
    if (!cam) return;
    cam->SetPriority(HIGH_PRIORITY);
    if (winLive) return;
    winLive = true;
    Level* level = GetLevel();
    if (Character* c = level ? level->character.Get() : nullptr)
        winCourseY = c->GetTransform().GetPosition().y;
    // The framing places the camera itself from now on.
    cam->follow.Reset();
    winFieldOfView = cam->fieldOfView;
    cam->lookAt.Reset();
    FrameWinner(0);
    cam->Snap();
    if (Engine::SceneObject* light = winLight.Get(); light && !light->GetActiveSelf()) {
        if (Engine::RenderEnvironment* env = Engine::RenderSettings::GetEnvironment()) {
            sceneLight = env->light;
            lightSwapped = true;
        }
        light->SetActive(true);
    }
}

void GameCamera::FrameWinner(float dt) {
    Engine::VirtualCamera* cam = winCamera.Get();
    Level* level = GetLevel();
    Character* c = level ? level->character.Get() : nullptr;
    if (!cam || !c || c->IsDead()) return;
    Engine::Vector3 feet = c->GetTransform().GetPosition();
    // Stomping, or down in the tower after it; until then the course is as high as she has stood.
    bool stomp = c->state == Character::State::STOMP || c->state == Character::State::TWERK ||
                 feet.y < winCourseY - STOMP_DEPTH;
    if (!stomp) winCourseY = std::max(winCourseY, feet.y);
    Engine::CameraPose pose =
        winFraming.Frame(feet, c->GetTotalHeelHeight(), winFieldOfView, winCourseY, stomp);
    Engine::Transform& t = cam->GetTransform();
    // The shot itself cuts in at the finish; after that it glides into the stomp shot, never jumps. It
    // glides along with her as she walks on (she never runs ahead of it) but not down as she drops
    // through a floor (it stays above the course).
    float k = dt > 0 ? 1.0f - std::exp(-dt / WIN_GLIDE_TIME) : 1.0f;
    Engine::Vector3 target = pose.position - feet;
    winOffset = Engine::Vector3(winOffset.x + (target.x - winOffset.x) * k, 0,
                                winOffset.z + (target.z - winOffset.z) * k);
    float y = dt > 0 ? t.GetPosition().y + (pose.position.y - t.GetPosition().y) * k : pose.position.y;
    t.SetPositionAndRotation(Engine::Vector3(feet.x + winOffset.x, y, feet.z + winOffset.z),
                             Engine::Quaternion::Slerp(t.GetRotation(), pose.rotation, k));
    cam->fieldOfView += (pose.fieldOfView - cam->fieldOfView) * k;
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
    if (winLive) FrameWinner(dt);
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
    b.Field("winFraming", &GameCamera::winFraming).Field("winLight", &GameCamera::winLight);
    b.Method("SwitchToWinCamera", &GameCamera::SwitchToWinCamera)
        .Method("DeactivateBrainCam", &GameCamera::DeactivateBrainCam);
    b.Method("SetRunCameraRotationY", &GameCamera::SetRunCameraRotationY);
}

} // namespace Heel
