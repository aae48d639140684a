/*
 * Drives the surfer through a level: it eases the surfer sideways every frame, turns trigger
 * contacts into rail rides, platforms, ramps and deaths, and grows or shrinks the pile of cubes
 * underneath. UpdateLevel steers and sways the pile, while the trigger handlers start tweens on
 * the surfer's height. Both sides and the coroutines meet in shared flags: `state`, `onRoute`,
 * `isBoost` and `isFinish`. `Skates` is ordered from the bottom cube to the top one, and
 * `tallness`, the height the character is moved to, has to change along with it. Once the state is
 * DEAD, steering stops and new trigger contacts are ignored.
 */
#include "surf/PlayerController.h"

#include "audio/SoundSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/path/PathCurve.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/ConstantForce.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/SceneCamera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "heel/HeelGameData.h"
#include "heel/ShopCharacter.h"
#include "surf/Effects.h"
#include "surf/Pickups.h"
#include "ui/HUDView.h"

#include <algorithm>
#include <cmath>

namespace Surf {

using Engine::Ease;
using Engine::Quaternion;
using Engine::Vector3;
namespace Tweens = Engine::Tweens;

namespace {

constexpr const char* UNTAGGED = "Untagged";
constexpr const char* SPENT_NAME = "NULL";
// One string serves both as an animator state (IsInState and Play in StackPose) and as a trigger,
// so the animator needs both under this name.
constexpr const char* STACK_STATE = "stack";

void HapticTap() {
    Heel::HeelGameData::TriggerHaptic(UIFeedbackType::ImpactLight);
}
void JumpLandSound() {
    SoundSystem::PlayRandomSFX(SoundIDs::SFX_JUMP_LAND_1, SoundIDs::SFX_JUMP_LAND_2);
}
void LoseSound() {
    SoundSystem::PlayRandomSFX(SoundIDs::SFX_LOSE_SKATEBOARD_1, SoundIDs::SFX_LOSE_SKATEBOARD_3);
}

// Moves an object to the scene root, keeping where it stands.
void DetachToWorld(Engine::SceneObject& o) {
    o.GetTransform().SetParent(nullptr, true);
}

// Frees a cube from the pile's rules: a free, solid body. In the pile its volume only senses what it
// passes through, so the pile costs the physics step no contacts with the road.
void FreeBody(Engine::SceneObject& o) {
    if (Engine::Rigidbody* rb = o.GetComponent<Engine::Rigidbody>()) {
        rb->SetConstraints(0);
        rb->SetKinematic(false);
    }
    for (Engine::Collider* c : o.GetComponents<Engine::Collider>())
        c->SetTrigger(false);
}

// Progress of a tween of `duration` with the default ease after one frame of `dt`: the pile sway and the
// camera height start a fresh short tween every frame, which comes to moving this share of the way.
float FrameShare(float dt, float duration) {
    // OUT_QUAD is 1 - (1 - x)^2, so a frame of 0.02 s against a duration of 0.2 s gives x = 0.1
    // and a share of 0.19: the value covers 19% of what is left in that frame.
    return Engine::Easing::Evaluate(Ease::OUT_QUAD, dt / duration);
}

float Roll360(float z) {
    // Brings negative angles into the range from 0 up to 360, so -60 becomes 300. The fall-off
    // test in BalanceMode relies on this form.
    return Engine::Mathf::Repeat(z, 360.0f);
}

} // namespace

// These strings are not tied to the enumerators by the compiler: a state that is added or renamed
// needs its entry changed here by hand.
void PlayerController::RegisterNames() {
    Engine::RegisterEnumNames<State>({{"IDLE", State::IDLE},
                                      {"JUMP", State::JUMP},
                                      {"DEAD", State::DEAD},
                                      {"SKATE", State::SKATE},
                                      {"FLYING", State::FLYING},
                                      {"WIN", State::WIN}});
}

// Looks the camera up once and keeps the handle; the search runs again only when the handle no
// longer resolves. The result can still be null when the scene has no camera, so callers test it.
Engine::SceneCamera* PlayerController::MainCamera() {
    if (!mainCamera.Get()) mainCamera = Engine::Runtime::Current()->FindObjectOfType<Engine::SceneCamera>();
    return mainCamera.Get();
}

void PlayerController::Init(HUDView* h) {
    hud = h;
}

void PlayerController::SetTrigger(const char* name) {
    if (Engine::Animator* a = animChar.Get()) a->SetTrigger(name);
}

// The previous sound is paused before its handle is overwritten, because afterwards nothing here
// could reach it. Roll and grind sounds therefore replace one another.
void PlayerController::PlayAmbience(int id) {
    PauseAmbience();
    ambAudioSource = SoundSystem::PlayAmbience(id, true);
}

void PlayerController::PauseAmbience() {
    if (Engine::AudioSourceComponent* a = ambAudioSource.Get()) a->Pause();
}

// Makes a trigger fire only once. OnTriggerEnter picks its reaction by tag and, for obstacles, by
// parts of the name, so clearing both means that another cube or collider touching the same object
// finds nothing to match.
void PlayerController::Spend(Engine::SceneObject& trigger) {
    trigger.SetTag(UNTAGGED);
    trigger.SetName(SPENT_NAME);
}

void PlayerController::BeginLevel() {
    // The bodies under `body` stay kinematic while the animator moves the character. PushBody
    // releases them at death.
    if (Engine::SceneObject* b = body.Get())
        for (Engine::Rigidbody* rb : b->GetComponentsInChildren<Engine::Rigidbody>(true))
            rb->SetKinematic(true);
    StartRoutine(DressWhenShopReady());
    LevelItem::BeginLevel();
    state = State::IDLE;
    if (Engine::SceneCamera* cam = MainCamera()) {
        // The camera's starting values become the baseline: `fov` is then raised and lowered as
        // cubes come and go, and baseMainCamHeight is what leaving a platform returns to.
        fov = cam->fieldOfView;
        mainCamHeight = baseMainCamHeight = cam->GetTransform().GetLocalPosition().y;
    }
    // Kept so that Boost can put the speed back. It has to be read here, before a boost has
    // overwritten the level's speed.
    if (Level* l = GetLevel()) originSpeed = l->speed;
    if (Engine::SceneObject* c = character.Get())
        Tweens::MoveLocalY(c->GetTransform(), tallness, PileSpeed / 2.5f).SetEase(Ease::OUT_BOUNCE);
}

void PlayerController::EndLevel() {
    LevelItem::EndLevel();
    PauseAmbience();
}

// Outfit data may not be ready when the level begins, so this checks once a frame and dresses the
// character on the first frame the shop reports ready.
Engine::Routine PlayerController::DressWhenShopReady() {
    while (!Heel::HeelGameData::IsShopInit())
        co_await Engine::NextFrame{};
    UpdateOutfit();
}

void PlayerController::UpdateOutfit() {
    if (Engine::SceneObject* model = outfitModel.Get()) Heel::DressOutfit(*model, outfitMat, outfitParts);
}

void PlayerController::PreviewOutfit(const Heel::ShopItemData& data) {
    if (Engine::SceneObject* model = outfitModel.Get())
        Heel::DressOutfit(*model, outfitMat, outfitParts, &data);
}

void PlayerController::StartUp() {
    SetTrigger("start");
    PlayAmbience(int(SoundIDs::SFX_ROLL));
    state = State::SKATE;
}

// Setting the state it already has does nothing, so the death sound plays once even if two causes
// of death arrive together. Only entering DEAD has side effects here, which is why other methods
// can assign SKATE, FLYING or WIN directly. Only the character's tweens are killed, not those on
// the surfer's own transform.
void PlayerController::SetState(State newState) {
    if (newState == state) return;
    state = newState;
    if (state == State::DEAD) {
        PauseAmbience();
        SoundSystem::PlaySFX(SoundIDs::SFX_DIE);
        if (Engine::SceneObject* c = character.Get()) Tweens::Kill(c->GetTransform());
    }
}

void PlayerController::UpdateMainCamHeight() {
    Engine::SceneCamera* cam = MainCamera();
    if (!cam) return;
    Engine::Transform& t = cam->GetTransform();
    Vector3 p = t.GetLocalPosition();
    // The camera rises by half of what the pile does: a tallness of 3 lifts it by 1.5, which keeps
    // both the road and the top of the pile in the picture.
    float target = mainCamHeight + tallness * 0.5f;
    // A flight lifts the surfer 5 above the course; the camera rises with it so it stays in view.
    if (state == State::FLYING) target += std::max(GetTransform().GetLocalPosition().y, 0.0f);
    p.y += (target - p.y) * FrameShare(Engine::Time::DeltaTime(), 0.1f);
    t.SetLocalPosition(p);
}

// Limits this frame's sideways step `xDir` before UpdateLevel adds it to SideValue. A ray goes out
// to each side, and the step may not come closer to a hit than SIDE_WALL_GAP. With a gap of 0.2, a
// wall 0.5 to the left limits the step to -0.3. A wall already nearer than the gap, say at 0.1,
// makes the limit +0.1 and pushes the surfer away.
void PlayerController::CheckSideHit() {
    Engine::Transform& self = GetTransform();
    Engine::Transform* parent = self.GetParent();
    // The rays start from the target position and not from where the surfer is drawn, because
    // SmoothDamp lets the surfer trail behind the target that the step is added to.
    Vector3 origin = parent ? parent->TransformPoint(targetPosition) : targetPosition;
    origin = origin + Vector3::Up() * 0.5f + self.Forward();
    Engine::RayHit hit;
    if (Engine::Physics::Raycast(origin, self.Right() * -1.0f, hit, SIDE_RAY_LENGTH, bounceObstacleLayer))
        xDir = std::max(xDir, -(hit.distance - SIDE_WALL_GAP));
    if (Engine::Physics::Raycast(origin, self.Right(), hit, SIDE_RAY_LENGTH, bounceObstacleLayer))
        xDir = std::min(xDir, hit.distance - SIDE_WALL_GAP);
}

void PlayerController::UpdateLevel(float dt) {
    LevelItem::UpdateLevel(dt);
    UpdateMainCamHeight();
    Level* l = GetLevel();
    // The camera height is updated before this test, so it keeps settling after the finish or a
    // death, when steering and sway no longer run.
    if (!l || isFinish || state == State::DEAD) return;
    Engine::Transform& t = GetTransform();
    if (!onRoute) {
        CheckSideHit();
        SideValue = std::clamp(SideValue + xDir, -MaxSideValue, MaxSideValue);
        // The target height is the surfer's current height, so off a rail the damping below leaves
        // y to the tweens of platforms, ramps and flights. The target z of 0 pulls the surfer back
        // to its place along the course.
        targetPosition = Vector3(SideValue, t.GetLocalPosition().y, 0);
        // Off a rail the rotation is eased back by a limited angle each frame. This is also what
        // levels the surfer after EnterRamp, whose sequence pitches it up but has no step to pitch
        // it down again.
        Quaternion r = Quaternion::RotateTowards(t.GetLocalRotation(), Quaternion::Identity(), 30 * dt);
        r = Quaternion::RotateTowards(r, Quaternion::Euler(0, xDir * 90, 0), 90 * dt);
        t.SetLocalRotation(r);
    } else {
        if (Engine::PathCurve* path = railPath.Get()) {
            // On a rail the path dictates both x and y, so the surfer follows its curves and
            // slopes. The closest point is in world space and has to be brought into the parent's
            // space before it can serve as a local target.
            Vector3 world = path->GetClosestPointOnPath(t.GetPosition());
            Engine::Transform* parent = t.GetParent();
            tempPos = parent ? parent->InverseTransformPoint(world) : world;
            targetPosition = Vector3(tempPos.x, tempPos.y, 0);
        }
        // On a rail the sideways input rolls the surfer instead of moving it. This is how the
        // player counters the tilt that BalanceMode adds: a step of 0.1 rolls it by -2 degrees.
        t.SetLocalRotation(t.GetLocalRotation() * Quaternion::Euler(0, 0, -20 * xDir));
    }
    Vector3 p = t.GetLocalPosition();
    // The floor keeps a smoothTime of zero or less out of SmoothDamp.
    float st = std::max(smoothTime, 0.0001f);
    p.x = Engine::Mathf::SmoothDamp(p.x, targetPosition.x, velocity.x, st, dt);
    p.y = Engine::Mathf::SmoothDamp(p.y, targetPosition.y, velocity.y, st, dt);
    p.z = Engine::Mathf::SmoothDamp(p.z, targetPosition.z, velocity.z, st, dt);
    t.SetLocalPosition(p);
    Vector3 lag = p - targetPosition;
    // `L` is how far the surfer trails its target sideways. It drives the turn of the surfer and
    // the lean of the pile, and a negligible lag counts as none so that both come to rest.
    float L = lag.Magnitude() <= 0.00001f ? 0.0f : lag.x;
    Vector3 e = t.GetLocalEulerAngles();
    // The yaw is set outright from the lag while pitch and roll are kept: trailing by 0.5 turns
    // the surfer by -5 degrees.
    t.SetLocalRotation(Quaternion::Euler(e.x, -10 * L, e.z));
    if (l->isStart) {
        float share = FrameShare(dt, 0.2f);
        // The lean grows with the cube's place in the pile, linearly in roll and with the square
        // in x, so the pile bends like a curve and the bottom cube, with i = 0, aims for no
        // offset. For L = 0.5 and i = 10 the targets are a roll of -2 degrees and an x of 0.1.
        for (size_t i = 0; i < Skates.size(); ++i) {
            Engine::SceneObject* cube = Skates[i].Get();
            if (!cube) continue;
            Engine::Transform& ct = cube->GetTransform();
            float fi = float(i);
            // DeltaAngle turns the 0 to 360 reading into a signed angle: 359 becomes -1, so the
            // easing takes the short way round to a target near 0.
            float roll = Engine::Mathf::DeltaAngle(0, ct.GetLocalEulerAngles().z);
            roll += (-0.4f * fi * L - roll) * share;
            ct.SetLocalRotation(Quaternion::Euler(0, 0, roll));
            Vector3 cp = ct.GetLocalPosition();
            cp.x += (0.002f * fi * fi * L - cp.x) * share;
            ct.SetLocalPosition(cp);
        }
        // The display takes the top cube's x, so what stands on the pile moves sideways with its
        // upper end.
        if (!Skates.empty())
            if (Engine::SceneObject* top = Skates.back().Get())
                if (Engine::SceneObject* d = display.Get()) {
                    Vector3 dp = d->GetTransform().GetLocalPosition();
                    dp.x = top->GetTransform().GetLocalPosition().x;
                    d->GetTransform().SetLocalPosition(dp);
                }
    }
}

// ---- Triggers ----

void PlayerController::OnTriggerEnter(Engine::Collider& other) {
    if (state == State::DEAD) return;
    Engine::SceneObject& o = other.GetSceneObject();
    // A different rail is accepted even while riding, so the surfer can pass straight from one to
    // the next. `currentRail` then names the new one, and the late exit from the old rail is
    // ignored in OnTriggerExit.
    if (o.CompareTag("Rail") && (!onRoute || currentRail.Get() != &o)) EnterRail(o);
    if (o.CompareTag("HighPlatform") && !onPlatform) EnterPlatform();
    if (o.CompareTag("Ramp")) EnterRamp(o);
    if (o.CompareTag("Jump")) {
        JumpLandSound();
        Tweens::MoveLocal(o.GetTransform(), GetTransform().GetLocalPosition(), 0.2f);
    }
    if (o.CompareTag("Finish") && !isFinish) {
        HapticTap();
        JumpLandSound();
        isFinish = true;
        if (Level* l = GetLevel()) l->distanceTravelled = 0;
        // With isFinish set, UpdateLevel no longer eases the sway away, so the pile is
        // straightened here in one go.
        ResetSkatesPosition();
    }
    if (o.CompareTag("Gap")) EnterGap(o);
    if (o.CompareTag("Stuck") && !onRoute) EnterStuck(o);
    if (o.CompareTag("Obstacle")) {
        const std::string& name = o.GetName();
        // The reaction depends on the object's name. A "Duck" is ignored during a boost. A
        // "Feather" is knocked loose during a boost and deadly without one. Other obstacles only
        // make the pile settle into place here; losing cubes is handled by HitObstacleCube.
        if (!(name.find("Duck") != std::string::npos && isBoost)) {
            if (name.find("Feather") == std::string::npos)
                ReLayout();
            else if (isBoost) {
                DetachToWorld(o);
                if (Engine::Rigidbody* rb = o.GetComponent<Engine::Rigidbody>()) rb->SetConstraints(0);
            } else
                FeatherDeath(o);
        }
    }
}

void PlayerController::OnTriggerExit(Engine::Collider& other) {
    Engine::SceneObject& o = other.GetSceneObject();
    // After a lost balance RailOFF has already cleared onRoute, so leaving the rail's trigger
    // later does not start a second dismount.
    if (o.CompareTag("Rail") && onRoute && currentRail.Get() == &o) {
        HapticTap();
        RailOFF();
        tempRail.Reset();
        railPath.Reset();
        currentRail.Reset();
    }
    if (o.CompareTag("HighPlatform") && onPlatform) {
        HapticTap();
        JumpLandSound();
        onPlatform = false;
        SetTrigger(STACK_STATE);
        Engine::Transform& t = GetTransform();
        Tweens::Kill(t);
        float y = t.GetLocalPosition().y;
        // The callback may run after the surfer has been destroyed, so it captures a handle and
        // resolves it on use instead of keeping `this`. The other sequences here do the same.
        Engine::Handle<PlayerController> self = this;
        Tweens::Sequence()
            .Append(Tweens::MoveLocalY(t, y + 0.2f, 0.3f))
            .Append(Tweens::MoveLocalY(t, 0, 0.3f).SetEase(Ease::OUT_SINE))
            .AppendCallback([self] {
                // The height is set back to the baseline rather than lowered by 2.5, because
                // EnterPlatform raises it only on a climb from below, not on a landing from above.
                if (PlayerController* p = self.Get()) p->mainCamHeight = p->baseMainCamHeight;
            });
    }
}

void PlayerController::EnterRail(Engine::SceneObject& rail) {
    HapticTap();
    onRoute = true;
    if (Engine::BoxCollider* box = rail.GetComponent<Engine::BoxCollider>()) {
        // The trigger is widened to 50 so that sideways movement does not carry the surfer out of
        // it and end the ride early.
        Vector3 size = box->GetSize();
        box->SetSize(Vector3(50, size.y, size.z));
    }
    currentRail = &rail;
    railPath = rail.GetComponentInChildren<Engine::PathCurve>();
    tempRail = &rail;
    RailON();
}

// Brings the surfer to the rail's height before the balancing starts. Coming from above it slides
// straight down in 0.1 s; from below or level it first hops 0.2 up and then settles. Both ways end
// in LandOnRail. Without a path the rail object's own position gives the height.
void PlayerController::RailON() {
    if (Engine::SceneObject* g = grindEffect.Get()) g->SetActive(true);
    Engine::Transform& t = GetTransform();
    Engine::Transform* parent = t.GetParent();
    Vector3 world = t.GetPosition();
    if (Engine::PathCurve* path = railPath.Get())
        world = path->GetClosestPointOnPath(t.GetPosition());
    else if (Engine::SceneObject* r = tempRail.Get())
        world = r->GetTransform().GetPosition();
    tempPos = parent ? parent->InverseTransformPoint(world) : world;
    Tweens::Kill(t);
    PauseAmbience();
    JumpLandSound();
    float y = t.GetLocalPosition().y;
    Engine::Handle<PlayerController> self = this;
    if (tempPos.y < y) {
        Tweens::MoveLocalY(t, tempPos.y, 0.1f).SetEase(Ease::OUT_SINE).OnComplete([self] {
            if (PlayerController* p = self.Get()) p->LandOnRail();
        });
    } else {
        SetTrigger(STACK_STATE);
        Tweens::Sequence()
            .Append(Tweens::MoveLocalY(t, y + 0.2f, 0.1f))
            .Append(Tweens::MoveLocalY(t, tempPos.y, 0.1f).SetEase(Ease::OUT_SINE))
            .AppendCallback([self] {
                if (PlayerController* p = self.Get()) p->LandOnRail();
            });
    }
}

void PlayerController::LandOnRail() {
    PlayAmbience(int(SoundIDs::SFX_GRIND));
    onRoute = true;
    // A previous balance routine may still be running when the surfer changes rails. Stopping it
    // first keeps two of them from tilting the surfer at once.
    StopRoutine(railBalance);
    railBalance = StartRoutine(BalanceMode());
}

// Tips the surfer to one side in bouts until the ride ends or it tilts too far. Each bout draws a
// side, a length and a speed. The tilt works against the roll that UpdateLevel adds from the
// player's input.
Engine::Routine PlayerController::BalanceMode() {
    Engine::Input& input = Engine::Runtime::Current()->GetInput();
    isRailBalancing = true;
    while (onRoute) {
        // The one draw sets both the tilt speed and the next side. Half of it, in whole numbers,
        // is the speed in degrees per second: 75 gives 37.
        int r = Engine::Random::Range(50, 100);
        if (isRight) {
            rot = 90;
            time = Engine::Random::Range(1.5f, 2.5f);
            // The flip comes after `rot` has been chosen, so it decides the side of the next bout
            // and not of this one.
            if (r > 74) isRight = false;
        } else {
            rot = -90;
            time = Engine::Random::Range(1.5f, 2.5f);
            if (r <= 74) isRight = true;
        }
        SetTrigger("balance");
        while (time > 0) {
            if (!onRoute) {
                isRailBalancing = false;
                co_return;
            }
            time -= 0.02f;
            // The held mouse is pointer 0 and counts as the finger on the screen, so a rail can be
            // balanced on the desktop too.
            bool held = input.IsPointerHeld(0) && input.GetPointerCount() > 0;
            // The tilt grows only while nothing is held down; a held finger stops it, and the
            // player's own roll still applies.
            if (!held) {
                Engine::Transform& t = GetTransform();
                t.SetLocalRotation(Quaternion::RotateTowards(t.GetLocalRotation(),
                                                             Quaternion::Euler(0, 0, rot),
                                                             Engine::Time::DeltaTime() * float(r / 2)));
            }
            float roll = Roll360(GetTransform().GetEulerAngles().z);
            // The ride is lost between 50 and 90 degrees of roll to either side; 270 to 310 is the
            // same band on the negative side, so a roll of -60 reads as 300 and falls off.
            if ((roll > 50 && roll < 90) || (roll > 270 && roll < 310)) {
                isRailBalancing = false;
                RailOFF();
                co_return;
            }
            co_await Engine::NextFrame{};
        }
    }
    isRailBalancing = false;
}

// Ends a ride, both when the rail's trigger is left and when the balance is lost. The grind effect
// goes off and onRoute is cleared at once, so steering returns while the sequence still hops up,
// levels the roll and comes down to height 0. The rolling sound waits for the landing.
void PlayerController::RailOFF() {
    if (Engine::SceneObject* g = grindEffect.Get()) g->SetActive(false);
    SetTrigger(STACK_STATE);
    Engine::Transform& t = GetTransform();
    Tweens::Kill(t);
    onRoute = false;
    isRailBalancing = false;
    PauseAmbience();
    float y = t.GetLocalPosition().y;
    Vector3 e = t.GetLocalEulerAngles();
    Engine::Handle<PlayerController> self = this;
    Tweens::Sequence()
        .Append(Tweens::MoveLocalY(t, y + 0.2f, 0.3f))
        .Append(Tweens::RotateLocal(t, Vector3(e.x, e.y, 0), 0.2f))
        .Append(Tweens::MoveLocalY(t, 0, 0.3f).SetEase(Ease::OUT_SINE))
        .AppendCallback([self] {
            if (PlayerController* p = self.Get()) p->PlayAmbience(int(SoundIDs::SFX_ROLL));
        });
    StopRoutine(railBalance);
}

void PlayerController::EnterPlatform() {
    HapticTap();
    JumpLandSound();
    Engine::Transform& t = GetTransform();
    Tweens::Kill(t);
    onPlatform = true;
    float y = t.GetLocalPosition().y;
    // From above, a short slide down is enough. From below, the surfer hops first, and the camera
    // goes up by 2.5 once it stands on the platform.
    if (y > PLATFORM_HEIGHT) {
        Tweens::MoveLocalY(t, PLATFORM_HEIGHT, 0.1f).SetEase(Ease::OUT_SINE);
        return;
    }
    SetTrigger(STACK_STATE);
    Engine::Handle<PlayerController> self = this;
    Tweens::Sequence()
        .Append(Tweens::MoveLocalY(t, y + 0.2f, 0.1f))
        .Append(Tweens::MoveLocalY(t, PLATFORM_HEIGHT, 0.1f).SetEase(Ease::OUT_SINE))
        .AppendCallback([self] {
            if (PlayerController* p = self.Get()) p->mainCamHeight += 2.5f;
        });
}

// Throws the surfer up a ramp. The pitch to -30 degrees and the rise to 0.6 start together, and
// the fall back to 0 begins after the longer of the two.
void PlayerController::EnterRamp(Engine::SceneObject& ramp) {
    Spend(ramp);
    HapticTap();
    JumpLandSound();
    SetTrigger(STACK_STATE);
    Engine::Transform& t = GetTransform();
    Tweens::Kill(t);
    float hold = 0;
    // The pause before take-off grows with the speed: 200 gives 0.2 s.
    if (Level* l = GetLevel()) hold = l->speed / 1000.0f;
    Vector3 e = t.GetLocalEulerAngles();
    Engine::Handle<PlayerController> self = this;
    Tweens::Sequence()
        .AppendInterval(hold)
        .Append(Tweens::RotateLocal(t, Vector3(-30, e.y, e.z), 0.2f))
        .Join(Tweens::MoveLocalY(t, 0.6f, 0.6f))
        .Append(Tweens::MoveLocalY(t, 0, 0.5f).SetEase(Ease::OUT_BOUNCE))
        .AppendCallback([self] {
            if (PlayerController* p = self.Get()) {
                p->onRoute = false;
                p->PlayAmbience(int(SoundIDs::SFX_ROLL));
            }
        });
}

void PlayerController::EnterGap(Engine::SceneObject& gap) {
    Spend(gap);
    HapticTap();
    LoseSound();
    onRoute = true;
    Engine::Transform& t = GetTransform();
    Tweens::Kill(t);
    // The fall runs on the surfer's own transform. SetState below kills only the character's
    // tweens, so the surfer goes on sinking after it is dead. The Kill above has to come first, or
    // it would end this tween too.
    Tweens::MoveLocalY(t, -5, 3);
    SetTrigger("fall");
    if (Engine::Animator* a = animChar.Get()) a->SetEnabled(false);
    SetState(State::DEAD);
}

void PlayerController::EnterStuck(Engine::SceneObject& stuck) {
    Spend(stuck);
    LoseSound();
    if (Engine::Animator* a = animChar.Get()) {
        DetachToWorld(a->GetSceneObject());
        a->SetTrigger("fall");
        a->SetEnabled(false);
    }
    // DropSkate is not used here because it removes entries from `Skates`, which must not happen
    // while this loop walks over it. The freed cubes stay in the list.
    for (auto& h : Skates)
        if (Engine::SceneObject* cube = h.Get()) {
            DetachToWorld(*cube);
            FreeBody(*cube);
        }
    onRoute = true;
    SetState(State::DEAD);
}

// Hands the character over to physics: each body under `body` stops being kinematic and gets a
// constant force along `direction`. Callers disable the animator first so that it does not go on
// posing the same parts.
void PlayerController::PushBody(Vector3 direction) {
    Engine::SceneObject* b = body.Get();
    if (!b) return;
    for (Engine::Rigidbody* rb : b->GetComponentsInChildren<Engine::Rigidbody>(true)) {
        rb->SetKinematic(false);
        Engine::SceneObject& o = rb->GetSceneObject();
        Engine::ConstantForce* f = o.GetComponent<Engine::ConstantForce>();
        // An existing ConstantForce is reused, so a body does not end up with two forces adding
        // up.
        if (!f) f = o.AddComponent<Engine::ConstantForce>();
        f->force = direction * DEATH_FORCE;
        f->Apply();
    }
}

// Death by a feather obstacle. The obstacle and the character are both moved to the scene root,
// the animator is switched off, and the bodies are pushed along the course's axis: z when the
// level says so or when there is no level, otherwise x.
void PlayerController::FeatherDeath(Engine::SceneObject& obstacle) {
    SoundSystem::PlaySFX(SoundIDs::SFX_LOSE_SKATEBOARD_1);
    DetachToWorld(obstacle);
    if (Engine::Rigidbody* rb = obstacle.GetComponent<Engine::Rigidbody>()) rb->SetConstraints(0);
    if (Engine::SceneObject* c = character.Get()) {
        Tweens::Kill(c->GetTransform());
        DetachToWorld(*c);
    }
    if (Engine::Animator* a = animChar.Get()) a->SetEnabled(false);
    onRoute = true;
    bool alongZ = true;
    if (Level* l = GetLevel()) alongZ = l->isZ;
    PushBody(alongZ ? Vector3(0, 0, 1) : Vector3(1, 0, 0));
    SetState(State::DEAD);
    ReLayout();
    Spend(obstacle);
}

// Lifts the surfer to PLATFORM_HEIGHT and lets it bounce back down over 2 s. The FLYING state
// makes the camera follow the height in UpdateMainCamHeight, so it has to last until the landing.
void PlayerController::Fly() {
    state = State::FLYING;
    HapticTap();
    JumpLandSound();
    Engine::Transform& t = GetTransform();
    Tweens::Kill(t);
    float hold = 0;
    if (Level* l = GetLevel()) hold = l->speed / 1000.0f;
    Engine::Handle<PlayerController> self = this;
    Tweens::Sequence()
        .AppendInterval(hold)
        .AppendCallback([self] {
            if (PlayerController* p = self.Get()) p->SetTrigger(STACK_STATE);
        })
        .Append(Tweens::MoveLocalY(t, PLATFORM_HEIGHT, 0.75f))
        .AppendCallback([self] {
            if (PlayerController* p = self.Get()) p->SetTrigger("fly");
        })
        .Append(Tweens::MoveLocalY(t, 0, 2).SetEase(Ease::OUT_BOUNCE))
        .AppendCallback([self] {
            PlayerController* p = self.Get();
            // A death in the air does not stop this sequence, since SetState leaves the surfer's
            // own tweens alone. Without this test the landing would bring a dead surfer back to
            // SKATE.
            if (!p || p->state == State::DEAD) return;
            p->state = State::SKATE;
            if (p->Skates.empty()) {
                p->SetTrigger("fall");
                if (Engine::Animator* a = p->animChar.Get()) a->SetEnabled(false);
                p->SetState(State::DEAD);
            }
            p->SetTrigger(STACK_STATE);
            p->onRoute = false;
        });
}

void PlayerController::HitBoostPickup(Collectable* boost) {
    if (state == State::DEAD || !boost) return;
    HapticTap();
    SoundSystem::PlaySFX(SoundIDs::SFX_POWER_UP);
    if (PowerUpAnimation* anim = boost->GetComponentInChildren<PowerUpAnimation>()) anim->SetEnabled(false);
    // The pickup can be destroyed during the 0.25 s of shrinking, so the callback holds a handle
    // and not a pointer.
    Engine::Handle<Engine::SceneObject> pickup = &boost->GetSceneObject();
    Tweens::Scale(boost->GetTransform(), 0.0f, 0.25f).OnComplete([pickup] {
        if (Engine::SceneObject* o = pickup.Get()) o->SetActive(false);
    });
    isBoost = true;
    // A second boost during the first restarts the countdown. The old routine has to be stopped,
    // or it would restore the speed and clear isBoost in the middle of the new one.
    StopRoutine(PowerUpRoutine);
    PowerUpRoutine = StartRoutine(Boost());
}

Engine::Routine PlayerController::Boost() {
    if (Level* l = GetLevel()) l->speed = BOOST_SPEED;
    if (Engine::SceneObject* e = powerUpEffect.Get()) e->SetActive(true);
    int counter = BOOST_COUNTDOWN;
    if (HUDView* h = hud.Get()) h->ShowBoostTimer(BOOST_COUNTDOWN);
    // The counter is tested before it is lowered and runs through 0, so a countdown of 5 gives six
    // waits of one second.
    while (counter >= 0) {
        counter -= 1;
        co_await Engine::WaitForSeconds{1.0f};
    }
    // The speed comes from the value saved in BeginLevel, because the current one may already be
    // BOOST_SPEED when one boost follows another.
    if (Level* l = GetLevel()) l->speed = originSpeed;
    isBoost = false;
    if (Engine::SceneObject* e = powerUpEffect.Get()) e->SetActive(false);
}

void PlayerController::HitCoinPickup(Collectable* coin) {
    if (state == State::DEAD || !coin) return;
    HapticTap();
    SoundSystem::PlaySFX(SoundIDs::SFX_COIN);
    if (Level* l = GetLevel()) {
        l->OnScore(1, coin->GetTransform().GetPosition());
        l->AddCash(1);
    }
    if (PowerUpAnimation* anim = coin->GetComponentInChildren<PowerUpAnimation>()) anim->SetEnabled(false);
    Engine::Handle<Engine::SceneObject> pickup = &coin->GetSceneObject();
    Tweens::Scale(coin->GetTransform(), 0.0f, 0.25f).OnComplete([pickup] {
        if (Engine::SceneObject* o = pickup.Get()) o->SetActive(false);
    });
}

// ---- The win ----

void PlayerController::PlayWinAnim() {
    state = State::WIN;
    StartRoutine(WaitForWin());
}

// Plays the win in stages: wait for the surfer's body to slow down, start the jump animation,
// leave the course, then jump the character forward and turn the camera to it. Without a rigidbody
// the wait is skipped.
Engine::Routine PlayerController::WaitForWin() {
    PauseAmbience();
    Engine::Rigidbody* own = GetComponent<Engine::Rigidbody>();
    if (own) {
        own->SetConstraints(96);
        own->SetAngularDrag(5);
    }
    while (own && own->GetVelocity().Magnitude() > WIN_BODY_SPEED)
        co_await Engine::NextFrame{};
    HapticTap();
    SetTrigger("jump");
    co_await Engine::WaitForSeconds{0.6f};
    if (Engine::SceneObject* d = display.Get()) Tweens::MoveLocalY(d->GetTransform(), 0, 1);
    Engine::Transform& t = GetTransform();
    DetachToWorld(GetSceneObject());
    // Only the yaw is kept, so a surfer that came to rest tilted is stood upright. It was moved to
    // the scene root just before, which makes these world angles its own.
    Tweens::Rotate(t, Vector3(0, t.GetEulerAngles().y, 0), 0.5f);
    // Capsules on the animator's object and on its ancestors become triggers, so they no longer
    // block the jump with solid contacts.
    if (Engine::Animator* a = animChar.Get())
        for (Engine::Transform* n = &a->GetTransform(); n; n = n->GetParent())
            for (Engine::CapsuleCollider* c : n->GetSceneObject().GetComponents<Engine::CapsuleCollider>())
                c->SetTrigger(true);
    Engine::SceneObject* c = character.Get();
    if (!c) co_return;
    Engine::Handle<PlayerController> self = this;
    Tweens::JumpLocal(c->GetTransform(), c->GetTransform().GetLocalPosition() + Vector3(0, 0, 2), 4, 1, 0.8f)
        .OnComplete([self] {
            PlayerController* p = self.Get();
            if (!p) return;
            // The character's position is read here, after the jump, so that the camera turns to
            // where it landed and not to where it took off.
            if (Engine::SceneCamera* cam = p->MainCamera())
                if (Engine::SceneObject* ch = p->character.Get())
                    Tweens::LookAt(cam->GetTransform(), ch->GetTransform().GetPosition(), 1);
            p->SetTrigger("win");
            HapticTap();
        });
}

// ---- The pile ----

void PlayerController::StackPose() {
    Engine::Animator* a = animChar.Get();
    if (!a) return;
    // Whatever plays is cut short: the pile pose starts at once.
    if (!a->IsInState(STACK_STATE)) a->Play(STACK_STATE);
    a->SetTrigger(STACK_STATE);
}

// `fov` holds the wanted value and the tween only heads for it. Several changes in quick
// succession therefore add up correctly even though each call cuts the previous tween short.
void PlayerController::TweenCameraFov() {
    Engine::SceneCamera* cam = MainCamera();
    if (!cam) return;
    Tweens::Kill(*cam);
    Tweens::FieldOfView(*cam, fov, 0.5f);
}

// Takes one cube out of the pile for good: it goes to the scene root, becomes a solid body and
// leaves `Skates`, so the next cube up becomes front(). It needs a live cube; callers erase an
// entry whose handle no longer resolves themselves.
void PlayerController::DropSkate(Engine::SceneObject& cube, bool killTweens) {
    if (killTweens) Tweens::Kill(cube.GetTransform());
    DetachToWorld(cube);
    FreeBody(cube);
    std::erase_if(Skates, [&cube](const Engine::Handle<Engine::SceneObject>& h) { return h.Get() == &cube; });
    // A lifetime of zero or less leaves dropped cubes lying in the world.
    if (droppedSkateLifetime > 0) Engine::Runtime::Current()->Destroy(&cube, droppedSkateLifetime);
}

// Sends each cube to the height its index gives it, closing the gap left by dropped ones. The
// bottom cube is placed at once, and the others follow in i / 20 s, so cube 3 takes 0.15 s and the
// pile closes from the bottom up. Earlier tweens on the cubes are killed, or they would pull
// towards old heights. The sideways sway is left as it is.
void PlayerController::ReLayout() {
    for (size_t i = 0; i < Skates.size(); ++i) {
        Engine::SceneObject* cube = Skates[i].Get();
        if (!cube) continue;
        Tweens::Kill(cube->GetTransform());
        float y = float(i) * skateHeight;
        if (i == 0) {
            Vector3 p = cube->GetTransform().GetLocalPosition();
            cube->GetTransform().SetLocalPosition(Vector3(p.x, y, p.z));
        } else {
            Tweens::MoveLocalY(cube->GetTransform(), y, float(i) / 20.0f);
        }
    }
}

// Adds one cube for each child of the pickup, copied from SkateTemplate rather than taken from the
// pickup, which is switched off at the end. It stops early at MAX_SKATES, and an empty pile gets
// nothing.
void PlayerController::HitSkateStack(SkatePickup* pickup) {
    if (state == State::DEAD || !pickup) return;
    HapticTap();
    JumpLandSound();
    Level* l = GetLevel();
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::SceneObject* root = PileRoot.Get();
    int children = pickup->GetTransform().GetChildCount();
    for (int k = 0; k < children; ++k) {
        if (int(Skates.size()) >= MAX_SKATES || !SkateTemplate || !root || Skates.empty()) break;
        Engine::SceneObject* top = Skates.back().Get();
        tallness += skateHeight;
        Engine::SceneObject* copy = rt->Instantiate(*SkateTemplate, &root->GetTransform());
        if (!copy) break;
        if (Skate* s = copy->GetComponent<Skate>(); s && l) l->AddItem(s);
        // The new cube starts with the top cube's sway, so it does not appear beside a leaning
        // pile.
        float x = top ? top->GetTransform().GetLocalPosition().x : 0.0f;
        // The copy starts one cube below its place and rises into it. With a skateHeight of 1 and
        // a tallness going from 2 to 3, it appears at 2, level with the old top cube, and bounces
        // up to 3 while the character is moved to 3 as well.
        copy->GetTransform().SetLocalPosition(Vector3(x, tallness - skateHeight, 0));
        if (Engine::SceneObject* c = character.Get()) Tweens::Kill(c->GetTransform());
        StackPose();
        Tweens::Kill(copy->GetTransform());
        Tweens::MoveLocalY(copy->GetTransform(), tallness, PileSpeed * 0.5f).SetEase(Ease::OUT_BOUNCE);
        if (Engine::SceneObject* c = character.Get())
            Tweens::MoveLocalY(c->GetTransform(), tallness, PileSpeed / 10.0f).SetEase(Ease::IN_OUT_EXPO);
        Skates.push_back(copy);
        fov += fovChange;
    }
    TweenCameraFov();
    pickup->GetSceneObject().SetActive(false);
}

// An obstacle cube costs up to three cubes, taken from the bottom. With a skateHeight of 1, four
// cubes and a tallness of 3, the tallness goes 2, 1, 0 and one cube survives. With three cubes and
// a tallness of 2 it goes 1, 0, -1, and the third step is death.
void PlayerController::HitObstacleCube() {
    if (state == State::DEAD) return;
    HapticTap();
    LoseSound();
    // During a boost the hit is felt and heard but costs nothing.
    if (isBoost) return;
    for (int step = 0; step < 3; ++step) {
        tallness -= skateHeight;
        if (tallness < 0) {
            tallness = 0;
            if (Engine::SceneObject* c = character.Get()) Tweens::Kill(c->GetTransform());
            Engine::Transform& t = GetTransform();
            if (Engine::SceneObject* d = display.Get()) {
                Engine::Transform& dt = d->GetTransform();
                Vector3 move = t.Forward() * -2.0f + t.Up() * 2.0f;
                dt.SetLocalPosition(dt.GetLocalPosition() + dt.GetLocalRotation() * move);
            }
            if (Engine::SceneObject* c = character.Get()) DetachToWorld(*c);
            if (Engine::Animator* a = animChar.Get()) a->SetEnabled(false);
            onRoute = true;
            PushBody(t.Forward() + Vector3::Up());
            SetState(State::DEAD);
            break;
        }
        StackPose();
        if (Engine::SceneObject* c = character.Get()) {
            Tweens::Kill(c->GetTransform());
            Tweens::MoveLocalY(c->GetTransform(), tallness, PileSpeed).SetEase(Ease::OUT_BOUNCE);
        }
        // The last cube is never dropped here. The field of view narrows only when a cube goes, by
        // the same amount HitSkateStack added for it.
        if (Skates.size() > 1) {
            if (Engine::SceneObject* bottom = Skates.front().Get())
                DropSkate(*bottom, true);
            else
                Skates.erase(Skates.begin());
            fov -= fovChange;
        }
        TweenCameraFov();
    }
    ReLayout();
}

// Gives up one cube from the bottom. When only one is left it stays, and the level is told that
// the run has ended in a win. With an empty pile only the haptic and the sound remain.
void PlayerController::DetachSkate() {
    if (state == State::DEAD || state == State::WIN) return;
    HapticTap();
    LoseSound();
    if (Skates.size() >= 2) {
        if (Engine::SceneObject* bottom = Skates.front().Get())
            DropSkate(*bottom, true);
        else
            Skates.erase(Skates.begin());
        tallness = std::max(tallness - skateHeight, 0.0f);
        StackPose();
        if (Engine::SceneObject* c = character.Get()) {
            Tweens::Kill(c->GetTransform());
            float y = tallness;
            if (Engine::SceneObject* top = Skates.back().Get()) y = top->GetTransform().GetLocalPosition().y;
            Tweens::MoveLocalY(c->GetTransform(), y, PileSpeed / 10.0f);
        }
    } else if (Skates.size() == 1) {
        if (Engine::SceneObject* c = character.Get()) {
            Tweens::Kill(c->GetTransform());
            Tweens::MoveLocalY(c->GetTransform(), tallness, PileSpeed / 5.0f).SetEase(Ease::OUT_BOUNCE);
        }
        if (Level* l = GetLevel()) l->SetWinEnd(true);
    }
    ReLayout();
}

// Counts from the bottom, starting at 0. Null and a cube that has already left the pile both give
// -1.
int PlayerController::GetSkateIndex(const Skate* skate) const {
    if (!skate) return -1;
    for (size_t i = 0; i < Skates.size(); ++i)
        if (Skates[i].Get() == &skate->GetSceneObject()) return int(i);
    return -1;
}

bool PlayerController::DetachSkate(Skate* skate, bool isEnd) {
    HapticTap();
    LoseSound();
    int n = GetSkateIndex(skate);
    bool result = false;
    // Drops the cubes below the given one, which becomes the new bottom: for index 2, cubes 0 and
    // 1 go and the result is true. For the bottom cube, or an index of -1, the loop does not run
    // and the result is false.
    for (int i = 0; i < n; ++i) {
        if (Skates.size() > 1) {
            if (Engine::SceneObject* bottom = Skates.front().Get())
                DropSkate(*bottom, false);
            else
                Skates.erase(Skates.begin());
            tallness = std::max(tallness - skateHeight, 0.0f);
            result = true;
        } else {
            if (isEnd) {
                if (Level* l = GetLevel()) l->SetWinEnd(true);
            } else {
                SetState(State::DEAD);
            }
            break;
        }
    }
    StackPose();
    if (Engine::SceneObject* c = character.Get()) {
        Tweens::Kill(c->GetTransform());
        Tweens::MoveLocalY(c->GetTransform(), tallness, PileSpeed / 2.5f).SetEase(Ease::OUT_BOUNCE);
    }
    ReLayout();
    return result;
}

// Straightens the surfer and the pile at once. Each cube's tweens are killed first so that none
// moves it again afterwards; x goes to 0 while the heights stay as they are.
void PlayerController::ResetSkatesPosition() {
    GetTransform().SetLocalRotation(Quaternion::Identity());
    for (auto& h : Skates)
        if (Engine::SceneObject* cube = h.Get()) {
            Engine::Transform& t = cube->GetTransform();
            Tweens::Kill(t);
            t.SetLocalRotation(Quaternion::Identity());
            Vector3 p = t.GetLocalPosition();
            t.SetLocalPosition(Vector3(0, p.y, p.z));
        }
    if (!Skates.empty())
        if (Engine::SceneObject* top = Skates.back().Get())
            if (Engine::SceneObject* d = display.Get()) {
                Vector3 dp = d->GetTransform().GetLocalPosition();
                dp.x = top->GetTransform().GetLocalPosition().x;
                d->GetTransform().SetLocalPosition(dp);
            }
}

// Fills the pile up to `count` cubes, capped at MAX_SKATES, without tweens. Cubes already present
// count towards the total, and none are removed when there are more. Each new cube is placed at
// its index times skateHeight, so SkateCount() has to be read before the push_back. The character
// is set to `tallness` even if no cube was added.
void PlayerController::BuildPile(int count) {
    Engine::SceneObject* root = PileRoot.Get();
    Engine::Runtime* rt = Engine::Runtime::Current();
    while (SkateCount() < count && SkateCount() < MAX_SKATES && root && SkateTemplate) {
        Engine::SceneObject* copy = rt->Instantiate(*SkateTemplate, &root->GetTransform());
        if (!copy) break;
        copy->GetTransform().SetLocalPosition(Vector3(0, float(SkateCount()) * skateHeight, 0));
        Skates.push_back(copy);
        tallness += skateHeight;
    }
    if (Engine::SceneObject* c = character.Get()) {
        Vector3 p = c->GetTransform().GetLocalPosition();
        c->GetTransform().SetLocalPosition(Vector3(p.x, tallness, p.z));
    }
}

void PlayerController::UpdateSkates() {
    for (auto& h : Skates)
        if (Engine::SceneObject* cube = h.Get())
            if (Skate* s = cube->GetComponent<Skate>()) s->UpdateSkate();
}

void PlayerController::PreviewSkates(const Heel::ShopItemData& data) {
    for (auto& h : Skates)
        if (Engine::SceneObject* cube = h.Get())
            if (Skate* s = cube->GetComponent<Skate>()) s->PreviewSkate(data);
}

// Renaming a member does not change its string here, so whatever refers to it by name keeps using
// the old one until the string is edited as well.
void PlayerController::Bind(Engine::ClassBuilder<PlayerController>& b) {
    b.Base<LevelItem>();
    b.Field("display", &PlayerController::display).Field("character", &PlayerController::character);
    b.Field("animChar", &PlayerController::animChar).Field("body", &PlayerController::body);
    b.Field("outfitModel", &PlayerController::outfitModel).Field("outfitMat", &PlayerController::outfitMat);
    b.Field("grindEffect", &PlayerController::grindEffect)
        .Field("powerUpEffect", &PlayerController::powerUpEffect);
    b.Field("mainCamera", &PlayerController::mainCamera).Field("Skates", &PlayerController::Skates);
    b.Field("SkateTemplate", &PlayerController::SkateTemplate).Field("PileRoot", &PlayerController::PileRoot);
    b.Field("skateHeight", &PlayerController::skateHeight).Field("PileSpeed", &PlayerController::PileSpeed);
    b.Field("fovChange", &PlayerController::fovChange)
        .Field("droppedSkateLifetime", &PlayerController::droppedSkateLifetime);
    b.Field("MaxSideValue", &PlayerController::MaxSideValue)
        .Field("smoothTime", &PlayerController::smoothTime);
    b.Field("bounceObstacleLayer", &PlayerController::bounceObstacleLayer)
        .Field("tallness", &PlayerController::tallness);
    b.Method("Dead", &PlayerController::Dead).Method("Fly", &PlayerController::Fly);
    b.Method("UpdateOutfit", &PlayerController::UpdateOutfit)
        .Method("UpdateSkates", &PlayerController::UpdateSkates);
}

} // namespace Surf
