// The runner: walks forward along +z while the player steers her sideways, stands on two heel stacks,
// and performs the course's special moves. Her height comes from the physics body (gravity and ground);
// forward and sideways motion is integrated here every physics step and written to the transform.
#pragma once

#include "engine/core/Resources.h"
#include "engine/physics/PhysicsTypes.h"
#include "heel/HeelLevel.h"

#include <array>
#include <functional>
#include <memory>

namespace Engine {
class Animator;
class AudioSourceComponent;
class Rigidbody;
} // namespace Engine

namespace Heel {

class Bridge;
class HeelObject;
class HeelSegment;
class Pole;
class ShopCharacter;
class Shockwave;

class Character : public LevelItem {
public:
    enum class State : int32_t {
        IDLE = 0,
        WALK = 1,
        SPLIT = 2,
        BEAM_WALK = 3,
        JUMP = 4,
        STOMP = 5,
        DEAD = 6,
        KNEEL = 7,
        STAND = 8,
        BRIDGE_WALK = 9,
        SKATE = 10,
        TWERK = 11,
        SWING = 12,
        FLYING = 13,
        WALLWALK = 14,
        HORIZONTAL_POLE_SWING = 15,
        END = 16,
    };
    enum class JumpType : int32_t { NORMAL = 0, BOUNCE = 1, SPLIT = 2, SWING = 3, WALLWALK = 4, HORIZONTAL_POLE_SWING = 5 };
    // The value written to the animation controller's "MoveType".
    enum class MoveType : int32_t {
        NONE = 0,
        WALK = 1,
        SPLIT = 2,
        BEAM_WALK = 3,
        KNEEL = 4,
        SKATE = 5,
        CRAWL = 6,
        TWERK = 7,
        STOMP = 8,
        SWING = 9,
        FLY = 10,
    };

    static constexpr float attachHeelWaitTime = 0.05f;
    // Design constants of the moves.
    static constexpr float SMOOTH_TIME = 0.05f;            // sideways and body smoothing
    static constexpr float BODY_SNAP = 1e-4f;              // a smoothed value this close has arrived
    static constexpr float SPLIT_SIDE_FACTOR = 0.25f;      // steering share while in a split
    static constexpr float KNEEL_SIDE_FACTOR = 0.5f;       // steering share while crawling
    static constexpr float ROLL_SPEED = 90.0f;             // scenery roll in and out of a wall walk, deg/s
    static constexpr float MAX_ENVIRONMENT_ROLL = 90.0f;
    static constexpr float RESET_HEIGHT_DELAY = 0.1f;
    static constexpr float STOMP_WAIT = 0.5f;
    static constexpr float STOMP_ANIM_SPEED = 1.5f;
    static constexpr float SHOCKWAVE_SLOW_TIME = 1.0f;
    static constexpr float SHOCKWAVE_RAISE = 0.1f;
    static constexpr float BRIDGE_RAISE = 0.5f;
    static constexpr float SET_BACK_RANGE = 0.5f;
    static constexpr float SKATE_DROP_LIFETIME = 2.0f;
    static constexpr float WALL_GRAVITY = 9.81f;
    static constexpr float EMPTY_SEGMENT_HEIGHT = 0.5f;
    static constexpr float LANDING_MAX_RISE = 0.5f;        // m/s upwards still counted as resting on ground

    // Scene content: parts
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::Rigidbody> body;
    Engine::Handle<Engine::SceneObject> bodyTransform;
    std::array<Engine::Handle<HeelObject>, 2> heelObjects;
    Engine::Handle<Engine::SceneObject> standCollider;
    Engine::Handle<Engine::SceneObject> beamWalkCollider;
    Engine::Handle<Engine::SceneObject> skateRoot;
    Engine::Handle<Engine::SceneObject> leftHand;
    Engine::Handle<Engine::AudioSourceComponent> ambAudioSource;
    std::shared_ptr<const Engine::TemplateResource> shockwaveTemplate;
    std::shared_ptr<const Engine::TemplateResource> heelPickupTemplate;
    Engine::Handle<ShopCharacter> shopCharacter;

    // Scene content: tuning
    float moveSpeed = 0, moveSideSpeed = 0, moveBeamSpeed = 0, moveSkateSpeed = 0, moveTwerkSpeed = 0;
    float baseMoveAnimSpeed = 1;
    float xPosRange = 2.5f;
    float heelCollisionWaitTime = 0;
    float beamWindSpeed = 0, beamWindMaxAccel = 0, beamMaxRoll = 0, beamRotateSpeed = 0;
    float jumpStartTime = 0, flyStartTime = 0;
    float kneelPitch = 0;  // forward lean of the body while crawling, so low bars pass over the heels
    Engine::LayerMask groundLayer, railLayer, poleLayer, horizontalPoleLayer;

    // Run state
    State state = State::IDLE;
    float heelHeight = 0;
    Engine::Vector3 position, bodyLocalPosition;
    float xDir = 0, yDir = 0;
    float heelCollisionWaitTimer = 0;
    float beamWalkX = 0, beamRoll = 0;
    Engine::Handle<Bridge> activeBridge;
    float bridgeWalkX = 0;
    float jumpStartTimer = 0;
    Engine::Vector3 jumpVel;
    JumpType jumpType = JumpType::NORMAL;
    float heightBeforeKneel = 0, heightDiffWhenKneel = 0;
    bool enterKneelZone = false;
    Engine::Handle<Pole> activePole;
    float poleX = 0, stompZ = 0;
    float flyStartTimer = 0;
    Engine::Vector3 flyVel;
    float environmentRoll = 0;
    float vel = 0;
    Engine::Vector3 vel2;
    int obstacleLayer = -1;

