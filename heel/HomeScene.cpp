/*
 * Switches the home screen between its two cameras and passes shop items to the showroom
 * character. Both camera triggers go through SwitchActiveCamera, which lowers the old camera,
 * raises the new one and remembers it for the next switch.
 */
#include "heel/HomeScene.h"

#include "base/Level.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "heel/HeelGameData.h"

void HomeScene::OnCreate() {
    Base::Level::RestoreBaseGravity();
}

Engine::VirtualCamera* HomeScene::ActiveCamera() {
    if (Engine::VirtualCamera* c = _activeCamera.Get()) return c;
    if (Engine::CameraBrain* brain = brainCam.Get()) _activeCamera = brain->GetLiveCamera();
    return _activeCamera.Get();
}

// A null camera lowers the current one and clears the cache, so the next ActiveCamera call asks
// the brain again.
void HomeScene::SwitchActiveCamera(Engine::VirtualCamera* camera) {
    Engine::VirtualCamera* active = ActiveCamera();
    if (camera == active) return;
    if (active) active->SetPriority(INACTIVE_PRIORITY);
    if (camera) camera->SetPriority(ACTIVE_PRIORITY);
    _activeCamera = camera;
}

void HomeScene::TriggerFarCamera() {
    SwitchActiveCamera(farVC.Get());
}
void HomeScene::TriggerNearCamera() {
    SwitchActiveCamera(nearVC.Get());
}

void HomeScene::UpdateCharacterDisplay(const Heel::ShopItemData* item) {
    // The cast gives null both for an unset character and for a component that is not an
    // IShowroomCharacter; either way nothing is updated.
    auto* c = dynamic_cast<IShowroomCharacter*>(character.Get());
    if (!c) return;
    if (!item) {
        c->UpdateSkates();
        c->UpdateOutfit();
        return;
    }
    // Items of other categories leave the character as it is.
    if (item->category == Heel::HeelGameData::OUTFIT)
        c->PreviewOutfit(*item);
    else if (item->category == Heel::HeelGameData::SKATE)
        c->PreviewSkates(*item);
}

void HomeScene::Bind(Engine::ClassBuilder<HomeScene>& b) {
    b.Field("brainCam", &HomeScene::brainCam)
        .Field("farVC", &HomeScene::farVC)
        .Field("nearVC", &HomeScene::nearVC);
    b.Field("character", &HomeScene::character);
    b.Method("TriggerFarCamera", &HomeScene::TriggerFarCamera)
        .Method("TriggerNearCamera", &HomeScene::TriggerNearCamera);
}
