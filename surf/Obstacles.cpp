/*
 * Turns physics contacts on the course into calls on the surfer or the level: cubes lost, flight,
 * a win or a loss. Handlers that care about the surfer identify it through FindSurfer, and
 * one-shot ones then set a flag, so several colliders of one surfer count once. The big wall works
 * in two stages, because its trigger handler only queues touching cubes of the pile and the next
 * fixed or frame update resolves them together. The swaying movement at the end needs no contact
 * and runs from the clock.
 */
#include "surf/Obstacles.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "surf/Pickups.h"
#include "surf/PlayerController.h"

#include <cmath>

namespace Surf {

using Engine::Vector3;

namespace {
Engine::SceneObject& RootOf(Engine::SceneObject& o) {
    Engine::SceneObject* r = &o;
    while (r->GetParent())
        r = r->GetParent();
    return *r;
}
// Falls back to the obstacle's own object when the part is unset or gone. The result is null when
// no body is found, so callers check it before pushing.
Engine::Rigidbody* BodyOf(Engine::SceneObject& self, const Engine::Handle<Engine::SceneObject>& part) {
    Engine::SceneObject* o = part.Get() ? part.Get() : &self;
    return o->GetComponentInChildren<Engine::Rigidbody>(true);
}
} // namespace

void Obstacle::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
}

// ---- Obstacle cube ----

void CubeObstacle::KnockAway() {
    // The cube steps forward along its own axis before its body turns dynamic and takes the
    // impulse. With the default hitForce that is 40000 forward and 20000 up. OnCollide then sets
    // isHit, which stops the trigger and collision handlers from starting a second knock during
    // the two seconds before Delete.
    Engine::Transform& t = GetTransform();
    t.SetPosition(t.GetPosition() + t.Forward());
    if (Engine::Rigidbody* rb = BodyOf(GetSceneObject(), knockBody)) {
        rb->SetKinematic(false);
        rb->AddForce((t.Forward() + t.Up() * 0.5f) * hitForce, Engine::ForceMode::IMPULSE);
    }
    Invoke("Delete", KNOCK_DELETE_DELAY, [this] { Delete(); });
    OnCollide();
}

void CubeObstacle::OnTriggerEnter(Engine::Collider& other) {
    if (isHit) return;
    PlayerController* surfer = FindSurfer(other);
    if (!surfer) return;
    // Boost is tested first, so any collider of a boosted surfer knocks the cube away. Without
    // boost only a dead collider counts; other parts leave isHit false, and a dead collider
    // entering later still registers.
    if (surfer->isBoost) {
        KnockAway();
    } else if (IsDeadCollider(other)) {
        surfer->HitObstacleCube();
        OnCollide();
    }
}

// Solid contact matters only under boost; the penalty for an unboosted surfer comes from the
// trigger handler alone.
void CubeObstacle::OnCollisionEnter(const Engine::Collision& collision) {
    if (isHit || !collision.collider) return;
    if (PlayerController* surfer = FindSurfer(*collision.collider); surfer && surfer->isBoost) KnockAway();
}

void CubeObstacle::Bind(Engine::ClassBuilder<CubeObstacle>& b) {
    b.Base<Obstacle>()
        .Field("hitForce", &CubeObstacle::hitForce)
        .Field("knockBody", &CubeObstacle::knockBody);
}

// ---- Big obstacle ----

void BigObstacle::OnTriggerEnter(Engine::Collider& other) {
    Level* l = GetLevel();
    if (Skate* cube = FindSkate(other)) {
        // Under boost the cubes are ignored here, leaving the knock to a collider that belongs to
        // the surfer but to no cube.
        if (l && l->IsBoost()) return;
        // Several cubes of the pile entering in one step are resolved together once the step is over.
        if (IsDeadCollider(other) && l && l->player.Get() && l->player->GetSkateIndex(cube) >= 0) {
            // A touch during the settle time is dropped, yet the handler still returns, so it is
            // not taken for a hit on the surfer further down.
            if (Engine::Time::GetTime() >= settleUntil) entered.push_back(cube);
            return;
        }
    }
    PlayerController* surfer = FindSurfer(other);
    if (!surfer) return;
    if (surfer->isBoost) {
        if (Engine::Rigidbody* rb = BodyOf(GetSceneObject(), knockBody)) {
            rb->SetKinematic(false);
            rb->AddForce((surfer->GetTransform().Forward() + GetTransform().Up() * 0.5f) * KNOCK_FORCE,
                         Engine::ForceMode::IMPULSE);
        }
        Invoke("Delete", 2.0f, [this] { Delete(); });
        OnCollide();
    } else if (IsDeadCollider(other)) {
        surfer->HitObstacleCube();
        OnCollide();
    }
}

