/*
 * Keeps the list of enabled virtual cameras that CameraBrain chooses from, and moves a camera
 * after its targets. Enabling adds a camera to the list and takes a number from a shared counter,
 * which settles ties in priority. UpdatePose places the camera first and then aims it from the new
 * position, damping both unless a snap is pending.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A static inside the function is built on first use, so the list exists however early a camera is
// enabled.
std::vector<VirtualCamera*>& Enabled() {
    static std::vector<VirtualCamera*> list;
    return list;
}
uint64_t nextActivation = 1;

// Share of a gap to close this frame so that 99% of it closes in `seconds` (ln 100 = 4.605).
float DampShare(float seconds, float dt) {
    // With seconds 1 and dt 0.5 the share is 0.9; two such steps leave 0.1 * 0.1 = 1% of the gap,
    // the same as one step of 1 second.
    return seconds > 0 ? 1 - std::exp(-4.60517f * dt / seconds) : 1;
}
} // namespace

// Unclamped, so an ease that goes past 1 carries the view beyond b.
CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float k) {
    return {Vector3::LerpUnclamped(a.position, b.position, k),
            Quaternion::SlerpUnclamped(a.rotation, b.rotation, k),
            Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, k)};
}

const std::vector<VirtualCamera*>& VirtualCamera::GetEnabled() {
    return Enabled();
}

void VirtualCamera::OnEnable() {
    activation = nextActivation++;
    snapNext = true;
    Enabled().push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(Enabled(), this);
}

// Covers a camera destroyed while still listed; erasing one that is absent does nothing.
VirtualCamera::~VirtualCamera() {
    std::erase(Enabled(), this);
}

// CameraBrain compares this number, not the place in the list, so the list is not reordered.
void VirtualCamera::Prioritize() {
    activation = nextActivation++;
}

void VirtualCamera::UpdatePose(float dt) {
    Transform& self = GetTransform();
    Vector3 position = self.GetPosition();
    Quaternion rotation = self.GetRotation();
    bool snap = snapNext;
    // Used up by this call even when no target is set.
    snapNext = false;
    SceneObject* f = follow.Get();
    SceneObject* l = lookAt.Get();
    if (f) {
        const Transform& t = f->GetTransform();
        Quaternion frame = offsetSpace == FollowSpace::TARGET ? t.GetRotation() : Quaternion::Identity();
        Vector3 desired = t.GetPosition() + frame * followOffset;
        // The gap is turned into the offset's space so that each damping value acts on its own
        // axis there, then turned back before it is added.
        Vector3 gap = Quaternion::Inverse(frame) * (desired - position);
        for (int i = 0; i < 3; ++i)
            gap[i] *= snap ? 1 : DampShare(damping[i], dt);
        position += frame * gap;
    }
    if (l) {
        Vector3 d = l->GetTransform().GetPosition() - position;
        if (d.SqrMagnitude() > 1e-10f) {
            Quaternion desired = Quaternion::LookRotation(d);
            rotation = snap ? desired : Quaternion::Slerp(rotation, desired, DampShare(lookAtDamping, dt));
        }
    }
    if (f || l) self.SetPositionAndRotation(position, rotation);
}

CameraPose VirtualCamera::GetPose() const {
    const Transform& t = GetTransform();
    return {t.GetPosition(), t.GetRotation(), fieldOfView};
}

void VirtualCamera::RegisterNames() {
    RegisterEnumNames<FollowSpace>({{"TARGET", FollowSpace::TARGET}, {"WORLD", FollowSpace::WORLD}});
}

} // namespace Engine
