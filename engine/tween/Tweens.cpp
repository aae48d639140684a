/*
 * Builds tweens from the caller's arguments and hands them to the current runtime's TweenSystem.
 * Apart from Sequence, the factories allocate a pooled tween, fill in its end values and pass it
 * to Register, which sets duration and target. Start values are read when the tween begins on a
 * later update, so the returned handle can still change ease, delay and loops first. Without a
 * runtime, the factories return empty handles and the queries report 0 or false.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneCamera.h"
#include "engine/tween/TweenKinds.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenSystem.h"

#include <cmath>

namespace Engine::Tweens {

namespace {

// Turns by a share of `by` each frame, so several of these (and absolute rotations) combine.
class RotateByTween : public Tween {
public:
    Transform* transform = nullptr;
    Vector3 by;

protected:
    void Render(float localTime, int loop) override {
        float k = Easing::Evaluate(ease, YoyoFraction(localTime, loop));
        // Takes back the share turned so far and applies the new one, so only the difference
        // reaches the transform. With by = (0, 90, 0), applied 0.25 and k 0.5 that is 45 - 22.5 =
        // 22.5 degrees about y. When k falls, in a yoyo pass or on a restart, the difference turns
        // back.
        Quaternion delta = Quaternion::Euler(by * k) * Quaternion::Inverse(Quaternion::Euler(by * applied));
        applied = k;
        // Works on the rotation as it is now, which keeps what other tweens wrote; normalizing
        // stops rounding errors from piling up over many frames.
        transform->SetLocalRotation((transform->GetLocalRotation() * delta).Normalized());
    }

private:
    // Eased progress already contained in the transform's rotation. It carries over from pass to
    // pass, because the next delta is measured from it.
    float applied = 0;
};

// Moves the local position to `end` while adding equal parabolic hops on y. The ease shapes the
// travel only; the hops follow the uneased fraction, so they are evenly spaced in time.
class JumpTween : public Tween {
public:
    Transform* transform = nullptr;
    Vector3 end;
    float height = 1;
    int jumps = 1;

protected:
    void Begin() override { start = transform->GetLocalPosition(); }
    void Render(float localTime, int loop) override {
        float t = YoyoFraction(localTime, loop);
        float k = Easing::Evaluate(ease, t);
        Vector3 p = TweenLerp(start, end, k);
        float hop = t * float(jumps);
        // Progress within the current hop, 0 to 1. With 2 jumps, t = 0.25 gives hop = 0.5 and f =
        // 0.5, the top of the first hop.
        float f = t >= 1 ? 0 : hop - std::floor(hop);
        // 4 * f * (1 - f) is 0 at both ends of a hop and 1 in the middle, so `height` is the peak
        // above the straight path.
        p.y += height * 4 * f * (1 - f);
        transform->SetLocalPosition(p);
    }

private:
    Vector3 start;
};

// Calls a function once per pass, when the pass reaches its full duration. A duration of 0 fires
// on the first step.
class CallTween : public Tween {
public:
    std::function<void()> fn;

protected:
    void Render(float localTime, int loop) override {
        // The end of a pass can be rendered more than once, so the pass that already fired is
        // remembered.
        if (localTime < duration || firedLoop == loop) return;
        firedLoop = loop;
        if (fn) fn();
    }

private:
    int firedLoop = -1;
};

// Final step of the leaf factories. A negative duration becomes 0, which completes on the first
// step. The target matters for lifetime: the tweens keep plain pointers to transforms and cameras,
// and stepping stops before using them once the target is gone.
TweenHandle Register(std::shared_ptr<Tween> t, float duration, const Object* target) {
    TweenSystem* system = TweenSystem::Get();
    if (!system) return {};
    t->duration = std::max(0.0f, duration);
    t->SetTarget(target);
    return system->Add(std::move(t));
}

template <class T>
TweenHandle Property(std::function<T()> get, std::function<void(const T&)> set, T end, float duration,
                     const Object* target, uint32_t channel) {
    auto t = MakePooledTween<PropertyTween<T>>();
    t->get = std::move(get);
    t->set = std::move(set);
    t->end = end;
    t->SetChannels(channel);
    return Register(std::move(t), duration, target);
}

// Unlike Property, makes a ValueTween, whose kind lets the system step it without virtual calls.
// Its constructor takes arguments, so MakePooledTween does not fit here.
template <class T>
TweenHandle Value(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                  const Object* owner, uint32_t channel) {
    auto t = std::allocate_shared<ValueTween<T>>(TweenAllocator<ValueTween<T>>(), std::move(get),
                                                 std::move(set), end);
    t->SetChannels(channel);
    return Register(std::move(t), duration, owner);
}

using Property3 = TransformTween::Property;

std::shared_ptr<TransformTween> MakeTransformTween(Transform& tr, Property3 property, uint32_t channel) {
    return std::allocate_shared<TransformTween>(TweenAllocator<TransformTween>(), tr, property, channel);
}

TweenHandle TransformTo(Transform& tr, Property3 property, uint32_t channel, Quaternion end, float duration) {
    auto t = MakeTransformTween(tr, property, channel);
    t->end = end;
    return Register(std::move(t), duration, &tr.GetSceneObject());
}
// Packs the vector into x, y and z of the quaternion that TransformTween uses for all its ends; w
// is unused.
TweenHandle TransformTo(Transform& tr, Property3 property, uint32_t channel, Vector3 end, float duration) {
    return TransformTo(tr, property, channel, Quaternion(end.x, end.y, end.z, 0), duration);
}

// `axis` must be 0, 1 or 2, as both the property and the channel bit are offset by it: 2 gives
// LOCAL_Z and POSITION_Z. Tweens on different axes share no bit, so they run side by side.
TweenHandle LocalAxis(Transform& tr, int axis, float end, float duration) {
    return TransformTo(tr, Property3(int32_t(Property3::LOCAL_X) + axis), TweenChannel::POSITION_X << axis,
                       Quaternion(end, 0, 0, 0), duration);
}

} // namespace

TweenHandle MoveLocal(Transform& tr, Vector3 end, float duration) {
    return TransformTo(tr, Property3::LOCAL_POSITION, TweenChannel::POSITION, end, duration);
}
TweenHandle MoveLocalX(Transform& t, float end, float duration) {
    return LocalAxis(t, 0, end, duration);
}
TweenHandle MoveLocalY(Transform& t, float end, float duration) {
    return LocalAxis(t, 1, end, duration);
}
TweenHandle MoveLocalZ(Transform& t, float end, float duration) {
    return LocalAxis(t, 2, end, duration);
}

TweenHandle Move(Transform& tr, Vector3 end, float duration) {
    return TransformTo(tr, Property3::POSITION, TweenChannel::POSITION, end, duration);
}

TweenHandle JumpLocal(Transform& tr, Vector3 end, float height, int jumps, float duration) {
    auto t = MakePooledTween<JumpTween>();
    t->transform = &tr;
    t->end = end;
    t->height = height;
    t->jumps = std::max(1, jumps);
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

// Only the final orientation is kept, so 360 degrees ends the same as 0. RotateLocalBy scales the
// angles themselves and can make full turns.
TweenHandle RotateLocal(Transform& tr, Vector3 euler, float duration) {
    return TransformTo(tr, Property3::LOCAL_ROTATION, TweenChannel::ROTATION, Quaternion::Euler(euler),
                       duration);
}

TweenHandle Rotate(Transform& tr, Vector3 euler, float duration) {
    return TransformTo(tr, Property3::ROTATION, TweenChannel::ROTATION, Quaternion::Euler(euler), duration);
}

TweenHandle RotateLocalBy(Transform& tr, Vector3 by, float duration) {
    auto t = MakePooledTween<RotateByTween>();
    t->transform = &tr;
    t->by = by;
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle LookAt(Transform& tr, Vector3 point, float duration, Vector3 up) {
    auto t = MakeTransformTween(tr, Property3::LOOK_AT, TweenChannel::ROTATION);
    t->point = point; // the end is worked out when it begins
    t->up = up;
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle Scale(Transform& tr, Vector3 end, float duration) {
    return TransformTo(tr, Property3::LOCAL_SCALE, TweenChannel::SCALE, end, duration);
}
TweenHandle Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3(end, end, end), duration);
}

TweenHandle PunchScale(Transform& tr, Vector3 punch, float duration, int vibrato) {
    auto t = MakeTransformTween(tr, Property3::PUNCH_SCALE, TweenChannel::SCALE);
    t->end = Quaternion(punch.x, punch.y, punch.z, 0);
    t->swings = float(std::max(1, vibrato));
    // The punch curve already rises and fades by itself, sin(k * swings * pi) * (1 - k). With
    // vibrato 2, k = 0.25 adds 0.75 of the punch, and k = 1 adds nothing.
    t->ease = Ease::LINEAR;
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle FieldOfView(SceneCamera& camera, float end, float duration) {
    // The lambdas outlive this call, so they capture a pointer; the camera is also the target,
    // which ends the tween when it is destroyed.
    SceneCamera* c = &camera;
    return Property<float>([c] { return c->fieldOfView; }, [c](const float& v) { c->fieldOfView = v; }, end,
                           duration, &camera, TweenChannel::FIELD_OF_VIEW);
}

TweenHandle OrthographicSize(SceneCamera& camera, float end, float duration) {
    SceneCamera* c = &camera;
    return Property<float>([c] { return c->orthographicSize; },
                           [c](const float& v) { c->orthographicSize = v; }, end, duration, &camera,
                           TweenChannel::ORTHOGRAPHIC_SIZE);
}

// `channel` takes effect only together with a target, since Claim skips tweens that have none.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
               const Object* owner, uint32_t channel) {
    return Value<float>(std::move(get), std::move(set), end, duration, owner, channel);
}
TweenHandle To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
               const Object* owner, uint32_t channel) {
    return Value<Vector3>(std::move(get), std::move(set), end, duration, owner, channel);
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
               const Object* owner, uint32_t channel) {
    return Value<Color>(std::move(get), std::move(set), end, duration, owner, channel);
}

TweenHandle DelayedCall(float delay, std::function<void()> fn, const Object* owner) {
    auto t = MakePooledTween<CallTween>();
    t->fn = std::move(fn);
    // The delay is passed as the duration, so completing the tween early still calls `fn`, while a
    // plain kill drops it.
    return Register(std::move(t), delay, owner);
}

SequenceHandle Sequence() {
    TweenSystem* system = TweenSystem::Get();
    if (!system) return {};
    // Qualified because this function hides the class name inside the namespace.
    auto s = MakePooledTween<Engine::Sequence>();
    // The system holds the owning pointer and the handle only a weak one. Fill the sequence before
    // the next update: while empty its length is 0, and it would finish on its first step.
    system->Add(s);
    return SequenceHandle(s);
}

int Kill(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Get();
    return system ? system->Kill(target, complete) : 0;
}
int Kill(Transform& t, bool complete) {
    // Transform tweens are registered under their scene object, so that is the id to look for.
    return Kill(t.GetSceneObject(), complete);
}
int KillAll(bool complete) {
    TweenSystem* system = TweenSystem::Get();
    return system ? system->KillAll(complete) : 0;
}
bool IsTweening(const Object& target) {
    TweenSystem* system = TweenSystem::Get();
    return system && system->IsTweening(target);
}

} // namespace Engine::Tweens