// Picks the queued cube with the highest pile index: touches at 1, 3 and 2 give one DetachSkate
// call for cube 3. Starting from -1 skips cubes that have left the pile since they were queued,
// and handles to destroyed cubes read as null. The queue is emptied even when no cube qualifies,
// so old touches do not leak into a later step.
void BigObstacle::Resolve() {
    if (entered.empty()) return;
    Level* l = GetLevel();
    PlayerController* surfer = l ? l->player.Get() : nullptr;
    Skate* top = nullptr;
    int topIndex = -1;
    for (auto& h : entered)
        if (Skate* s = h.Get(); s && surfer)
            if (int i = surfer->GetSkateIndex(s); i > topIndex) {
                topIndex = i;
                top = s;
            }
    entered.clear();
    if (!top || !surfer) return;
    // Set before detaching, so it applies whichever way DetachSkate turns out. A resolve at 10.0 s
    // ignores touches until 10.15 s.
    settleUntil = Engine::Time::GetTime() + SETTLE_SECONDS;
    // The top cube that touched decides: the cubes below it stay behind; the bottom cube alone costs height.
    if (l->DetachSkate(top, false)) return;
    // Boost is checked again because it may have begun after the touch was queued.
    if (surfer->isBoost) return;
    surfer->HitObstacleCube();
    OnCollide();
}

// Both updates call Resolve; whichever runs first empties the queue and the other finds nothing to
// do.
void BigObstacle::FixedUpdateLevel(float) {
    Resolve();
}
void BigObstacle::UpdateLevel(float) {
    Resolve();
}

void BigObstacle::Bind(Engine::ClassBuilder<BigObstacle>& b) {
    b.Base<Obstacle>().Field("knockBody", &BigObstacle::knockBody);
}

// ---- Podium step ----

void PodiumObstacle::OnTriggerEnter(Engine::Collider& other) {
    if (isHit) return;
    PlayerController* surfer = FindSurfer(other);
    if (!surfer) return;
    // Set before DetachSkate so that another collider entering meanwhile cannot take a second
    // cube. OnCollide sets it too, but does not test it, so calling that directly raises the
    // podium count each time.
    isHit = true;
    surfer->DetachSkate();
    OnCollide();
}

void PodiumObstacle::OnCollide() {
    isHit = true;
    if (Level* l = GetLevel()) l->IncreasePodiumTriggerCount();
    UEvent.Invoke();
}

void PodiumObstacle::Bind(Engine::ClassBuilder<PodiumObstacle>& b) {
    b.Base<Obstacle>().Field("UEvent", &PodiumObstacle::UEvent);
}

// ---- Triggers ----

void WinZoneTrigger::OnTriggerEnter(Engine::Collider& other) {
    // Here isActive means already won: it starts false and blocks later entries once true.
    if (isActive || !FindSurfer(other)) return;
    Engine::Log::Info("Win");
    isActive = true;
    if (Level* l = GetLevel()) l->SetWinEnd(true);
}

void FlyTrigger::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
}

void FlyTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive) return;
    PlayerController* surfer = FindSurfer(other);
    if (!surfer) return;
    isActive = false;
    surfer->Fly();
}

void MultiplierNumberTrigger::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
}

void MultiplierNumberTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive || !FindSurfer(other)) return;
    isActive = false;
    // The effect is parented to the topmost ancestor instead of this marker, which deletes itself
    // a tenth of a second later.
    if (hitFX)
        Engine::Runtime::Current()->Instantiate(*hitFX, GetTransform().GetPosition() + Vector3::Up() * 1.2f,
                                                Engine::Quaternion::Identity(),
                                                &RootOf(GetSceneObject()).GetTransform());
    Invoke("Delete", 0.1f, [this] { Delete(); });
}

