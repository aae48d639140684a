// Reward bursts outside a level's result: flyers spring out of where a reward was earned and fly into the
// matching counter icon; each pays its share on arrival, with a sound and a light haptic tick. The flyers
// come from a small pool of copies of one template. A scene singleton of the screen that holds it.
#pragma once

#include "quenmar/utilities/Singleton.h"
#include "ui/AutoFlyItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
class TemplateResource;
} // namespace Engine
namespace GeneralGame {
class PlayerData;
}

// Inactive copies of a template under a parent, taken and given back; copies are never destroyed.
class ObjectPool {
public:
    ObjectPool(std::shared_ptr<const Engine::TemplateResource> tmpl, Engine::Transform* parent, int size);
    // An inactive copy (a new one when none is left), listed as active; still switched off.
    Engine::SceneObject* Get();
    void Deactive(Engine::SceneObject* copy);
    int GetActiveCount() const { return int(active.size()); }
    int GetCreatedCount() const { return created; }

private:
    Engine::SceneObject* Make();

    std::shared_ptr<const Engine::TemplateResource> tmpl;
    Engine::Transform* parent;
    std::vector<Engine::Handle<Engine::SceneObject>> inactive, active;
    int created = 0;
};

class FlyerManager : public Quenmar::Utilities::SingletonComponent<FlyerManager> {
public:
    static constexpr int POOL_SIZE = 8;

    std::shared_ptr<GeneralGame::PlayerData> currencyInfo; // the game data's cash when not set
    int totalFlyer = 5;
    Engine::Handle<Engine::RectTransform> canvasRect;              // this object's when not set
    std::vector<Engine::Handle<Engine::SceneObject>> counterIcons; // by IconPack
    std::string flyerTemplate = "UI/Kit/Flyer";

    // A burst from a viewport point (0..1 on each axis) to the counter of `iconPack`; -1 flyers means
    // totalFlyer. The shares are whole amounts that add up to the reward (the remainder on the last one).
    void SpawnAt(Engine::Vector2 viewportPos, double totalCash, IconPack iconPack, int numOfFlyers = -1,
                 std::function<void()> doneAction = nullptr);
    // A burst of totalFlyer flyers between two viewport points; `callback`, when set, replaces the
    // default arrival (paying the share).
    void SpawnAt(Engine::Vector2 viewportStart, Engine::Vector2 viewportDest, double totalCash,
                 IconPack iconPack, AutoFlyItem::Arrived callback, std::function<void()> doneAction);
    // Default arrival: pays the share, sound and haptic, gives the flyer back.
    void OnReachDestination(double amount, AutoFlyItem& item, IconPack iconPack);
    // Pays at once, with the arrival's sound and haptic, without a flyer.
    void AddCash(double amount);
    void ReturnPoolObject(Engine::SceneObject* flyer);

    // Viewport point to a canvas position relative to the canvas centre.
    Engine::Vector2 ViewportToCanvas(Engine::Vector2 viewport) const;
    Engine::Vector2 GetCanvasSize() const;
    int GetFlyingCount() const { return pool ? pool->GetActiveCount() : 0; }
    ObjectPool* GetPool() const { return pool.get(); }

    void OnCreate() override;
    static void Bind(Engine::ClassBuilder<FlyerManager>& b);

private:
    Engine::Routine SpawnItem(Engine::Vector2 from, Engine::Vector2 to, double cash, IconPack iconPack,
                              int numOfFlyers, AutoFlyItem::Arrived callback);
    Engine::Vector2 CounterPosition(IconPack iconPack) const;

    std::unique_ptr<ObjectPool> pool;
    int allFlyers = 0, reachFlyer = 0;
    std::vector<std::function<void()>> doneFlyingEvent;
};
