// What the surfer's pile is made of and what it picks up: the cube (`Skate`, dressed as the equipped
// "skate" item), the cube pickup that adds one cube per child, and the coin and boost pickups.
#pragma once

#include "engine/core/Resources.h"
#include "surf/SurfLevel.h"

#include <memory>
#include <string>

namespace Heel {
struct ShopItemData;
}

namespace Surf {

class PlayerController;

// The surfer among the collider's ancestors (the pile's cubes are children of the surfer), or null.
PlayerController* FindSurfer(const Engine::Collider& other);
// A cube of the pile among the collider's ancestors, or null.
class Skate;
Skate* FindSkate(const Engine::Collider& other);
inline constexpr const char* DEAD_COLLIDER_TAG = "DeadCollider";
bool IsDeadCollider(const Engine::Collider& other);

class Skate : public LevelItem {
public:
    Engine::Handle<Engine::SceneObject> display;
    std::string currentSkateName;
    Engine::Handle<Engine::SceneObject> currentSkate;

    void BeginLevel() override;
    void UpdateSkate();
    void PreviewSkate(const Heel::ShopItemData& data);
    // Bound to an animation event in some looks: a podium step's drop.
    void Detach();

    static void Bind(Engine::ClassBuilder<Skate>& b);

private:
    void Show(const Heel::ShopItemData& item);
    Engine::Routine WaitForShop();
};

class SkatePickup : public LevelItem {
public:
    bool isActive = false;

    void BeginLevel() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<SkatePickup>& b) {
        b.Base<LevelItem>().Field("isActive", &SkatePickup::isActive);
    }
};

// A coin or a boost, by its object's tag ("Coin", "Boost").
class Collectable : public LevelItem {
public:
    std::shared_ptr<const Engine::TemplateResource> hitFX;
    bool isHit = false;

    void OnTriggerEnter(Engine::Collider& other) override;
    virtual void OnCollide() {}
    void GetHit();

    static void Bind(Engine::ClassBuilder<Collectable>& b) {
        b.Base<LevelItem>().Field("hitFX", &Collectable::hitFX).Field("isHit", &Collectable::isHit);
    }
};

// Course pieces without behaviour of their own.
class Block : public LevelItem {
public:
    static void Bind(Engine::ClassBuilder<Block>& b) { b.Base<LevelItem>(); }
};
class BlockAnimProxy : public Engine::Component {
public:
    static void Bind(Engine::ClassBuilder<BlockAnimProxy>&) {}
};

} // namespace Surf