// The object's tag selects the behaviour, and with any other tag isPopUp stays false and nothing
// moves. A phone's effects wait 0.5 s, matching the rise of its parts.
void ObstacleController::OnTriggerEnter(Engine::Collider& other) {
    if (isPopUp || !FindSurfer(other)) return;
    Engine::SceneObject& self = GetSceneObject();
    if (self.CompareTag("Phone")) {
        isPopUp = true;
        for (auto* p : {phone1.Get(), phone2.Get()})
            if (p) Engine::Tweens::MoveLocalY(p->GetTransform(), 4.5f, 0.5f);
        Invoke("Effects", 0.5f, [this] {
            for (auto* e : {effect1.Get(), effect2.Get()})
                if (e) e->SetActive(true);
        });
    } else if (self.CompareTag("Duck")) {
        isPopUp = true;
        if (GetTransform().GetChildCount() > 0)
            if (auto* move =
                    GetTransform().GetChild(0)->GetSceneObject().GetComponent<TrignometricMovement>())
                move->SetEnabled(true);
        Invoke("Hop", 0.1f,
               [this] { Engine::Tweens::MoveLocalY(GetTransform(), Engine::Random::Range(1.0f, 2.0f), 1); });
    }
}

void ObstacleController::Bind(Engine::ClassBuilder<ObstacleController>& b) {
    b.Base<LevelItem>()
        .Field("phone1", &ObstacleController::phone1)
        .Field("phone2", &ObstacleController::phone2);
    b.Field("effect1", &ObstacleController::effect1).Field("effect2", &ObstacleController::effect2);
}

void DetectBodyHit::OnTriggerEnter(Engine::Collider& other) {
    PlayerController* surfer = FindSurfer(other);
    // Only a collider tagged Stuck counts, and onRoute doubles as the guard: it is set below
    // before SetLose, so a further touch cannot lose the level twice.
    if (!surfer || !other.GetSceneObject().CompareTag("Stuck") || surfer->onRoute) return;
    Engine::Log::Info("Hit");
    GetTransform().SetParent(nullptr, true);
    if (Engine::Animator* a = surfer->animChar.Get()) {
        a->GetTransform().SetParent(nullptr, true);
        a->SetTrigger("fall");
        a->SetEnabled(false);
    }
    surfer->onRoute = true;
    SetLose();
}

void Destroyer::OnTriggerEnter(Engine::Collider& other) {
    other.GetSceneObject().SetActive(false);
}

void SceneEventTrigger::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
}

void SceneEventTrigger::OnTriggerEnter(Engine::Collider&) {
    // There is no surfer check and isActive is not cleared, so each collider that enters fires the
    // list again.
    if (isActive) UEvents.Invoke();
}

void DestroyPlatform::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetSceneObject().CompareTag("Platform"))
        Engine::Runtime::Current()->Destroy(&other.GetSceneObject());
}

// ---- Moving obstacles ----

void TrignometricMovement::OnStart() {
    StartPosition = GetTransform().GetLocalPosition();
    // Random mode replaces the x settings and ties speed to width. A Distance.x of -9 gives a
    // frequency of -0.6, and the two signs cancel to 9 * sin(0.6t), so a wider sway is also faster
    // and 0 stands still.
    if (isRandom) {
        Distance.x = float(Engine::Random::Range(-15, 15));
        MovementFrequency.x = Distance.x / 15.0f;
    }
}

void TrignometricMovement::Update() {
    float t = Engine::Time::TimeSinceLevelLoad();
    FinalPosition = StartPosition + Vector3(std::sin(t * MovementFrequency.x) * Distance.x,
                                            std::sin(t * MovementFrequency.y) * Distance.y,
                                            std::sin(t * MovementFrequency.z) * Distance.z);
    Vector3 p = GetTransform().GetLocalPosition();
    // Only x follows the sine; y and z are read back from the transform, which keeps changes made
    // by others. The z step is per frame, not per second: 0.5 at 60 frames a second makes 30
    // units.
    GetTransform().SetLocalPosition(Vector3(FinalPosition.x, p.y, p.z + advancePerFrame));
}

void TrignometricMovement::Bind(Engine::ClassBuilder<TrignometricMovement>& b) {
    b.Field("Distance", &TrignometricMovement::Distance)
        .Field("MovementFrequency", &TrignometricMovement::MovementFrequency);
    b.Field("isRandom", &TrignometricMovement::isRandom)
        .Field("advancePerFrame", &TrignometricMovement::advancePerFrame);
}

} // namespace Surf
