// The surfer: a surf item under the level node, which the level carries along the course. It moves only
// sideways (steered by drags, stopped short of side walls), up and down (rails, raised platforms, ramps,
// fly pads, gaps) and turns; it reacts to the tagged trigger volumes of the course, rides rails with a
// balance game, takes boosts and coins, dies, and plays the win. It also owns the pile of cubes it stands
// on: cubes are added by pickups, knocked off by obstacles and spent on the finish podium.
#pragma once

#include "engine/core/Resources.h"
#include "engine/physics/PhysicsTypes.h"
#include "surf/SurfLevel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class HUDView;
namespace Engine {
class Animator;
class AudioSourceComponent;
class Collider;
class MaterialAsset;
class PathCurve;
class SceneCamera;
} // namespace Engine
namespace Heel {
struct ShopItemData;
}

namespace Surf {

class Collectable;
class Skate;
class SkatePickup;

class PlayerController : public LevelItem {
public:
    enum class State : int32_t { IDLE = 0, JUMP = 1, DEAD = 2, SKATE = 3, FLYING = 4, WIN = 5 };

    // Design values
    static constexpr int MAX_SKATES = 40;
    static constexpr float SIDE_RAY_LENGTH = 3.0f;
    static constexpr float SIDE_WALL_GAP = 0.5f;
    static constexpr float PLATFORM_HEIGHT = 5.0f;
    static constexpr float BOOST_SPEED = 30.0f;
    static constexpr int BOOST_COUNTDOWN = 5;
    static constexpr float DEATH_FORCE = 1000.0f;
    static constexpr float WIN_BODY_SPEED = 60.0f;

    // Scene content: nodes and effects
    Engine::Handle<Engine::SceneObject> display;
    Engine::Handle<Engine::SceneObject> character;
    Engine::Handle<Engine::Animator> animChar;
    Engine::Handle<Engine::SceneObject> body;
    Engine::Handle<Engine::SceneObject> outfitModel; // the dressed model under `character`
    std::shared_ptr<Engine::MaterialAsset> outfitMat;
    Engine::Handle<Engine::SceneObject> grindEffect;
    Engine::Handle<Engine::SceneObject> powerUpEffect;
    Engine::Handle<Engine::SceneCamera> mainCamera; // the level camera (found in the scene when unset)

    // Scene content: the pile
    std::vector<Engine::Handle<Engine::SceneObject>> Skates;
    std::shared_ptr<const Engine::TemplateResource> SkateTemplate;
    Engine::Handle<Engine::SceneObject> PileRoot;
    float skateHeight = 0.3f;
    float PileSpeed = 0.3f;
    float fovChange = 2.0f;
    // Seconds a knocked-off cube stays behind before it goes; 0 keeps it for the rest of the level
    // (the endless course sets it, so a long run does not pile up cubes behind it).
    float droppedSkateLifetime = 0;

    // Scene content: steering
    float MaxSideValue = 2.0f;
    float smoothTime = 20.0f;
    Engine::LayerMask bounceObstacleLayer = 0;

    // Run state
    State state = State::IDLE;
    float tallness = 0.1f;
    float fov = 60;
    float SideValue = 0;
    Engine::Vector3 velocity;
    bool onRoute = false;
    bool onPlatform = false;
    bool isFinish = false;
    bool isBoost = false;
    float mainCamHeight = 0, baseMainCamHeight = 0;
    Engine::Handle<Engine::SceneObject> tempRail;
    Engine::Vector3 targetPosition;
    Engine::Handle<HUDView> hud;
    float xDir = 0, yDir = 0;
    Engine::Handle<Engine::PathCurve> railPath;
    Engine::Handle<Engine::AudioSourceComponent> ambAudioSource;
    Engine::Vector3 tempPos;
    Engine::RoutineHandle railBalance;
    Engine::Handle<Engine::SceneObject> currentRail;
    float time = 0.5f;
    float rot = 0;
    bool isRight = true;
    float originSpeed = 0;
    Engine::RoutineHandle PowerUpRoutine;
    bool isRailBalancing = false; // the balance game runs (on the rail, after landing on it)

    // Operations
    void Init(HUDView* h);
    void StartUp();
    void MoveXY(float valueX, float valueY) {
        xDir = valueX;
        yDir = valueY;
    }
    void SetState(State newState);
    void Dead() { SetState(State::DEAD); }
    bool IsDead() const { return state == State::DEAD; }
    void UpdateMainCamHeight();
    void RailON();
    void RailOFF();
    void PlayWinAnim();
    void Fly();
    void HitBoostPickup(Collectable* boost);
    void HitCoinPickup(Collectable* coin);
    void UpdateOutfit();
    void PreviewOutfit(const Heel::ShopItemData& data);

    // The pile
    void HitSkateStack(SkatePickup* pickup);
    void HitObstacleCube();
    void DetachSkate();
    bool DetachSkate(Skate* skate, bool isEnd);
    int GetSkateIndex(const Skate* skate) const;
    void ResetSkatesPosition();
    void UpdateSkates();
    void PreviewSkates(const Heel::ShopItemData& data);
    int SkateCount() const { return int(Skates.size()); }
    // Stands the surfer on `count` cubes without a level (the home showroom).
    void BuildPile(int count);

    // Framework
    void BeginLevel() override;
    void EndLevel() override;
    void UpdateLevel(float dt) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    static void Bind(Engine::ClassBuilder<PlayerController>& b);
    static void RegisterNames();

private:
    Engine::SceneCamera* MainCamera();
    void CheckSideHit();
    Engine::Routine DressWhenShopReady();
    Engine::Routine BalanceMode();
    Engine::Routine Boost();
    Engine::Routine WaitForWin();
    void EnterRail(Engine::SceneObject& rail);
    void LandOnRail();
    void EnterPlatform();
    void EnterRamp(Engine::SceneObject& ramp);
    void EnterGap(Engine::SceneObject& gap);
    void EnterStuck(Engine::SceneObject& stuck);
    void HitObstacle(Engine::SceneObject& obstacle);
    void FeatherDeath(Engine::SceneObject& obstacle);
    // Stops the playback unless the pile pose already plays, then asks for it.
    void StackPose();
    void DropSkate(Engine::SceneObject& cube, bool killTweens);
    void ReLayout();
    void PushBody(Engine::Vector3 direction);
    void TweenCameraFov();
    void PlayAmbience(int id);
    void PauseAmbience();
    void SetTrigger(const char* name);
    static void Spend(Engine::SceneObject& trigger);
    std::array<Engine::Handle<Engine::SceneObject>, 2> outfitParts;
};

} // namespace Surf
