// The home screen's 3D scene: two rig cameras (far and near) switched by priority, and the showroom
// character that previews shop items (the surfer, Surf::ShowroomSurfer, behind IShowroomCharacter).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <string>

namespace Engine {
class CameraBrain;
class VirtualCamera;
} // namespace Engine
namespace Heel {
struct ShopItemData;
} // namespace Heel

// What the home scene asks of its showroom character.
class IShowroomCharacter {
public:
    virtual ~IShowroomCharacter() = default;
    virtual void UpdateSkates() = 0;
    virtual void UpdateOutfit() = 0;
    virtual void PreviewOutfit(const Heel::ShopItemData& item) = 0;
    virtual void PreviewSkates(const Heel::ShopItemData& item) = 0;
};

class HomeScene : public Engine::Component {
public:
    static constexpr int ACTIVE_PRIORITY = 10;
    static constexpr int INACTIVE_PRIORITY = 0;

    Engine::Handle<Engine::CameraBrain> brainCam;
    Engine::Handle<Engine::VirtualCamera> farVC, nearVC;
    Engine::Handle<Engine::Component> character; // an IShowroomCharacter

    // The cached camera, else the one the brain shows (cached from then on); null when it shows none.
    Engine::VirtualCamera* ActiveCamera();
    void SwitchActiveCamera(Engine::VirtualCamera* camera);
    void TriggerFarCamera();
    void TriggerNearCamera();
    // Null: refresh from the active items; else preview the item by its category.
    void UpdateCharacterDisplay(const Heel::ShopItemData* item);

    // A runner who died on a wall may have left gravity sideways; the showroom stands upright.
    void OnCreate() override;
    static void Bind(Engine::ClassBuilder<HomeScene>& b);

private:
    Engine::Handle<Engine::VirtualCamera> _activeCamera;
};
