// Small visual effects of the surf mode: the hover, pulse and spin of coins and boosts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Quaternion.h"

namespace Surf {

class PowerUpAnimation : public Engine::Component {
public:
    enum class RotationType : int32_t { SelfAxis = 0, WorldAxis = 1 };

    bool _animateRotation = true;
    Engine::Vector3 rotationSpeedsInDegreePerSecond;
    RotationType rotationType = RotationType::SelfAxis;
    bool _animateScale = true;
    float scaleMin = 0.5f, scaleMax = 1.5f;
    float scaleCycleDuration = 5;
    bool _animateYOffset = true;
    float yOffsetAmplitude = 1;
    float yOffsetCycleDuration = 5;

    Engine::Vector3 _startLocalPosition;
    Engine::Quaternion _startLocalRotation;
    Engine::Vector3 _startLocalScale = Engine::Vector3::One();
    Engine::Vector3 firstPos;

    bool GetAnimateScale() const { return _animateScale; }
    void SetAnimateScale(bool value);
    bool GetAnimateYOffset() const { return _animateYOffset; }
    void SetAnimateYOffset(bool value);
    bool GetAnimateRotation() const { return _animateRotation; }
    void SetAnimateRotation(bool value);

    // The pose at `t` seconds of game time (the spin is applied per frame in Update).
    float HoverOffset(float t) const;
    float ScaleFactor(float t) const;

    void OnEnable() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<PowerUpAnimation>& b);
    static void RegisterNames();
};

} // namespace Surf
