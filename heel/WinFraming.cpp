#include "heel/WinFraming.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Heel {

Engine::CameraPose WinFraming::Frame(Engine::Vector3 feet, float heelHeight, float fieldOfView, float courseY,
                                     bool stomp) const {
    using Engine::Vector3;
    float height = std::max(0.0f, heelHeight) + bodyHeight;
    float halfView = std::tan(fieldOfView * 0.5f * Engine::Mathf::DEG2RAD);
    float distance = std::max(minDistance, height * 0.5f * margin / std::max(halfView, 0.05f));
    Engine::CameraPose pose;
    pose.fieldOfView = fieldOfView;
    if (!stomp) {
        // Aim a little above her middle, so the face sits in the upper part of the frame.
        Vector3 aim = feet + Vector3(0, height * 0.55f, 0);
        float a = pitch * Engine::Mathf::DEG2RAD;
        pose.position = aim + Vector3(0, distance * std::sin(a), distance * std::cos(a));
        pose.rotation = Engine::Quaternion::Euler(pitch, 180, 0);
        return pose;
    }
    // Over the tower's rim rather than inside it, so the course and the floors do not cross the view; far
    // enough for the longer lens to hold all of her as it looks down at her.
    float stompHalfView = std::tan(stompFieldOfView * 0.5f * Engine::Mathf::DEG2RAD);
    float back = std::max(stompDistance, height * 0.5f * margin / std::max(stompHalfView, 0.05f));
    Vector3 middle = feet + Vector3(0, height * 0.5f, 0);
    float y = std::max(middle.y + back * std::sin(pitch * Engine::Mathf::DEG2RAD), courseY + stompClearance);
    pose.position = Vector3(feet.x, y, feet.z + back);
    pose.fieldOfView = stompFieldOfView;
    pose.rotation = Engine::Quaternion::LookRotation(middle - pose.position);
    return pose;
}

} // namespace Heel
