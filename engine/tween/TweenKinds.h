// The tween kinds the tween calls make most: transform channels written directly and values through a
// getter and setter. Final, so the system steps them without virtual calls; made by Tweens.cpp and
// stepped by the TweenSystem only.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

#include <cmath>
#include <functional>

namespace Engine {

// One transform channel from a start read at begin to an end.
class TransformTween final : public Tween {
public:
    enum class Property : int32_t {
        LOCAL_POSITION = 0,
        POSITION = 1,
        LOCAL_X = 2, // LOCAL_X + axis
        LOCAL_Y = 3,
        LOCAL_Z = 4,
        LOCAL_ROTATION = 5,
        ROTATION = 6,
        LOOK_AT = 7, // world rotation turning to face `point`
        LOCAL_SCALE = 8,
        PUNCH_SCALE = 9, // springs out by `end` and back, `swings` times
    };

    TransformTween(Transform& t, Property p, uint32_t channel) : transform(&t), property(p) {
        kind = Kind::TRANSFORM;
        channels = channel;
    }

    // Ends: positions and scales use x, y and z; single axes x.
    Quaternion end;
    Vector3 point, up; // LOOK_AT
    float swings = 1;  // PUNCH_SCALE

private:
    friend class Tween;
    friend class TweenSystem;

    static Vector3 Xyz(Quaternion q) { return {q.x, q.y, q.z}; }
    static Quaternion Of(Vector3 v) { return {v.x, v.y, v.z, 0}; }
    int Axis() const { return int(property) - int(Property::LOCAL_X); }

    void Begin() override {
        switch (property) {
        case Property::LOCAL_POSITION:
            start = Of(transform->GetLocalPosition());
            break;
        case Property::POSITION:
            start = Of(transform->GetPosition());
            break;
        case Property::LOCAL_X:
        case Property::LOCAL_Y:
        case Property::LOCAL_Z:
            start.x = transform->GetLocalPosition()[Axis()];
            break;
        case Property::LOCAL_ROTATION:
            start = transform->GetLocalRotation();
            break;
        case Property::ROTATION:
            start = transform->GetRotation();
            break;
        case Property::LOOK_AT: {
            start = transform->GetRotation();
            Vector3 d = point - transform->GetPosition();
            end = d.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up) : start;
            break;
        }
        case Property::LOCAL_SCALE:
        case Property::PUNCH_SCALE:
            start = Of(transform->GetLocalScale());
            break;
        }
    }

    void Render(float localTime, int loop) override {
        float k = Easing::Evaluate(ease, YoyoFraction(localTime, loop));
        switch (property) {
        case Property::LOCAL_POSITION:
            transform->SetLocalPosition(TweenLerp(Xyz(start), Xyz(end), k));
            break;
        case Property::POSITION:
            transform->SetPosition(TweenLerp(Xyz(start), Xyz(end), k));
            break;
        case Property::LOCAL_X:
        case Property::LOCAL_Y:
        case Property::LOCAL_Z: {
            Vector3 pos = transform->GetLocalPosition();
            pos[Axis()] = TweenLerp(start.x, end.x, k);
            transform->SetLocalPosition(pos);
            break;
        }
        case Property::LOCAL_ROTATION:
            transform->SetLocalRotation(TweenLerp(start, end, k));
            break;
        case Property::ROTATION:
        case Property::LOOK_AT:
            transform->SetRotation(TweenLerp(start, end, k));
            break;
        case Property::LOCAL_SCALE:
            transform->SetLocalScale(TweenLerp(Xyz(start), Xyz(end), k));
            break;
        case Property::PUNCH_SCALE:
            transform->SetLocalScale(Xyz(start) + Xyz(end) * (std::sin(k * swings * Mathf::PI) * (1 - k)));
            break;
        }
    }

    Transform* transform;
    Property property;
    Quaternion start;
};

template <class T> struct ValueKind;
template <> struct ValueKind<float> { static constexpr int32_t VALUE = 2; };
template <> struct ValueKind<Vector3> { static constexpr int32_t VALUE = 3; };
template <> struct ValueKind<Color> { static constexpr int32_t VALUE = 4; };

// A value read at begin and written through the caller's setter.
template <class T> class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> g, std::function<void(T)> s, T e)
        : get(std::move(g)), set(std::move(s)), end(e) {
        kind = Kind(ValueKind<T>::VALUE);
    }
    void SetChannels(uint32_t c) { channels = c; }

private:
    friend class Tween;
    friend class TweenSystem;

    void Begin() override { start = get(); }
    void Render(float localTime, int loop) override {
        set(TweenLerp(start, end, Easing::Evaluate(ease, YoyoFraction(localTime, loop))));
    }

    std::function<T()> get;
    std::function<void(T)> set;
    T end;
    T start{};
};

} // namespace Engine
