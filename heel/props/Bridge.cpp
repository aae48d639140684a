/*
 * Tips a plank from startAngle towards endAngle and keeps the runner's x on its line. Reset sets
 * the starting pose, and UpdateLevel does nothing until the bridge is made active. From then on
 * each frame rotates the plank first and takes her x from the new heading.
 */
#include "heel/props/Bridge.h"

#include "engine/math/Mathf.h"
#include "heel/props/PropContact.h"

#include <cmath>

namespace Heel {

void Bridge::Reset() {
    xDir = 0;
    // Largest yaw to either side: with poleMaxX 1 and poleDistance 8 this is about 7.1 degrees.
    poleMaxRotateAngle = std::atan2(poleMaxX, poleDistance) * Engine::Mathf::RAD2DEG;
    if (Engine::SceneObject* d = display.Get()) {
        d->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(startAngle, 0, 0));
        Engine::Vector3 e = d->GetTransform().GetLocalEulerAngles();
        pitch = e.x;
        yaw = e.y;
    } else {
        pitch = startAngle;
        yaw = 0;
    }
}

void Bridge::BeginLevel() {
    LevelItem::BeginLevel();
    Reset();
}

void Bridge::Rotate(float dt) {
    // Once endAngle is reached the yaw freezes too, so steering only turns a plank that is still
    // tipping. From 315 to 360 at 10 degrees per second takes 4.5 seconds.
    if (pitch >= endAngle) return;
    pitch = std::min(pitch + rotateSpeed * dt, 360.0f);
    // Euler angles read back in [0, 360): keep the yaw signed around 0.
    if (yaw > 180) yaw -= 360;
    yaw = Engine::Mathf::Clamp(yaw + rotateSpeed * (xDir * STEER_YAW_FACTOR) * dt, -poleMaxRotateAngle,
                               poleMaxRotateAngle);
    if (Engine::SceneObject* d = display.Get())
        d->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(pitch, yaw, 0));
}

void Bridge::UpdateLevel(float dt) {
    if (!active) return;
    Rotate(dt);
    Character* c = activeCharacter.Get();
    Engine::SceneObject* d = display.Get();
    if (!c || !d) return;
    float planeYaw = d->GetTransform().GetEulerAngles().y * Engine::Mathf::DEG2RAD;
    Engine::Vector3 hinge = GetTransform().GetPosition();
    float dz = c->GetTransform().GetPosition().z - hinge.z;
    // Along the plank from its hinge, wherever the bridge stands across the track.
    c->SetBridgeXWalk(hinge.x + dz * std::tan(planeYaw));
}

float Bridge::GetSpeedFactor() {
    Character* c = activeCharacter.Get();
    float dz = c ? c->GetTransform().GetPosition().z - GetTransform().GetPosition().z : 0;
    // With poleDistance 8 the factor climbs from 0.5 at dz 0.8 to 0.75 at dz 1.2; without a runner
    // dz is 0 and the minimum applies.
    speedFactor =
        Engine::Mathf::Clamp(dz * SPEED_FACTOR_GAIN / poleDistance, MIN_SPEED_FACTOR, MAX_SPEED_FACTOR);
    return speedFactor;
}

void Bridge::Bind(Engine::ClassBuilder<Bridge>& b) {
    b.Base<LevelItem>().Field("display", &Bridge::display).Field("rotateSpeed", &Bridge::rotateSpeed);
    b.Field("startAngle", &Bridge::startAngle).Field("endAngle", &Bridge::endAngle);
    b.Field("poleDistance", &Bridge::poleDistance).Field("poleMaxX", &Bridge::poleMaxX);
}

} // namespace Heel
