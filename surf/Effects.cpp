/*
 * Animates an object's local height, scale and rotation, each behind its own switch. Height and
 * scale are computed afresh from game time and the pose stored by OnEnable, so they build up no
 * error; rotation is added to the current one frame by frame.
 */
#include "surf/Effects.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <numbers>

namespace Surf {

void PowerUpAnimation::RegisterNames() {
    Engine::RegisterEnumNames<RotationType>(
        {{"SelfAxis", RotationType::SelfAxis}, {"WorldAxis", RotationType::WorldAxis}});
}

// Taken again on each enabling: the pose the object has at that moment is the base for hover and
// pulse, and what the setters return to.
void PowerUpAnimation::OnEnable() {
    Engine::Transform& t = GetTransform();
    _startLocalPosition = t.GetLocalPosition();
    _startLocalRotation = t.GetLocalRotation();
    _startLocalScale = t.GetLocalScale();
    firstPos = t.GetPosition();
}

float PowerUpAnimation::HoverOffset(float t) const {
    // A cycle of zero would divide by zero, so it means no hover.
    if (yOffsetCycleDuration == 0) return 0;
    return std::sin(2 * std::numbers::pi_v<float> * t / yOffsetCycleDuration) * yOffsetAmplitude;
}

float PowerUpAnimation::ScaleFactor(float t) const {
    if (scaleCycleDuration == 0) return 1;
    float s = std::sin(2 * std::numbers::pi_v<float> * t / scaleCycleDuration);
    // Maps the sine from -1..1 to scaleMin..scaleMax. With 0.5, 1.5 and a cycle of 5 the factor is
    // 1 at 0 s, 1.5 at 1.25 s and 0.5 at 3.75 s.
    return scaleMin + (scaleMax - scaleMin) * ((s + 1) * 0.5f);
}

void PowerUpAnimation::Update() {
    Engine::Transform& tr = GetTransform();
    float t = Engine::Time::GetTime();
    if (_animateYOffset) tr.SetLocalPosition(_startLocalPosition + Engine::Vector3(0, HoverOffset(t), 0));
    if (_animateScale) tr.SetLocalScale(_startLocalScale * ScaleFactor(t));
    if (_animateRotation) {
        // Half the frame time goes in, so a speed of 90 turns the object 45 degrees in a second.
        Engine::Vector3 by = rotationSpeedsInDegreePerSecond * (Engine::Time::DeltaTime() / 2);
        Engine::Quaternion q = Engine::Quaternion::Euler(by);
        // The side of the product picks the axes: on the left the step turns about the world's
        // axes, on the right about the object's own.
        if (rotationType == RotationType::WorldAxis)
            tr.SetRotation(q * tr.GetRotation());
        else
            tr.SetLocalRotation(tr.GetLocalRotation() * q);
    }
}

void PowerUpAnimation::SetAnimateScale(bool value) {
    _animateScale = value;
    // Update no longer writes the scale once the switch is off, so without this the object would
    // stay at the size of its last frame.
    if (!value) GetTransform().SetLocalScale(_startLocalScale);
}

void PowerUpAnimation::SetAnimateYOffset(bool value) {
    _animateYOffset = value;
    if (!value) GetTransform().SetLocalPosition(_startLocalPosition);
}

void PowerUpAnimation::SetAnimateRotation(bool value) {
    _animateRotation = value;
    if (!value) GetTransform().SetLocalRotation(_startLocalRotation);
}

void PowerUpAnimation::Bind(Engine::ClassBuilder<PowerUpAnimation>& b) {
    b.Field("_animateRotation", &PowerUpAnimation::_animateRotation)
        .Field("rotationSpeedsInDegreePerSecond", &PowerUpAnimation::rotationSpeedsInDegreePerSecond)
        .Field("rotationType", &PowerUpAnimation::rotationType)
        .Field("_animateScale", &PowerUpAnimation::_animateScale)
        .Field("scaleMin", &PowerUpAnimation::scaleMin)
        .Field("scaleMax", &PowerUpAnimation::scaleMax)
        .Field("scaleCycleDuration", &PowerUpAnimation::scaleCycleDuration)
        .Field("_animateYOffset", &PowerUpAnimation::_animateYOffset)
        .Field("yOffsetAmplitude", &PowerUpAnimation::yOffsetAmplitude)
        .Field("yOffsetCycleDuration", &PowerUpAnimation::yOffsetCycleDuration);
}

} // namespace Surf
