/*
 * Runs the player's character through a runner level as a state machine: SetState does the exit
 * work of the old state and the entry work of the new one, and FixedUpdateLevel moves her by the
 * current state. Each step changes the target in position, which SyncPosition writes to the root
 * with x smoothed, while height comes from the rigidbody and is read back at the next step.
 * Contacts and triggers end jumps and start swings. Heel stacks lift the body node above the root
 * by heelHeight. Dress must run before play, since the animator, heel stacks and left hand come
 * from the model it creates.
 */
#include "heel/Character.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/Rigidbody.h"
#include "heel/GameCamera.h"
#include "heel/HeelGameData.h"
#include "heel/HeelStack.h"
#include "heel/ShopCharacter.h"
#include "heel/props/Bouncer.h"
#include "heel/props/Bridge.h"
#include "heel/props/HorizontalPole.h"
#include "heel/props/Pole.h"
#include "heel/props/Shockwave.h"

#include <algorithm>
#include <cmath>

using Engine::Mathf::Clamp;
using Engine::Mathf::MoveTowards;
using Engine::Vector3;

namespace Heel {

namespace {
// The range test keeps the shift defined, so a layer outside 0 to 31 matches no mask. Layer 3
// tests the bit worth 8.
bool OnLayer(const Engine::SceneObject& o, Engine::LayerMask mask) {
    int layer = o.GetLayer();
    return layer >= 0 && layer < 32 && (mask.value & (1u << layer)) != 0;
}
} // namespace

// ---- Queries ----

float Character::GetTotalHeight() const {
    // A missing collider object or capsule counts as 0, which leaves just the heel height.
    float capsule = 0;
    if (Engine::SceneObject* s = standCollider.Get())
        if (auto* c = s->GetComponent<Engine::CapsuleCollider>()) capsule = c->GetHeight();
    return heelHeight + capsule;
}

// The result is an offset vector, not a length, and is zero while there is no left hand.
Vector3 Character::GetHandDistanceToBody() const {
    Engine::SceneObject* hand = leftHand.Get();
    return hand ? hand->GetTransform().GetPosition() - position : Vector3::Zero();
}

// Both thighs share the 90 degree pitch and differ in the sign of the yaw, so the legs mirror each
// other.
Engine::Quaternion Character::GetSplitThighRotation(bool isLeft) {
    return Engine::Quaternion::Euler(90, isLeft ? -90.0f : 90.0f, 0);
}

// Null when the body handle is empty, so callers test the result before using it.
Engine::Transform* Character::BodyNode() const {
    Engine::SceneObject* b = bodyTransform.Get();
    return b ? &b->GetTransform() : nullptr;
}

// ---- Creation and level lifecycle ----

void Character::OnCreate() { obstacleLayer = Engine::LayerMask::NameToLayer("Obstacle"); }

// Puts the skin model under the body node and takes the animator, heel stacks and left hand from
// it. There are two fallbacks: the start skin when the active one doesn't load, then a bare
// object, so that a ShopCharacter exists for the lines that read from it.
void Character::Dress() {
    Engine::Transform* holder = BodyNode();
    if (!holder) {
        Engine::Log::Error("Character '", GetName(), "': no body to dress");
        return;
    }
    auto& res = Engine::Runtime::Current()->GetResources();
    std::shared_ptr<const Engine::TemplateResource> tmpl;
    if (const ShopItemData* item = HeelGameData::GetShopActiveItem(HeelGameData::SKIN)) tmpl = res.LoadTemplate(item->assetPath);
    if (!tmpl) {
        const ShopItemData* start = HeelGameData::FindStartShopItem(HeelGameData::SKIN);
        Engine::Log::Error("Character '", GetName(), "': the active skin has no model; using the start skin");
        if (start) tmpl = res.LoadTemplate(start->assetPath);
    }
    Engine::SceneObject* model = tmpl ? Engine::Runtime::Current()->Instantiate(*tmpl, holder) : nullptr;
    if (!model) model = Engine::Runtime::Current()->CreateObject("Model", holder);
    // The template's own placement is dropped, so the model sits exactly on the body node, which
    // carries the heel height and the rolls.
    model->GetTransform().SetLocalPosition(Vector3::Zero());
    model->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    ShopCharacter* shop = model->GetComponent<ShopCharacter>();
    if (!shop) shop = model->AddComponent<ShopCharacter>();
    // Rig runs before the handles are copied out, so whatever it fills in is what the character
    // gets.
    shop->Rig();
    shopCharacter = shop;
    animator = shop->animator;
    heelObjects = shop->heelObjects;
    leftHand = shop->leftHand;
    // The heels arrive with the model and not with the level, so they are added to the level's
    // items here.
    if (Level* l = GetLevel())
        for (auto& h : heelObjects)
            if (HeelObject* heel = h.Get()) l->AddItem(heel);
}

void Character::BeginLevel() {
    Dress();
    LevelItem::BeginLevel();
    // The run begins wherever the level placed the root.
    position = Root().GetLocalPosition();
    // Assigned directly and not through SetState, so no exit or entry work runs, whatever state
    // the last run ended in.
    state = State::IDLE;
    xDir = 0;
    heelHeight = 0;
    pendingHeelHeight = 0;
    bodyLocalPosition = Vector3::Zero();
    heelCollisionWaitTimer = 0;
    jumpStartTimer = 0;
}

void Character::EndLevel() {
    LevelItem::EndLevel();
    if (Engine::AudioSourceComponent* a = ambAudioSource.Get()) a->Pause();
}

// ---- State machine ----

void Character::SetState(State newState) {
    // Asking for the current state does nothing, so entry work such as clearing beamRoll isn't
    // repeated.
    if (newState == state) return;
    bool handled = false;
    State old = state;
    // state still holds the old value while ExitState runs. It sets handled when it has completed
    // the change itself, as leaving KNEEL for WALK does; going on would enter the new state twice.
    ExitState(old, newState, handled);
    if (handled) return;
    state = newState;
    EnterState(newState);
}

void Character::ExitState(State oldState, State newState, bool& handled) {
    switch (oldState) {
    case State::WALK:
        // Every walking step sets baseMoveAnimSpeed, so the states that follow need the normal
        // speed put back.
        SetAnimSpeed(1);
        SetCollider(standCollider, false);
        break;
    case State::SPLIT:
        if (Engine::Rigidbody* b = body.Get())
            b->SetConstraints(b->GetConstraints() | Engine::BodyConstraint::FREEZE_ROTATION_Z);
        break;
    case State::BEAM_WALK:
    case State::BRIDGE_WALK: SetCollider(beamWalkCollider, false); break;
    case State::JUMP:
        if (Engine::Animator* a = animator.Get()) a->SetBool("IsJumping", false);
        break;
    case State::STOMP: SetAnimSpeed(1); break;
    case State::KNEEL:
        ResetRotation();
        SetMoveType(MoveType::WALK);
        SetCollider(standCollider, true);
        // WALK is entered at once, but the height saved by BeginKneel comes back only after
        // RESET_HEIGHT_DELAY. Setting handled tells SetState that the change is done.
        if (newState == State::WALK) {
            Invoke("ResetHeight", RESET_HEIGHT_DELAY, [this] { ResetHeight(); });
            state = State::WALK;
            EnterState(State::WALK);
            handled = true;
        }
        break;
    case State::SKATE:
        if (Engine::SceneObject* holder = skateRoot.Get()) {
            // The boards are gathered first because taking one off its parent changes the child
            // list being walked.
            std::vector<Engine::SceneObject*> boards;
            for (auto& child : holder->GetChildren()) boards.push_back(child.get());
            for (Engine::SceneObject* board : boards) {
                // Each board leaves the holder, becomes a falling physics body with its own
                // collider, and is destroyed after SKATE_DROP_LIFETIME.
                board->GetTransform().SetParent(nullptr, true);
                if (auto* rb = board->GetComponent<Engine::Rigidbody>()) {
                    rb->SetUseGravity(true);
                    rb->SetKinematic(false);
                }
                if (auto* cap = board->GetComponent<Engine::CapsuleCollider>()) cap->SetEnabled(true);
                Engine::Runtime::Current()->Destroy(board, SKATE_DROP_LIFETIME);
            }
            // The JUMP step takes an active holder as a jump on to a rail, so it has to be off
            // before the next ordinary jump.
            holder->SetActive(false);
        }
        break;
    case State::SWING:
    case State::HORIZONTAL_POLE_SWING:
        if (Engine::Animator* a = animator.Get()) a->SetBool("IsSwinging", false);
        break;
    default: break;
    }
}

// Sets the animation, colliders and camera target for the new state. SPLIT, DEAD, KNEEL and FLYING
// have the camera follow the body node; the other states that set a target use the root.
void Character::EnterState(State s) {
    Engine::SceneObject* root = &GetSceneObject();
    Engine::SceneObject* bodyObj = bodyTransform.Get();
    Engine::Animator* a = animator.Get();
    switch (s) {
    case State::IDLE:
        SetMoveType(MoveType::NONE);
        FollowWithCamera(root);
        break;
    case State::WALK:
        SetMoveType(MoveType::WALK);
        // Balance can leave the body rolled after a beam or a rail, so walking starts by standing
        // her upright.
        ResetRotation();
        SetCollider(standCollider, true);
        FollowWithCamera(root);
        break;
    case State::STAND:
        SetCollider(standCollider, true);
        FollowWithCamera(root);
        break;
    case State::SPLIT:
        SetMoveType(MoveType::SPLIT);
        // Clears the one bit that blocks rotation about z and keeps the other constraints;
        // ExitState sets it again.
        if (Engine::Rigidbody* b = body.Get())
            b->SetConstraints(b->GetConstraints() & ~Engine::ConstraintMask(Engine::BodyConstraint::FREEZE_ROTATION_Z));
        FollowWithCamera(bodyObj);
        break;
    case State::BEAM_WALK:
        SetMoveType(MoveType::BEAM_WALK);
        SetCollider(beamWalkCollider, true);
        // Balance adds to beamRoll and kills past beamMaxRoll, so tilt left from an earlier beam
        // or rail must not count here.
        beamRoll = 0;
        FollowWithCamera(root);
        break;
    case State::JUMP:
        if (a) {
            a->SetInteger("JumpType", int(jumpType));
            a->SetBool("IsJumping", true);
            a->SetBool("IsSwinging", true);
        }
        FollowWithCamera(root);
        break;
    case State::STOMP:
        SetMoveType(MoveType::STOMP);
        SetAnimSpeed(STOMP_ANIM_SPEED);
        FollowWithCamera(root);
        break;
    case State::DEAD:
        // The main rigidbody stops colliding and being simulated before the ragdoll is switched
        // on, so the two don't push against each other.
        if (Engine::Rigidbody* b = body.Get()) {
            b->SetDetectCollisions(false);
            b->SetKinematic(true);
        }
        if (ShopCharacter* shop = shopCharacter.Get()) shop->EnableRagdoll();
        // jumpType keeps its value after landing, so a death while walking on the wall also turns
        // gravity, which then pulls along x instead of down.
        if (jumpType == JumpType::WALLWALK) Engine::Physics::SetGravity({WALL_GRAVITY, 0, 0});
        FollowWithCamera(bodyObj);
        break;
    case State::KNEEL:
        SetMoveType(MoveType::CRAWL);
        // SetPitch replaces the body's whole local rotation, so a kneelPitch of 0 leaves that
        // rotation alone.
        if (kneelPitch != 0) SetPitch(kneelPitch);
        FollowWithCamera(bodyObj);
        break;
    case State::BRIDGE_WALK:
        SetMoveType(MoveType::WALK);
        SetCollider(beamWalkCollider, true);
        FollowWithCamera(root);
        break;
    case State::SKATE:
        SetMoveType(MoveType::SKATE);
        if (Engine::SceneObject* holder = skateRoot.Get()) holder->SetActive(true);
        beamRoll = 0;
        FollowWithCamera(root);
        break;
    case State::TWERK:
        SetMoveType(MoveType::TWERK);
        FollowWithCamera(root);
        if (Level* l = GetLevel())
            if (GameCamera* cam = l->gameCamera.Get())
                if (Engine::VirtualCamera* run = cam->runCamera.Get()) run->follow = root;
        break;
    case State::SWING:
    case State::HORIZONTAL_POLE_SWING:
        if (a) a->SetBool("IsSwinging", true);
        FollowWithCamera(root);
        break;
    case State::FLYING:
        SetMoveType(MoveType::FLY);
        FollowWithCamera(bodyObj);
        break;
    // Nothing is set up here: move type, colliders and camera target stay as the previous state
    // left them.
    case State::WALLWALK:
    case State::END: break;
    }
}

// The state test drops a call that comes after the jump has already ended, for example by death.
void Character::EndJumpStartHorizontalSwing() {
    if (state == State::JUMP) SetState(State::HORIZONTAL_POLE_SWING);
}

// With checkHeelHit set, a hit during the grace time after a heel cut is ignored.
// CutoffHeelSegments starts that timer and FixedUpdateLevel counts it down.
void Character::Dead(bool checkHeelHit) {
    if (checkHeelHit && heelCollisionWaitTimer > 0) return;
    SetState(State::DEAD);
}

// ---- Setters ----

void Character::SetPosition(Vector3 pos) {
    // x and z are kept in position between steps, so writing the transform alone would be undone
    // by the next step. Passing false places the root at once, without smoothing.
    position = pos;
    SyncPosition(false);
}

// Replaces the whole local rotation, so SetYaw, SetPitch and SetRoll cancel one another instead of
// adding up.
void Character::SetBodyRotation(Vector3 euler) {
    if (Engine::Transform* b = BodyNode()) b->SetLocalRotation(Engine::Quaternion::Euler(euler));
}
void Character::SetYaw(float a) { SetBodyRotation({0, a, 0}); }
void Character::SetPitch(float a) { SetBodyRotation({a, 0, 0}); }
void Character::SetRoll(float a) { SetBodyRotation({0, 0, a}); }

void Character::ResetRotation() {
    Root().SetLocalRotation(Engine::Quaternion::Identity());
    // Rolls and leans of the body belong to the move that set them.
    if (Engine::Transform* b = BodyNode()) b->SetLocalRotation(Engine::Quaternion::Identity());
}

// Writes the height to the transform as well as to position: each step reads y back from the
// transform first, so a change to position alone would be lost.
void Character::ResetHeight() {
    Vector3 p = Root().GetLocalPosition();
    p.y = heightBeforeKneel;
    position.y = heightBeforeKneel;
    Root().SetLocalPosition(p);
}

// Positive when kneeling has lowered the root: going from 1.2 to 0.5 stores 0.7.
void Character::SetHeightDiffWhenKneel() { heightDiffWhenKneel = heightBeforeKneel - Root().GetLocalPosition().y; }

// Puts her one unit before fromPos along z, whichever side she is on: a fromPos.z of 50 gives 49.
// Farther away than SET_BACK_RANGE, nothing happens. position is read again afterwards so that the
// next step starts from the new place.
void Character::SetBack(Vector3 fromPos) {
    Vector3 p = Root().GetPosition();
    if (std::fabs(p.z - fromPos.z) > SET_BACK_RANGE) return;
    p.z = fromPos.z - 1;
    Root().SetPosition(p);
    position = Root().GetLocalPosition();
}

// ---- Moves ----

void Character::Launch(JumpType type, float velY, float velZ) {
    // The type is stored before SetState because entering JUMP passes it to the animator. If she
    // is already in JUMP, SetState does nothing: the launch restarts, but the animator isn't told
    // the new type.
    jumpType = type;
    jumpStartTimer = 0;
    jumpVel = {0, velY, velZ};
    // Only the upward speed goes to the rigidbody, where ApplyLaunch holds it for jumpStartTime.
    // The forward speed stays in jumpVel.z, and the JUMP step adds it to position.
    if (Engine::Rigidbody* b = body.Get()) {
        Vector3 v = b->GetVelocity();
        v.y = velY;
        b->SetVelocity(v);
    }
    SetState(State::JUMP);
}

// Launches from whatever state she is in, unlike BeginJumpSplit and BeginSwing, which do nothing
// outside WALK.
void Character::BeginJump(JumpType type, float velY, float velZ) { Launch(type, velY, velZ); }

void Character::BeginJumpSplit(JumpType type, float velY, float velZ) {
    if (state == State::WALK) Launch(type, velY, velZ);
}

void Character::BeginSwing(JumpType type, float velY, float velZ) {
    if (state == State::WALK) Launch(type, velY, velZ);
}

void Character::BeginWallWalk(JumpType type, float velY, float velZ) {
    if (state != State::WALK) return;
    Launch(type, velY, velZ);
    // The JUMP step then rolls the level from flat up to MAX_ENVIRONMENT_ROLL.
    environmentRoll = 0;
}

// With a NORMAL type, the JUMP step rolls the level back towards flat.
void Character::EndWallWalk(JumpType type, float velY, float velZ) { Launch(type, velY, velZ); }

// Goes through JUMP whether or not jump is set; the flag only decides if she gets a new launch.
// SKATE follows once a NORMAL jump touches something on the rail layer. x is the line she is drawn
// to in the air and on the rail.
void Character::BeginSkate(JumpType type, float velY, float velZ, Engine::SceneObject* skate, float x, bool jump) {
    beamWalkX = x;
    jumpType = type;
    if (jump) {
        jumpStartTimer = 0;
        jumpVel = {0, velY, velZ};
        if (Engine::Rigidbody* b = body.Get()) {
            Vector3 v = b->GetVelocity();
            v.y = velY;
            b->SetVelocity(v);
        }
    }
    Engine::SceneObject* holder = skateRoot.Get();
    if (holder) holder->SetActive(true);
    if (skate && holder) {
        // The yaw is read before the board changes parent and is put back afterwards. A board
        // turned 90 degrees in the level keeps that heading but loses any pitch and roll.
        float yaw = skate->GetTransform().GetEulerAngles().y;
        skate->GetTransform().SetParent(&holder->GetTransform(), false);
        skate->GetTransform().SetLocalPosition({0, -0.25f, 0});
        skate->GetTransform().SetRotation(Engine::Quaternion::Euler(0, yaw, 0));
        if (auto* anim = skate->GetComponent<Engine::Animator>()) anim->SetTrigger("Laying");
    }
    SetState(State::JUMP);
}

void Character::EndSkate() {
    if (Engine::AudioSourceComponent* a = ambAudioSource.Get()) a->Pause();
}

// Works only from WALK. It has its own clock and speed, so the values of the last jump stay
// untouched.
void Character::BeginFly(float velY, float velZ) {
    if (state != State::WALK) return;
    flyStartTimer = 0;
    flyVel = {0, velY, velZ};
    if (Engine::Rigidbody* b = body.Get()) {
        Vector3 v = b->GetVelocity();
        v.y = velY;
        b->SetVelocity(v);
    }
    SetState(State::FLYING);
}

// x is approached at moveSideSpeed and not set at once, so she slides on to the beam's line. From
// then on xDir tilts her through Balance instead of moving her sideways.
void Character::BeginBeamWalk(float x) {
    beamWalkX = x;
    SetState(State::BEAM_WALK);
}

void Character::BeginBridgeWalk(float x, Bridge* bridge) {
    // Stored before the state changes, because the BRIDGE_WALK step takes its pace from the bridge
    // and doesn't advance her without one.
    activeBridge = bridge;
    bridgeWalkX = x;
    if (Engine::Rigidbody* b = body.Get()) position = b->GetPosition() + Vector3::Up() * BRIDGE_RAISE;
    SetState(State::BRIDGE_WALK);
}

// A null pole, or any state but JUMP, is ignored. The SWING step no longer writes the root and
// just passes xDir to activePole, so the pole is stored before the state changes.
void Character::EndJumpStartSwing(Pole* pole) {
    if (state != State::JUMP || !pole) return;
    activePole = pole;
    poleX = pole->GetTransform().GetPosition().x;
    pole->SetActive(true);
    SetState(State::SWING);
}

void Character::Bounce(JumpType type) { Relaunch(type, "Bounce"); }

void Character::Swing(JumpType type) { Relaunch(type, "Swing"); }

// Bounces and bar swings both restart the jump clock, take the launch speed upwards and fire their trigger.
void Character::Relaunch(JumpType type, const char* trigger) {
    jumpStartTimer = 0;
    jumpType = type;
    if (Engine::Rigidbody* b = body.Get()) {
        Vector3 v = b->GetVelocity();
        // jumpVel still holds the speeds of the launch that began the jump, so each bounce or
        // swing rises as fast as the first.
        v.y = jumpVel.y;
        b->SetVelocity(v);
    }
    if (Engine::Animator* a = animator.Get()) {
        a->SetInteger("JumpType", int(type));
        a->SetTrigger(trigger);
    }
    HeelGameData::TriggerHaptic(UIFeedbackType::ImpactHeavy);
}

// The height has to be saved before the state changes, while the root still stands at its walking
// height.
void Character::BeginKneel() {
    heightBeforeKneel = Root().GetLocalPosition().y;
    SetState(State::KNEEL);
}

// Ignored outside KNEEL, so a second call after SwipeUp has ended the kneel does nothing.
void Character::EndKneel() {
    if (state != State::KNEEL) return;
    if (Engine::AudioSourceComponent* a = ambAudioSource.Get()) a->Pause();
    SetState(State::WALK);
}

// A swipe makes her kneel only inside a kneel zone and from WALK. The tutorial is dismissed after
// she kneels, so a swipe that is ignored leaves it showing.
void Character::SwipeDown() {
    if (!enterKneelZone || state != State::WALK) return;
    BeginKneel();
    if (Level* l = GetLevel()) l->DismissTutorial(Level::TUTORIAL_KNEEL);
}

void Character::SwipeUp() {
    if (state == State::KNEEL) EndKneel();
}

// Enters STOMP alone, without the wait, the segment cut and the move to TWERK that BeginStomp's
// routine adds.
void Character::DoubleTap() {
    if (state == State::STAND || state == State::WALK) SetState(State::STOMP);
}

// stompZ is the z that TWERK moves her to afterwards. The callback is moved into the routine,
// which keeps it alive through the wait.
void Character::BeginStomp(float z, std::function<void()> callback) {
    stompZ = z;
    StartRoutine(StompRoutine(std::move(callback)));
}

Engine::Routine Character::StompRoutine(std::function<void()> callback) {
    // When stomps follow closely she is still in TWERK or STOMP, and this one waits a frame before
    // asking for STOMP.
    if (state == State::TWERK || state == State::STOMP) co_await Engine::NextFrame{};
    SetState(State::STOMP);
    co_await Engine::WaitForSeconds(STOMP_WAIT);
    if (callback) callback();
    // Cuts the last segment: with four segments the index is 3. Passing true means no pickup is
    // dropped in its place. The first stack's count serves for both.
    if (HeelObject* heel = heelObjects[0].Get()) CutoffHeelSegments(heel->GetTotalSegment() - 1, true);
    SetState(State::TWERK);
}

Shockwave* Character::SpawnShockwave() {
    HeelGameData::TriggerHaptic(UIFeedbackType::Error);
    // Saves the speed as it is now and puts it back after SHOCKWAVE_SLOW_TIME, over anything set
    // meanwhile. It starts before the checks below, so it also runs when no shockwave can be made.
    StartRoutine(RestoreSpeedRoutine(moveSpeed));
    Level* l = GetLevel();
    if (!l || !shockwaveTemplate) {
        Engine::Log::Error("Character '", GetName(), "': no shockwave template or level");
        return nullptr;
    }
    Vector3 at = position + Root().Up() * SHOCKWAVE_RAISE;
    return l->SpawnItem<Shockwave>(shockwaveTemplate.get(), at, Engine::Quaternion::Identity(), nullptr);
}

Engine::Routine Character::RestoreSpeedRoutine(float speed) {
    co_await Engine::WaitForSeconds(SHOCKWAVE_SLOW_TIME);
    moveSpeed = speed;
}

// ---- Heel stacks ----

void Character::RecomputeHeelHeight() {
    // The taller stack decides, and a missing one counts as 0. Stacks of 0.6 and 0.4 with 0.2
    // still on its way give a heelHeight of 0.8. bodyLocalPosition is a target that SyncPosition
    // eases the body towards.
    float t0 = heelObjects[0] ? heelObjects[0]->GetTotalHeight() : 0;
    float t1 = heelObjects[1] ? heelObjects[1]->GetTotalHeight() : 0;
    heelHeight = std::max(t0, t1) + pendingHeelHeight;
    bodyLocalPosition = {0, heelHeight, 0};
}

// Copies the pair of pickup segments where they lie, counts their height at once and leaves fixing
// them to the heels to AttachRoutine. If one can't be copied, its handle stays empty and the other
// is still added.
void Character::AddHeelSegments(const std::array<HeelSegment*, 2>& segments) {
    Level* l = GetLevel();
    std::array<Engine::Handle<HeelSegment>, 2> copies;
    for (size_t i = 0; i < 2; ++i) {
        HeelSegment* source = segments[i];
        if (!source || !source->segmentTemplate || !l) {
            Engine::Log::Error("Character '", GetName(), "': a heel pickup segment has no template to copy");
            continue;
        }
        // A copy with no parent doesn't depend on what happens to the pickup while it waits to be
        // attached.
        Engine::SceneObject* copy = Engine::Runtime::Current()->Instantiate(
            *source->segmentTemplate, source->GetTransform().GetPosition(), source->GetTransform().GetRotation(), nullptr);
        HeelSegment* seg = copy ? copy->GetComponent<HeelSegment>() : nullptr;
        if (!seg) continue;
        l->AddItem(seg);
        copies[i] = seg;
    }
    // The height comes from the first copy if there is one, then from the first stack's segment
    // height, and last from EMPTY_SEGMENT_HEIGHT.
    HeelObject* heel0 = heelObjects[0].Get();
    float h = heel0 ? heel0->GetSegmentHeight() : EMPTY_SEGMENT_HEIGHT;
    if (HeelSegment* first = copies[0].Get()) h = first->height;
    // Height is counted for pickups still on their way, so two pickups close together both raise her.
    pendingHeelHeight += h;
    RecomputeHeelHeight();
    // h goes along so that the routine takes back exactly the amount added here.
    StartRoutine(AttachRoutine(copies[0], copies[1], h));
    HeelGameData::TriggerHaptic(UIFeedbackType::ImpactMedium);
}

// Handles cross the wait instead of pointers and are tested again after it, so a heel or segment
// that is gone by then is skipped.
Engine::Routine Character::AttachRoutine(Engine::Handle<HeelSegment> left, Engine::Handle<HeelSegment> right,
                                         float height) {
    co_await Engine::WaitForSeconds(attachHeelWaitTime);
    // The pending height goes out as the attached segments come in, so the recompute below doesn't
    // count them twice. The lower limit matters when BeginLevel has cleared the sum during the
    // wait.
    pendingHeelHeight = std::max(0.0f, pendingHeelHeight - height);
    if (HeelObject* heel = heelObjects[0].Get())
        if (HeelSegment* s = left.Get()) heel->AttachHeelSegment(s);
    if (HeelObject* heel = heelObjects[1].Get())
        if (HeelSegment* s = right.Get()) heel->AttachHeelSegment(s);
    RecomputeHeelHeight();
}

// Cuts both stacks at index: with five segments and index 3, two go. Unless deleteSegments is set,
// as many pickup pieces are left at her position. A call during the grace time is ignored, so one
// obstacle can't cut twice in a row.
void Character::CutoffHeelSegments(int index, bool deleteSegments) {
    if (heelCollisionWaitTimer > 0) return;
    HeelObject* heel0 = heelObjects[0].Get();
    // Count and segment height are read before the cut changes the stack, since the dropped pieces
    // need the old values.
    int n = heel0 ? heel0->GetTotalSegment() : 0;
    float h = heel0 ? heel0->GetSegmentHeight() : EMPTY_SEGMENT_HEIGHT;
    for (auto& hh : heelObjects)
        if (HeelObject* heel = hh.Get()) heel->CutoffHeelSegments(index);
    float old = heelHeight;
    RecomputeHeelHeight();
    if (!deleteSegments && heelPickupTemplate) {
        Level* l = GetLevel();
        Engine::SceneObject* env = l ? l->environment.Get() : nullptr;
        for (int i = 0; i < n - index; ++i) {
            // The pieces pile up by one segment height each: with h at 0.2, three of them sit 0,
            // 0.2 and 0.4 above position.
            Engine::SceneObject* piece = Engine::Runtime::Current()->Instantiate(
                *heelPickupTemplate, position + Vector3{0, h * float(i), 0}, Engine::Quaternion::Identity(), nullptr);
            if (!piece) break;
            if (auto* pickup = piece->GetComponent<HeelPickup>()) pickup->UpdateHeelSegments();
            if (env) piece->GetTransform().SetParent(&env->GetTransform(), true);
            // With its box off, a dropped piece can't touch her as she moves on.
            if (auto* box = piece->GetComponent<Engine::BoxCollider>()) box->SetEnabled(false);
        }
    }
    // The body drops at once and the root rises by the same amount, so a body that had reached its
    // full height doesn't jump. Heels going from 1.0 to 0.6 lower the body by 0.4 and raise the
    // root by 0.4. Clearing vel2 stops leftover easing from moving the body again.
    if (Engine::Transform* b = BodyNode()) b->SetLocalPosition(bodyLocalPosition);
    vel2 = Vector3::Zero();
    position.y += old - heelHeight;
    SyncPosition(false);
    heelCollisionWaitTimer = heelCollisionWaitTime;
    HeelGameData::TriggerHaptic(UIFeedbackType::ImpactHeavy);
}

// ---- Physics step ----

void Character::ApplyLaunch(float dt, float launchVelY, float& timer, float holdTime) {
    Engine::Rigidbody* b = body.Get();
    if (!b) return;
    float v;
    // During holdTime the launch speed is set again at each step, so gravity can't slow the rise;
    // after that the body's own vertical speed is kept. A holdTime of 0.1 with a dt of 0.02 holds
    // it for about five steps.
    if (timer < holdTime) {
        v = launchVelY;
        timer += dt;
    } else {
        v = b->GetVelocity().y;
    }
    // x and z are moved through position, so any speed left on those axes would add to that
    // movement.
    b->SetVelocity({0, v, 0});
}

void Character::Balance(float dt) {
    // A positive xDir lowers the roll. The random push changes beamWindSpeed and not the roll
    // itself, so it builds up over many steps and she drifts to one side until steered back.
    beamRoll -= beamRotateSpeed * dt * xDir;
    beamWindSpeed += Engine::Random::Range(-1.0f, 1.0f) * beamWindMaxAccel * dt;
    beamRoll += beamWindSpeed * dt;
    // The size of the roll counts, not its side: with beamMaxRoll at 30, both 31 and -31 kill her.
    // The early return leaves the body's rotation alone once DEAD has been entered.
    if (std::fabs(beamRoll) > beamMaxRoll) {
        SetState(State::DEAD);
        return;
    }
    SetRoll(beamRoll);
}

// Each case moves the target along z at its own speed and decides what xDir does: move her
// sideways, tilt her, or steer the bridge or pole. Clamping and syncing come after the switch, so
// they apply to whatever the case has set.
void Character::FixedUpdateLevel(float dt) {
    if (state == State::DEAD) return;
    // Runs on below zero, which the tests for a value above 0 read as expired.
    heelCollisionWaitTimer -= dt;
    // The transform carries the body's height after each step, and any height written since.
    position.y = Root().GetLocalPosition().y;
    Level* l = GetLevel();
    switch (state) {
    case State::WALK:
        position.z += moveSpeed * dt;
        position.x += moveSideSpeed * xDir * dt;
        SetAnimSpeed(baseMoveAnimSpeed);
        break;
    case State::SPLIT:
        position.z += moveSpeed * dt;
        position.x += SPLIT_SIDE_FACTOR * moveSideSpeed * xDir * dt;
        break;
    case State::KNEEL:
        position.z += moveSpeed * dt;
        position.x += KNEEL_SIDE_FACTOR * moveSideSpeed * xDir * dt;
        break;
    case State::BEAM_WALK:
        position.z += moveBeamSpeed * dt;
        // MoveTowards stops at its target: with moveSideSpeed at 5 and a dt of 0.02, x closes in
        // on beamWalkX by at most 0.1 a step.
        position.x = MoveTowards(position.x, beamWalkX, moveSideSpeed * dt);
        Balance(dt);
        break;
    case State::SKATE:
        position.z += moveSkateSpeed * dt;
        position.x = MoveTowards(position.x, beamWalkX, moveSideSpeed * dt);
        Balance(dt);
        break;
    case State::JUMP: {
        position.z += jumpVel.z * dt;
        ApplyLaunch(dt, jumpVel.y, jumpStartTimer, jumpStartTime);
        Engine::SceneObject* holder = skateRoot.Get();
        // An active holder marks a jump on to a rail: x is drawn to the rail's line, and the
        // steering and level roll of the jump type are skipped.
        if (holder && holder->GetActiveSelf()) {
            position.x = MoveTowards(position.x, beamWalkX, moveSideSpeed * dt);
            break;
        }
        switch (jumpType) {
        case JumpType::NORMAL:
            // Brings the level back to flat after a wall walk. If it is flat already, the clamp
            // keeps it at 0.
            environmentRoll = Clamp(environmentRoll - ROLL_SPEED * dt, 0.0f, MAX_ENVIRONMENT_ROLL);
            if (l) l->SetEnvironmentRoll(environmentRoll);
            SetRoll(0);
            position.x += moveSideSpeed * xDir * dt;
            break;
        case JumpType::WALLWALK:
            // xDir is not used here, so she can't move sideways while the level turns.
            environmentRoll = Clamp(environmentRoll + ROLL_SPEED * dt, 0.0f, MAX_ENVIRONMENT_ROLL);
            if (l) l->SetEnvironmentRoll(environmentRoll);
            break;
        // xDir is ignored here too: she is lined up with poleX, which EndJumpStartSwing takes from
        // the pole she catches.
        case JumpType::SWING: position.x = MoveTowards(position.x, poleX, moveSideSpeed * dt); break;
        default: position.x += moveSideSpeed * xDir * dt; break;
        }
        break;
    }
    case State::HORIZONTAL_POLE_SWING:
        position.z += jumpVel.z * dt;
        position.x += moveSideSpeed * xDir * dt;
        // Uses the same speed and clock as JUMP, so a Relaunch on a bar starts the rise again.
        ApplyLaunch(dt, jumpVel.y, jumpStartTimer, jumpStartTime);
        break;
    case State::FLYING:
        position.z += flyVel.z * dt;
        position.x += moveSideSpeed * xDir * dt;
        ApplyLaunch(dt, flyVel.y, flyStartTimer, flyStartTime);
        break;
    case State::BRIDGE_WALK:
        if (Bridge* bridge = activeBridge.Get()) {
            // The bridge sets the pace: a factor of 0.5 halves moveSpeed. xDir goes to the bridge
            // while she is held to bridgeWalkX.
            position.z += moveSpeed * bridge->GetSpeedFactor() * dt;
            position.x = MoveTowards(position.x, bridgeWalkX, moveSideSpeed * dt);
            bridge->MoveX(xDir);
        }
        break;
    // She comes to rest at stompZ, from either side, and stays there.
    case State::TWERK: position.z = MoveTowards(position.z, stompZ, moveTwerkSpeed * dt); break;
    case State::SWING:
        if (Pole* pole = activePole.Get()) pole->MoveX(xDir);
        break;
    // States with no case, such as IDLE, STAND and STOMP, don't advance, but the sync below still
    // runs for them.
    default: break;
    }
    // Balance may have killed her inside the switch, and the root must then stay where it is.
    if (state == State::DEAD) return;
    position.x = Clamp(position.x, -xPosRange, xPosRange);
    if (state != State::SWING) SyncPosition(true);
}

// With false the root goes straight to position. With true only x is eased, while y and z are
// written as they are, and the body node is eased to bodyLocalPosition, so a taller heel stack
// lifts her over several steps.
void Character::SyncPosition(bool isSmooth) {
    Engine::Transform& root = Root();
    if (!isSmooth) {
        root.SetLocalPosition(position);
        return;
    }
    float dt = Engine::Time::DeltaTime();
    Vector3 current = root.GetLocalPosition();
    // With a dt of zero nothing can be eased, so x takes its target directly.
    float x = dt > 0 ? Engine::Mathf::SmoothDamp(current.x, position.x, vel, SMOOTH_TIME, dt) : position.x;
    // The last small distance is dropped together with its speed, so x settles exactly on the
    // target instead of creeping towards it.
    if (std::fabs(x - position.x) < BODY_SNAP) {
        x = position.x;
        vel = 0;
    }
    root.SetLocalPosition({x, position.y, position.z});
    if (Engine::Transform* b = BodyNode()) {
        Vector3 p = b->GetLocalPosition();
        if (!(p == bodyLocalPosition) && dt > 0) {
            Vector3 next = Vector3::SmoothDamp(p, bodyLocalPosition, vel2, SMOOTH_TIME, dt);
            // Close enough is there: the body (and everything hanging on it) stops being rewritten.
            if ((next - bodyLocalPosition).SqrMagnitude() < BODY_SNAP * BODY_SNAP) {
                next = bodyLocalPosition;
                vel2 = Vector3::Zero();
            }
            b->SetLocalPosition(next);
        }
    }
}

// EnterState turns the ragdoll on for DEAD, so a living character skips the node sync.
void Character::LateUpdate() {
    if (state != State::DEAD) return;
    if (ShopCharacter* shop = shopCharacter.Get()) shop->SyncAllNodesTransform();
}

// ---- Contacts ----

void Character::OnGroundContact(const Engine::Collision& c) {
    // While walking she touches the floor all the time, so only a jump or a bar swing may end on a
    // contact.
    if (state != State::JUMP && state != State::HORIZONTAL_POLE_SWING) return;
    Engine::Rigidbody* b = body.Get();
    // The contact solver lifts a body that has landed by a few centimetres a second, and the launch
    // step keeps that rise; only a real climb (a take-off) is too early to land.
    if (!b || b->GetVelocity().y > LANDING_MAX_RISE) return;
    Engine::SceneObject& other = c.GetSceneObject();
    bool ground = OnLayer(other, groundLayer);
    if (state == State::JUMP) {
        if (ground) {
            // NORMAL and WALLWALK jumps land in a walk. A BOUNCE jump has to come down on a
            // Bouncer that accepts her, or she dies. The remaining types go on to the rail test,
            // which they fail, so the ground doesn't end them.
            switch (jumpType) {
            case JumpType::NORMAL:
            case JumpType::WALLWALK: SetState(State::WALK); return;
            case JumpType::BOUNCE: {
                Bouncer* bouncer = other.GetComponentInParent<Bouncer>();
                if (!bouncer || !bouncer->Bounce(*this)) SetState(State::DEAD);
                return;
            }
            default: break;
            }
        }
        // Ground is tested first, so a layer found in both masks makes a NORMAL jump walk and not
        // skate.
        if (OnLayer(other, railLayer) && jumpType == JumpType::NORMAL) SetState(State::SKATE);
        return;
    }
    if (ground) {
        // Touching the ground with the bar-swing type still set kills her; once the type has
        // become NORMAL, she lands in a walk.
        if (jumpType == JumpType::HORIZONTAL_POLE_SWING) SetState(State::DEAD);
        else if (jumpType == JumpType::NORMAL) SetState(State::WALK);
    }
}

void Character::OnTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& o = other.GetSceneObject();
    if (state == State::JUMP && OnLayer(o, poleLayer)) {
        // A NORMAL jump that touches a pole just ends in a walk. With any other type she catches
        // it, provided the object or a parent has a Pole.
        if (jumpType == JumpType::NORMAL) SetState(State::WALK);
        else if (Pole* pole = o.GetComponentInParent<Pole>()) EndJumpStartSwing(pole);
        return;
    }
    // The first bar takes her from JUMP to HORIZONTAL_POLE_SWING, and later bars find her in that
    // state and only swing her again. Jumps of other types pass the bar by.
    if ((state == State::JUMP || state == State::HORIZONTAL_POLE_SWING) && OnLayer(o, horizontalPoleLayer)) {
        HorizontalPole* bar = o.GetComponentInParent<HorizontalPole>();
        if (!bar) return;
        if (state == State::JUMP) {
            if (jumpType != JumpType::HORIZONTAL_POLE_SWING) return;
            SetState(State::HORIZONTAL_POLE_SWING);
        }
        bar->Swing(*this);
    }
}

