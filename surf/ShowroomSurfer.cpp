/*
 * Puts a surfer in the showroom and hands the outfit and skate requests on to its
 * PlayerController. OnCreate uses the given surfer or instantiates one, builds its pile, then
 * starts a routine that dresses it once the shop is ready. Without a surfer the requests do
 * nothing.
 */
#include "surf/ShowroomSurfer.h"

#include "engine/core/Runtime.h"
#include "heel/HeelGameData.h"
#include "surf/PlayerController.h"

namespace Surf {

void ShowroomSurfer::OnCreate() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!surfer.Get()) {
        if (auto tmpl = rt->GetResources().LoadTemplate(SURFER_TEMPLATE))
            if (Engine::SceneObject* copy = rt->Instantiate(*tmpl, &GetTransform()))
                surfer = copy->GetComponent<PlayerController>();
    }
    if (PlayerController* p = surfer.Get()) p->BuildPile(pileCubes);
    StartRoutine(DressWhenShopReady());
}

Engine::Routine ShowroomSurfer::DressWhenShopReady() {
    // Checks once a frame, because the shop data may not be ready yet when the showroom is
    // created.
    while (!Heel::HeelGameData::IsShopInit())
        co_await Engine::NextFrame{};
    UpdateSkates();
    UpdateOutfit();
}

void ShowroomSurfer::UpdateSkates() {
    if (PlayerController* p = surfer.Get()) p->UpdateSkates();
}
void ShowroomSurfer::UpdateOutfit() {
    if (PlayerController* p = surfer.Get()) p->UpdateOutfit();
}
void ShowroomSurfer::PreviewOutfit(const Heel::ShopItemData& item) {
    if (PlayerController* p = surfer.Get()) p->PreviewOutfit(item);
}
void ShowroomSurfer::PreviewSkates(const Heel::ShopItemData& item) {
    if (PlayerController* p = surfer.Get()) p->PreviewSkates(item);
}

} // namespace Surf
