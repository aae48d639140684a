/*
 * Steers a walker around a circle on the ground: each frame Step picks a target heading from the
 * distance to the centre and moves the position, then UpdateNode writes position and angle to the
 * scene. InitNew or Init sets the starting state.
 */
#include "shop/ShopPet.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <cmath>

namespace Shop {

using Engine::Vector3;
namespace Mathf = Engine::Mathf;

namespace {
// Heading of a direction on the ground, degrees about +y with 0 along +z.
float HeadingOf(Vector3 v) {
    return std::atan2(v.x, v.z) * Mathf::RAD2DEG;
}
} // namespace

void ShopPet::OnCreate() {
    cachedNode = &GetSceneObject();
}

void ShopPet::InitNew(Vector3 center, float angleDeg) {
    centerPos = center;
    float r = angleDeg * Mathf::DEG2RAD;
    pos = center + Vector3(std::cos(r), 0, std::sin(r)) * walkDistance;
    // Negated, this heading is the circle's tangent: at 0 degrees the pet stands on +x and faces
    // +z.
    angle = -angleDeg;
    targetAngle = angle;
    UpdateNode();
}

void ShopPet::Init(Vector3 position, float angleDeg) {
    pos = position;
    angle = angleDeg;
    targetAngle = angle;
    UpdateNode();
}

void ShopPet::UpdateNode() {
    Engine::SceneObject* node = cachedNode.Get() ? cachedNode.Get() : &GetSceneObject();
    node->GetTransform().SetPositionAndRotation(pos, Engine::Quaternion::Euler(0, angle, 0));
}

void ShopPet::Destroy() {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->Destroy(&GetSceneObject());
}

void ShopPet::Step(float dt) {
    Vector3 v = centerPos - pos;
    v.y = 0;
    float d = v.Magnitude();
    if (d < walkDistance - 0.001f) {
        targetAngle = d > 0.00001f ? HeadingOf(v * -1.0f) : angle;
    } else {
        // Sine of the angle between the way to the centre and a tangent: radius 2 at distance 4
        // gives 0.5, so 30 degrees to either side. The clamp covers distances just short of the
        // radius, where the root below would turn negative.
        float s = Mathf::Clamp01(walkDistance / d);
        float c = Mathf::Clamp01(std::sqrt(1 - s * s));
        Vector3 n = v.Normalized();
        float first = HeadingOf(Vector3(c * n.x - s * n.z, 0, c * n.z + s * n.x));
        float second = HeadingOf(Vector3(s * n.z + c * n.x, 0, c * n.z - s * n.x));
        targetAngle = std::abs(Mathf::DeltaAngle(angle, first)) < std::abs(Mathf::DeltaAngle(angle, second))
                          ? first
                          : second;
    }
    angle = Mathf::MoveTowardsAngle(angle, targetAngle, rotateSpeed * dt);
    float t = targetAngle * Mathf::DEG2RAD;
    // Travel follows the target heading at once, while the drawn angle catches up at rotateSpeed.
    pos = pos + Vector3(std::sin(t), 0, std::cos(t)) * (speed * dt);
    UpdateNode();
}

void ShopPet::Update() {
    Step(Engine::Time::DeltaTime());
}

} // namespace Shop
