/*
 * Flies a camera node with two poses: input changes the target pose at once, and a second pose
 * eases towards it and is written to the node. OnEnable seeds both from the node. Update never
 * reads the node back, so a move made by other code while this is enabled is overwritten on the
 * next frame.
 */
#include "surf/SimpleCameraController.h"

#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <cmath>

namespace Surf {

using Engine::Vector3;

void SimpleCameraController::CameraState::SetFromNode(const Engine::Transform& t) {
    Vector3 e = t.GetEulerAngles();
    pitch = e.x;
    yaw = e.y;
    roll = e.z;
    Vector3 p = t.GetPosition();
    x = p.x;
    y = p.y;
    z = p.z;
}

void SimpleCameraController::CameraState::Translate(Vector3 translation) {
    Vector3 r = Engine::Quaternion::Euler(pitch, yaw, roll) * translation;
    x += r.x;
    y += r.y;
    z += r.z;
}

// Angles are blended as plain numbers and are not wrapped, which suits a yaw that keeps adding up:
// from 350 to 370 it turns 20 degrees onwards, not back through zero.
void SimpleCameraController::CameraState::LerpTowards(const CameraState& target, float positionLerpPct,
                                                      float rotationLerpPct) {
    yaw += (target.yaw - yaw) * rotationLerpPct;
    pitch += (target.pitch - pitch) * rotationLerpPct;
    roll += (target.roll - roll) * rotationLerpPct;
    x += (target.x - x) * positionLerpPct;
    y += (target.y - y) * positionLerpPct;
    z += (target.z - z) * positionLerpPct;
}

void SimpleCameraController::CameraState::UpdateNode(Engine::Transform& t) const {
    t.SetEulerAngles(Vector3(pitch, yaw, roll));
    t.SetPosition(Vector3(x, y, z));
}

float SimpleCameraController::MouseSensitivity(float t) {
    // A cubic Hermite span from (0, 0.5) leaving at slope 5 to (1, 2.5) arriving flat.
    t = Engine::Mathf::Clamp(t, 0.0f, 1.0f);
    float t2 = t * t, t3 = t2 * t;
    // The fourth Hermite term is left out because the end slope is 0. At t = 0.5 the weights are
    // 0.5, 0.125 and 0.5, giving 0.25 + 0.625 + 1.25 = 2.125.
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2;
    return h00 * 0.5f + h10 * 5.0f + h01 * 2.5f;
}

void SimpleCameraController::OnEnable() {
    // Both poses start equal, so enabling the camera does not make it glide in from a stale
    // position.
    m_TargetCameraState.SetFromNode(GetTransform());
    m_InterpolatingCameraState.SetFromNode(GetTransform());
}

void SimpleCameraController::Update() {
    Engine::Input& input = Engine::Runtime::Current()->GetInput();
    if (input.IsKeyHeld(Engine::Key::ESCAPE)) Engine::Application::RequestQuit();
    if (input.WasSecondaryPressedThisFrame()) input.SetCursorLocked(true);
    if (input.WasSecondaryReleasedThisFrame()) input.SetCursorLocked(false);
    if (input.IsSecondaryHeld()) {
        Engine::Vector2 m = input.GetMouseMotion();
        Engine::Vector2 movement(m.x, m.y * (invertY ? 1.0f : -1.0f));
        // The factor depends on the length of this frame's motion, so quick movements turn more
        // per unit than slow ones, up to 2.5 from length 1 on.
        float factor = MouseSensitivity(movement.Magnitude());
        m_TargetCameraState.yaw += movement.x * factor;
        m_TargetCameraState.pitch += movement.y * factor;
    }
    float dt = Engine::Time::DeltaTime();
    Vector3 t;
    if (input.IsKeyHeld(Engine::Key::W)) t = t + Vector3::Forward();
    if (input.IsKeyHeld(Engine::Key::S)) t = t - Vector3::Forward();
    if (input.IsKeyHeld(Engine::Key::A)) t = t - Vector3::Right();
    if (input.IsKeyHeld(Engine::Key::D)) t = t + Vector3::Right();
    if (input.IsKeyHeld(Engine::Key::Q)) t = t - Vector3::Up();
    if (input.IsKeyHeld(Engine::Key::E)) t = t + Vector3::Up();
    t = t * dt;
    if (input.IsKeyHeld(Engine::Key::LEFT_SHIFT)) t = t * 10.0f;
    boost += input.GetScroll() * 0.2f;
    // The boost is an exponent: 3.5 gives about 11.3 units a second, or 113 with Shift, and five
    // units of scroll double the speed.
    t = t * std::pow(2.0f, boost);
    m_TargetCameraState.Translate(t);
    // ln(0.01): the shown pose covers 99% of the way to the target in one lerp time.
    float positionLerpPct = 1 - std::exp(std::log(1 - 0.99f) / positionLerpTime * dt);
    // The exponential form makes the easing independent of frame rate, as two half frames cover
    // the same share as one whole frame. At 60 frames a second the default times give about 0.32
    // for position and 0.9995 for rotation, so turning feels immediate while movement glides.
    float rotationLerpPct = 1 - std::exp(std::log(1 - 0.99f) / rotationLerpTime * dt);
    m_InterpolatingCameraState.LerpTowards(m_TargetCameraState, positionLerpPct, rotationLerpPct);
    m_InterpolatingCameraState.UpdateNode(GetTransform());
}

void SimpleCameraController::Bind(Engine::ClassBuilder<SimpleCameraController>& b) {
    b.Field("boost", &SimpleCameraController::boost)
        .Field("positionLerpTime", &SimpleCameraController::positionLerpTime);
    b.Field("rotationLerpTime", &SimpleCameraController::rotationLerpTime)
        .Field("invertY", &SimpleCameraController::invertY);
}

} // namespace Surf