    // Queries
    float GetTotalHeight() const;
    float GetTotalHeelHeight() const { return heelHeight; }
    Engine::Vector3 GetHandDistanceToBody() const;
    bool IsDead() const { return state == State::DEAD; }
    bool IsJumping() const { return state == State::JUMP; }
    bool IsHorizontalPoleSwing() const { return state == State::HORIZONTAL_POLE_SWING; }
    static Engine::Quaternion GetSplitThighRotation(bool isLeft);
    Engine::Transform& Root() const { return GetTransform(); }
    Engine::Transform* BodyNode() const;

    // State machine: exit actions of the old state, then the entry actions of the new one.
    void SetState(State newState);

    // Heel stacks
    void AddHeelSegments(const std::array<HeelSegment*, 2>& segments);
    void CutoffHeelSegments(int index, bool deleteSegments);

    // State changes without extra work
    void Startup() { SetState(State::WALK); }
    void BeginSplit() { SetState(State::SPLIT); }
    void EndSplit() { SetState(State::WALK); }
    void EndTwerk() { SetState(State::WALK); }
    void EndBeamWalk() { SetState(State::WALK); }
    void EndBridgeWalk() { SetState(State::WALK); }
    void EndSwing() { SetState(State::WALK); }
    void EndFly() { SetState(State::WALK); }
    void EndJump() { SetState(State::WALK); }
    void EndJumpStartWallWalk() { SetState(State::WALK); }
    void EndStomp() { SetState(State::WALK); }
    void EndStand() { SetState(State::WALK); }
    void BeginTwerk() { SetState(State::TWERK); }
    void Stand() { SetState(State::STAND); }
    void SetEnd() { SetState(State::END); }
    void EndJumpStartSkate() { SetState(State::SKATE); }
    void EndJumpStartHorizontalSwing();
    // Dies; with checkHeelHit, not during the grace period after a heel change.
    void Dead(bool checkHeelHit);

    // Setters
    void MoveXY(float x, float y) {
        xDir = x;
        yDir = y;
    }
    void SetBridgeXWalk(float x) { bridgeWalkX = x; }
    void SetPoleX(float x) { poleX = x; }
    void SetPosition(Engine::Vector3 pos);
    void SetYaw(float a);
    void SetPitch(float a);
    void SetRoll(float a);
    void ResetRotation();
    void ResetHeight();
    void SetHeightDiffWhenKneel();
    void TriggerEnterKneelZone(bool enter) { enterKneelZone = enter; }
    void SetBack(Engine::Vector3 fromPos);

    // Moves
    void BeginJump(JumpType type, float velY, float velZ);
    void BeginJumpSplit(JumpType type, float velY, float velZ);
    void BeginSwing(JumpType type, float velY, float velZ);
    void BeginWallWalk(JumpType type, float velY, float velZ);
    void EndWallWalk(JumpType type, float velY, float velZ);
    void BeginSkate(JumpType type, float velY, float velZ, Engine::SceneObject* skate, float x, bool jump);
    void EndSkate();
    void BeginFly(float velY, float velZ);
    void BeginBeamWalk(float x);
    void BeginBridgeWalk(float x, Bridge* bridge);
    void EndJumpStartSwing(Pole* pole);
    void Bounce(JumpType type);
    void Swing(JumpType type);
    void BeginKneel();
    void EndKneel();
    void SwipeDown();
    void SwipeUp();
    void DoubleTap();
    void BeginStomp(float z, std::function<void()> callback);
    Shockwave* SpawnShockwave();
    void SpawnShockwaveFromEvent() { SpawnShockwave(); }

    // Writes the integrated position to the root (x smoothed) and raises the body towards its target.
    void SyncPosition(bool isSmooth);

    // Level item
    void OnCreate() override;
    void BeginLevel() override;
    void EndLevel() override;
    void FixedUpdateLevel(float dt) override;
    void LateUpdate() override;
    void OnCollisionEnter(const Engine::Collision& c) override { OnGroundContact(c); }
    void OnCollisionStay(const Engine::Collision& c) override { OnGroundContact(c); }
    void OnTriggerEnter(Engine::Collider& other) override;

    static void Bind(Engine::ClassBuilder<Character>& b);
    static void RegisterNames();

private:
    void Relaunch(JumpType type, const char* trigger);
    void Dress();
    void ExitState(State oldState, State newState, bool& handled);
    void EnterState(State s);
    void Launch(JumpType type, float velY, float velZ);
    void ApplyLaunch(float dt, float launchVelY, float& timer, float holdTime);
    void Balance(float dt);
    void OnGroundContact(const Engine::Collision& c);
    void SetMoveType(MoveType m);
    void SetAnimSpeed(float s);
    void SetCollider(const Engine::Handle<Engine::SceneObject>& c, bool on);
    void FollowWithCamera(Engine::SceneObject* target);
    void SetBodyRotation(Engine::Vector3 euler);
    void RecomputeHeelHeight();
    Engine::Routine AttachRoutine(Engine::Handle<HeelSegment> left, Engine::Handle<HeelSegment> right, float height);
    Engine::Routine StompRoutine(std::function<void()> callback);
    Engine::Routine RestoreSpeedRoutine(float speed);

    float pendingHeelHeight = 0;  // raised for pickups whose segments are still on their way
};

} // namespace Heel
