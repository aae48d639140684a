// The home screen's showroom character: the surfer on a short pile of cubes, dressed in the shop's
// active outfit and skate items, and previewing an item the shop points at.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "heel/HomeScene.h"

namespace Surf {

class PlayerController;

class ShowroomSurfer : public Engine::Component, public IShowroomCharacter {
public:
    static constexpr const char* SURFER_TEMPLATE = "Surf/Templates/Surfer";

    Engine::Handle<PlayerController> surfer; // made from the surfer template when the scene gives none
    int pileCubes = 3;

    void OnCreate() override;
    void UpdateSkates() override;
    void UpdateOutfit() override;
    void PreviewOutfit(const Heel::ShopItemData& item) override;
    void PreviewSkates(const Heel::ShopItemData& item) override;

    static void Bind(Engine::ClassBuilder<ShowroomSurfer>& b) {
        b.Field("surfer", &ShowroomSurfer::surfer).Field("pileCubes", &ShowroomSurfer::pileCubes);
    }

private:
    Engine::Routine DressWhenShopReady();
};

} // namespace Surf