// ---- Helpers ----

void Character::SetMoveType(MoveType m) {
    // The enum goes over as a plain integer, so its values must match the ones the animator's
    // setup expects. Without an animator the call does nothing.
    if (Engine::Animator* a = animator.Get()) a->SetInteger("MoveType", int(m));
}

void Character::SetAnimSpeed(float s) {
    if (Engine::Animator* a = animator.Get()) a->SetSpeed(s);
}

// Switches the whole collider object, not just its component.
void Character::SetCollider(const Engine::Handle<Engine::SceneObject>& c, bool on) {
    if (Engine::SceneObject* o = c.Get()) o->SetActive(on);
}

// Without a level or a game camera this does nothing, so a state change doesn't depend on either.
void Character::FollowWithCamera(Engine::SceneObject* target) {
    if (Level* l = GetLevel())
        if (GameCamera* cam = l->gameCamera.Get()) cam->SetFollowObject(target);
}

// Data reaches fields and methods by these strings, so changing one breaks the data that uses it,
// while renaming the member behind it doesn't. The handles that Dress fills, such as animator and
// heelObjects, are not bound.
void Character::Bind(Engine::ClassBuilder<Character>& b) {
    b.Base<LevelItem>();
    b.Field("body", &Character::body).Field("bodyTransform", &Character::bodyTransform);
    b.Field("standCollider", &Character::standCollider).Field("beamWalkCollider", &Character::beamWalkCollider);
    b.Field("skateRoot", &Character::skateRoot).Field("ambAudioSource", &Character::ambAudioSource);
    b.Field("shockwaveTemplate", &Character::shockwaveTemplate).Field("heelPickupTemplate", &Character::heelPickupTemplate);
    b.Field("moveSpeed", &Character::moveSpeed).Field("moveSideSpeed", &Character::moveSideSpeed);
    b.Field("moveBeamSpeed", &Character::moveBeamSpeed).Field("moveSkateSpeed", &Character::moveSkateSpeed);
    b.Field("moveTwerkSpeed", &Character::moveTwerkSpeed).Field("baseMoveAnimSpeed", &Character::baseMoveAnimSpeed);
    b.Field("xPosRange", &Character::xPosRange).Field("heelCollisionWaitTime", &Character::heelCollisionWaitTime);
    b.Field("beamWindSpeed", &Character::beamWindSpeed).Field("beamWindMaxAccel", &Character::beamWindMaxAccel);
    b.Field("beamMaxRoll", &Character::beamMaxRoll).Field("beamRotateSpeed", &Character::beamRotateSpeed);
    b.Field("jumpStartTime", &Character::jumpStartTime).Field("flyStartTime", &Character::flyStartTime);
    b.Field("kneelPitch", &Character::kneelPitch);
    b.Field("groundLayer", &Character::groundLayer).Field("railLayer", &Character::railLayer);
    b.Field("poleLayer", &Character::poleLayer).Field("horizontalPoleLayer", &Character::horizontalPoleLayer);
    b.Method("Startup", &Character::Startup).Method("BeginSplit", &Character::BeginSplit);
    b.Method("EndSplit", &Character::EndSplit).Method("EndTwerk", &Character::EndTwerk);
    b.Method("EndBeamWalk", &Character::EndBeamWalk).Method("EndBridgeWalk", &Character::EndBridgeWalk);
    b.Method("EndSwing", &Character::EndSwing).Method("EndFly", &Character::EndFly);
    b.Method("EndJump", &Character::EndJump).Method("EndJumpStartWallWalk", &Character::EndJumpStartWallWalk);
    b.Method("EndStomp", &Character::EndStomp).Method("EndStand", &Character::EndStand);
    b.Method("BeginTwerk", &Character::BeginTwerk).Method("Stand", &Character::Stand);
    b.Method("SetEnd", &Character::SetEnd).Method("EndJumpStartSkate", &Character::EndJumpStartSkate);
    b.Method("EndJumpStartHorizontalSwing", &Character::EndJumpStartHorizontalSwing);
    b.Method("Dead", &Character::Dead).Method("DoubleTap", &Character::DoubleTap);
    b.Method("SwipeDown", &Character::SwipeDown).Method("SwipeUp", &Character::SwipeUp);
    b.Method("BeginKneel", &Character::BeginKneel).Method("EndKneel", &Character::EndKneel);
    b.Method("EndSkate", &Character::EndSkate).Method("ResetRotation", &Character::ResetRotation);
    b.Method("ResetHeight", &Character::ResetHeight).Method("SetHeightDiffWhenKneel", &Character::SetHeightDiffWhenKneel);
    b.Method("SetYaw", &Character::SetYaw).Method("SetPitch", &Character::SetPitch).Method("SetRoll", &Character::SetRoll);
    // The bound name is SpawnShockwave, but the call goes to SpawnShockwaveFromEvent.
    b.Method("SpawnShockwave", &Character::SpawnShockwaveFromEvent);
    b.Method("TriggerEnterKneelZone", &Character::TriggerEnterKneelZone);
}

// A new JumpType value needs an entry here before data can name it.
void Character::RegisterNames() {
    Engine::RegisterEnumNames<JumpType>({{"NORMAL", JumpType::NORMAL},
                                         {"BOUNCE", JumpType::BOUNCE},
                                         {"SPLIT", JumpType::SPLIT},
                                         {"SWING", JumpType::SWING},
                                         {"WALLWALK", JumpType::WALLWALK},
                                         {"HORIZONTAL_POLE_SWING", JumpType::HORIZONTAL_POLE_SWING}});
}

} // namespace Heel
