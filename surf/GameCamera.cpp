/*
 * Copies the followed object's pose onto the camera item late in each level step until the win,
 * when two half-second tweens take over. hasWon decides which of the two moves the camera, and
 * BeginLevel hands it back to following.
 */
#include "surf/GameCamera.h"

#include "engine/scene/SceneCamera.h"
#include "engine/tween/Tweens.h"

namespace Surf {

void GameCamera::OnCreate() {
    LevelItem::OnCreate();
    followObject.Reset();
}

void GameCamera::BeginLevel() {
    LevelItem::BeginLevel();
    hasWon = false;
}

void GameCamera::LateUpdateLevel(float) {
    if (hasWon) return;
    if (Engine::SceneObject* f = followObject.Get()) {
        Engine::Transform& ft = f->GetTransform();
        GetTransform().SetPositionAndRotation(ft.GetPosition(), ft.GetRotation());
    }
}

void GameCamera::PlayWinCam() {
    // Set before the turn starts, since LateUpdateLevel would otherwise overwrite the tween's
    // rotation.
    hasWon = true;
    Engine::Tweens::RotateLocalBy(GetTransform(), Engine::Vector3(0, WIN_TURN, 0), 0.5f);
    Engine::SceneCamera* cam = mainCamera.Get();
    if (!cam) cam = GetComponentInChildren<Engine::SceneCamera>();
    if (cam) Engine::Tweens::FieldOfView(*cam, WIN_FOV, 0.5f);
}

void GameCamera::Bind(Engine::ClassBuilder<GameCamera>& b) {
    b.Base<LevelItem>()
        .Field("moveSpeed", &GameCamera::moveSpeed)
        .Field("mainCamera", &GameCamera::mainCamera);
    b.Method("PlayWinCam", &GameCamera::PlayWinCam);
}

} // namespace Surf
