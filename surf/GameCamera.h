// The surf level's camera item: carries the camera rig with the level node (after every item moved) and
// turns it round to face the surfer for the win.
#pragma once

#include "surf/SurfLevel.h"

namespace Engine {
class SceneCamera;
}

namespace Surf {

class GameCamera : public LevelItem {
public:
    static constexpr float WIN_TURN = -150.0f;
    static constexpr float WIN_FOV = 60.0f;

    Engine::Handle<Engine::SceneObject> followObject;
    Engine::Vector3 moveSpeed; // kept for content; the rig follows rigidly
    bool hasWon = false;
    Engine::Handle<Engine::SceneCamera> mainCamera; // the rig's camera (found below the item when unset)

    void OnCreate() override;
    void SetFollowObject(Engine::SceneObject* node) { followObject = node; }
    void PlayWinCam();
    void BeginLevel() override;
    void LateUpdateLevel(float dt) override;

    static void Bind(Engine::ClassBuilder<GameCamera>& b);
};

} // namespace Surf
