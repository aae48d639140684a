#include "engine/tween/Tweens.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneCamera.h"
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
        Quaternion delta = Quaternion::Euler(by * k) * Quaternion::Inverse(Quaternion::Euler(by * applied));
        applied = k;
        transform->SetLocalRotation((transform->GetLocalRotation() * delta).Normalized());
    }

private:
    float applied = 0;
};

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
        float f = t >= 1 ? 0 : hop - std::floor(hop);
        p.y += height * 4 * f * (1 - f);
        transform->SetLocalPosition(p);
    }

private:
    Vector3 start;
};

class CallTween : public Tween {
public:
    std::function<void()> fn;

protected:
    void Render(float localTime, int loop) override {
        if (localTime < duration || firedLoop == loop) return;
        firedLoop = loop;
        if (fn) fn();
    }

private:
    int firedLoop = -1;
};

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
    auto t = std::make_shared<PropertyTween<T>>();
    t->get = std::move(get);
    t->set = std::move(set);
    t->end = end;
    t->SetChannels(channel);
    return Register(std::move(t), duration, target);
}

TweenHandle LocalAxis(Transform& tr, int axis, float end, float duration) {
    Transform* p = &tr;
    return Property<float>([p, axis] { return p->GetLocalPosition()[axis]; },
                           [p, axis](const float& v) {
                               Vector3 pos = p->GetLocalPosition();
                               pos[axis] = v;
                               p->SetLocalPosition(pos);
                           },
                           end, duration, &tr.GetSceneObject(), TweenChannel::POSITION_X << axis);
}

} // namespace

TweenHandle MoveLocal(Transform& tr, Vector3 end, float duration) {
    Transform* p = &tr;
    return Property<Vector3>([p] { return p->GetLocalPosition(); },
                             [p](const Vector3& v) { p->SetLocalPosition(v); }, end, duration,
                             &tr.GetSceneObject(), TweenChannel::POSITION);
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
    Transform* p = &tr;
    return Property<Vector3>([p] { return p->GetPosition(); }, [p](const Vector3& v) { p->SetPosition(v); },
                             end, duration, &tr.GetSceneObject(), TweenChannel::POSITION);
}

TweenHandle JumpLocal(Transform& tr, Vector3 end, float height, int jumps, float duration) {
    auto t = std::make_shared<JumpTween>();
    t->transform = &tr;
    t->end = end;
    t->height = height;
    t->jumps = std::max(1, jumps);
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle RotateLocal(Transform& tr, Vector3 euler, float duration) {
    Transform* p = &tr;
    return Property<Quaternion>(
        [p] { return p->GetLocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); },
        Quaternion::Euler(euler), duration, &tr.GetSceneObject(), TweenChannel::ROTATION);
}

TweenHandle Rotate(Transform& tr, Vector3 euler, float duration) {
    Transform* p = &tr;
    return Property<Quaternion>([p] { return p->GetRotation(); },
                                [p](const Quaternion& q) { p->SetRotation(q); }, Quaternion::Euler(euler),
                                duration, &tr.GetSceneObject(), TweenChannel::ROTATION);
}

TweenHandle RotateLocalBy(Transform& tr, Vector3 by, float duration) {
    auto t = std::make_shared<RotateByTween>();
    t->transform = &tr;
    t->by = by;
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle LookAt(Transform& tr, Vector3 point, float duration, Vector3 up) {
    Transform* p = &tr;
    auto t = std::make_shared<PropertyTween<Quaternion>>();
    t->get = [p] { return p->GetRotation(); };
    t->set = [p](const Quaternion& q) { p->SetRotation(q); };
    t->resolveEnd = [p, point, up](const Quaternion& start) {
        Vector3 d = point - p->GetPosition();
        return d.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up) : start;
    };
    t->SetChannels(TweenChannel::ROTATION);
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle Scale(Transform& tr, Vector3 end, float duration) {
    Transform* p = &tr;
    return Property<Vector3>([p] { return p->GetLocalScale(); },
                             [p](const Vector3& v) { p->SetLocalScale(v); }, end, duration,
                             &tr.GetSceneObject(), TweenChannel::SCALE);
}
TweenHandle Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3(end, end, end), duration);
}

TweenHandle PunchScale(Transform& tr, Vector3 punch, float duration, int vibrato) {
    Transform* p = &tr;
    auto t = std::make_shared<PropertyTween<Vector3>>();
    t->get = [p] { return p->GetLocalScale(); };
    t->set = [p](const Vector3& v) { p->SetLocalScale(v); };
    t->end = punch;
    float swings = float(std::max(1, vibrato));
    t->curve = [swings](const Vector3& start, const Vector3& amount, float k) {
        return start + amount * (std::sin(k * swings * Mathf::PI) * (1 - k));
    };
    t->ease = Ease::LINEAR;
    t->SetChannels(TweenChannel::SCALE);
    return Register(std::move(t), duration, &tr.GetSceneObject());
}

TweenHandle FieldOfView(SceneCamera& camera, float end, float duration) {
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

TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
               const Object* owner, uint32_t channel) {
    return Property<float>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, end, duration, owner, channel);
}
TweenHandle To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
               const Object* owner, uint32_t channel) {
    return Property<Vector3>(
        std::move(get), [set = std::move(set)](const Vector3& v) { set(v); }, end, duration, owner, channel);
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
               const Object* owner, uint32_t channel) {
    return Property<Color>(
        std::move(get), [set = std::move(set)](const Color& v) { set(v); }, end, duration, owner, channel);
}

TweenHandle DelayedCall(float delay, std::function<void()> fn, const Object* owner) {
    auto t = std::make_shared<CallTween>();
    t->fn = std::move(fn);
    return Register(std::move(t), delay, owner);
}

SequenceHandle Sequence() {
    TweenSystem* system = TweenSystem::Get();
    if (!system) return {};
    auto s = std::make_shared<Engine::Sequence>();
    system->Add(s);
    return SequenceHandle(s);
}

int Kill(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Get();
    return system ? system->Kill(target, complete) : 0;
}
int Kill(Transform& t, bool complete) {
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
