/*
 * Handles what the surfer picks up and how the cubes being ridden look. Each cube waits for the
 * shop to be ready, then shows the active skate item as a child copy. Pickups and collectables
 * find the surfer from the touching collider and hand themselves to it, and the surfer's own
 * methods decide what the pickup is worth.
 */
#include "surf/Pickups.h"

#include "engine/core/Runtime.h"
#include "engine/physics/scene/Collider.h"
#include "heel/HeelGameData.h"
#include "surf/PlayerController.h"

namespace Surf {

PlayerController* FindSurfer(const Engine::Collider& other) {
    return other.GetComponentInParent<PlayerController>();
}
Skate* FindSkate(const Engine::Collider& other) {
    return other.GetComponentInParent<Skate>();
}
bool IsDeadCollider(const Engine::Collider& other) {
    return other.GetSceneObject().CompareTag(DEAD_COLLIDER_TAG);
}

// ---- Skate ----

void Skate::BeginLevel() {
    LevelItem::BeginLevel();
    StartRoutine(WaitForShop());
}

Engine::Routine Skate::WaitForShop() {
    // Checked once a frame, since the active item is read only after the shop has initialised.
    while (!Heel::HeelGameData::IsShopInit())
        co_await Engine::NextFrame{};
    UpdateSkate();
}

void Skate::UpdateSkate() {
    if (const Heel::ShopItemData* item = Heel::HeelGameData::GetShopActiveItem(Heel::HeelGameData::SKATE))
        Show(*item);
}

void Skate::PreviewSkate(const Heel::ShopItemData& data) {
    Show(data);
}

void Skate::Show(const Heel::ShopItemData& item) {
    // The handle is tested as well as the name, so a copy that was destroyed elsewhere gets
    // rebuilt.
    if (currentSkate.Get() && item.name == currentSkateName) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    auto tmpl = rt->GetResources().LoadTemplate(item.assetPath);
    // The template is loaded before the old copy is destroyed, so a bad asset path leaves the
    // current look in place.
    if (!tmpl) {
        Engine::Log::Error("[Surf] no look for skate item '", item.name, "' at '", item.assetPath, "'");
        return;
    }
    if (Engine::SceneObject* old = currentSkate.Get()) rt->Destroy(old);
    Engine::Transform* parent = display.Get() ? &display->GetTransform() : &GetTransform();
    Engine::SceneObject* copy = rt->Instantiate(*tmpl, parent);
    if (!copy) return;
    currentSkate = copy;
    currentSkateName = item.name;
    if (!copy->GetActiveSelf()) copy->SetActive(true);
}

void Skate::Detach() {
    if (Level* l = GetLevel()) l->DetachSkate();
}

void Skate::Bind(Engine::ClassBuilder<Skate>& b) {
    b.Base<LevelItem>().Field("display", &Skate::display);
    b.Method("Detach", &Skate::Detach);
}

// ---- Cube pickup ----

void SkatePickup::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
}

void SkatePickup::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive) return;
    PlayerController* surfer = FindSurfer(other);
    if (!surfer) return;
    // Cleared before the call, so a second collider of the surfer cannot add the same stack twice.
    isActive = false;
    surfer->HitSkateStack(this);
}

// ---- Coins and boosts ----

void Collectable::OnTriggerEnter(Engine::Collider& other) {
    // A collectable already hit treats its visitor as no surfer, so repeated touches end in
    // OnCollide, as do other visitors and other tags.
    PlayerController* surfer = isHit ? nullptr : FindSurfer(other);
    Engine::SceneObject& self = GetSceneObject();
    if (surfer && (self.CompareTag("Coin") || self.CompareTag("Boost"))) {
        if (self.CompareTag("Coin"))
            surfer->HitCoinPickup(this);
        else
            surfer->HitBoostPickup(this);
        GetHit();
        return;
    }
    OnCollide();
}

void Collectable::GetHit() {
    isHit = true;
    if (!hitFX) return;
    Engine::SceneObject* root = &GetSceneObject();
    // Climbs to the topmost ancestor so the effect does not hang under the collected item.
    while (root->GetParent())
        root = root->GetParent();
    Engine::Runtime::Current()->Instantiate(*hitFX,
                                            GetTransform().GetPosition() + Engine::Vector3::Up() * 0.5f,
                                            Engine::Quaternion::Identity(), &root->GetTransform());
}

} // namespace Surf
