// A developer's free camera on the desktop: WASD (Q down, E up) moves it, Shift speeds it up, the wheel
// sets the boost, the right mouse button held turns it, Escape quits. Both the target pose and the shown
// one are kept; the shown one follows the target smoothly.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Vector.h"

namespace Surf {

class SimpleCameraController : public Engine::Component {
public:
    struct CameraState {
        float yaw = 0, pitch = 0, roll = 0, x = 0, y = 0, z = 0;
        void SetFromNode(const Engine::Transform& t);
        // Moves by a vector given in the state's own axes.
        void Translate(Engine::Vector3 translation);
        void LerpTowards(const CameraState& target, float positionLerpPct, float rotationLerpPct);
        void UpdateNode(Engine::Transform& t) const;
    };

    CameraState m_TargetCameraState, m_InterpolatingCameraState;
    float boost = 3.5f;
    float positionLerpTime = 0.2f;
    float rotationLerpTime = 0.01f;
    bool invertY = false;

    // The mouse sensitivity curve: keys (0, 0.5, out-slope 5) and (1, 2.5, slope 0), held past its ends.
    static float MouseSensitivity(float t);

    void OnEnable() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<SimpleCameraController>& b);
};

} // namespace Surf
