// The surf course's obstacles and triggers: obstacle cubes and big walls that cost cubes or height, the
// finish podium's steps, the win zone, fly pads, multiplier markers, the popping phone and duck, a
// destroyer volume, a body-hit detector and a trigger that fires an event list; plus the sideways sway
// of moving obstacles and the boost badge's flip-book.
#pragma once

#include "engine/core/EventList.h"
#include "engine/core/Resources.h"
#include "surf/SurfLevel.h"

#include <memory>
#include <vector>

namespace Engine {
class UiImage;
class Sprite;
} // namespace Engine

namespace Surf {

class PlayerController;
class Skate;

class Obstacle : public LevelItem {
public:
    bool isActive = true;

    void BeginLevel() override;
    virtual void OnCollide() {}
    void GetHit() { isActive = false; }

    static void Bind(Engine::ClassBuilder<Obstacle>& b) {
        b.Base<LevelItem>().Field("isActive", &Obstacle::isActive);
    }
};

// A cube standing on the course: three height steps lost, or knocked away by a boosted surfer.
class CubeObstacle : public Obstacle {
public:
    static constexpr float KNOCK_DELETE_DELAY = 2.0f;
    bool isHit = false;
    float hitForce = 40000;
    Engine::Handle<Engine::SceneObject> knockBody; // the part with the physics body (own object when unset)

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollide() override { isHit = true; }
    static void Bind(Engine::ClassBuilder<CubeObstacle>& b);

private:
    void KnockAway();
};

// A wall across the course: the cubes below the one that touched it stay behind.
class BigObstacle : public Obstacle {
public:
    static constexpr float KNOCK_FORCE = 50000;
    // After cubes were lost here, the pile settles down into the wall while it still passes; for this
    // long its cubes do not hit again.
    static constexpr float SETTLE_SECONDS = 0.15f;
    bool isHit = false;
    Engine::Handle<Engine::SceneObject> knockBody;

    void OnTriggerEnter(Engine::Collider& other) override;
    void UpdateLevel(float dt) override;
    void FixedUpdateLevel(float dt) override;
    void OnCollide() override { isHit = true; }
    static void Bind(Engine::ClassBuilder<BigObstacle>& b);

private:
    // Cubes that entered during the last physics step, resolved together from the top one.
    std::vector<Engine::Handle<Skate>> entered;
    float settleUntil = -1;
    void Resolve();
};

// One step of the finish podium: takes a cube and counts toward the multiplier.
class PodiumObstacle : public Obstacle {
public:
    bool isHit = false;
    Engine::EventList<> UEvent;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollide() override;
    void PlayFX() {}
    static void Bind(Engine::ClassBuilder<PodiumObstacle>& b);
};

class WinZoneTrigger : public LevelItem {
public:
    bool isActive = false;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<WinZoneTrigger>& b) { b.Base<LevelItem>(); }
};

class FlyTrigger : public LevelItem {
public:
    bool isActive = true;
    void BeginLevel() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<FlyTrigger>& b) { b.Base<LevelItem>(); }
};

class MultiplierNumberTrigger : public LevelItem {
public:
    std::shared_ptr<const Engine::TemplateResource> hitFX;
    bool isActive = true;
    void BeginLevel() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<MultiplierNumberTrigger>& b) {
        b.Base<LevelItem>().Field("hitFX", &MultiplierNumberTrigger::hitFX);
    }
};

// A phone that rises out of the course, or a duck that starts swaying and hops up, as the surfer nears.
class ObstacleController : public LevelItem {
public:
    Engine::Handle<Engine::SceneObject> phone1, phone2, effect1, effect2;
    bool isPopUp = false;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<ObstacleController>& b);
};

class DetectBodyHit : public LevelItem {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<DetectBodyHit>& b) { b.Base<LevelItem>(); }
};

class Destroyer : public LevelItem {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<Destroyer>& b) { b.Base<LevelItem>(); }
};

class SceneEventTrigger : public LevelItem {
public:
    Engine::EventList<> UEvents;
    bool isActive = true;
    void BeginLevel() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<SceneEventTrigger>& b) {
        b.Base<LevelItem>().Field("UEvents", &SceneEventTrigger::UEvents);
    }
};

class DestroyPlatform : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<DestroyPlatform>&) {}
};

// Sways its object sideways by sines of the time since the scene loaded, and walks it forward.
class TrignometricMovement : public Engine::Component {
public:
    Engine::Vector3 Distance, MovementFrequency, FinalPosition, StartPosition;
    bool isRandom = false;
    // Units its object advances along its own z each frame.
    float advancePerFrame = 0.5f;

    void OnStart() override;
    void Update() override;
    static void Bind(Engine::ClassBuilder<TrignometricMovement>& b);
};

} // namespace Surf
