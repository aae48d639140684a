// Virtual cameras: candidate views with a priority that follow and aim at targets. The CameraBrain on
// the real camera shows the best of them and blends between them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace Engine {

enum class FollowSpace : int32_t {
    TARGET = 0, // the offset turns with the follow target
    WORLD = 1,  // the offset is along the world axes
};

// Where a camera is and what its lens is set to.
struct CameraPose {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float k);
};

// A view the brain may pick. Its node is the view pose: it is moved to follow and aim when targets are
// set, and left where it is otherwise (so scripts and shot sequences can place it). Damping values are
// seconds to close 99% of a gap; 0 snaps.
class VirtualCamera : public Component {
public:
    int priority = 10;
    Handle<SceneObject> follow;
    Handle<SceneObject> lookAt;
    Vector3 followOffset{0, 0, 0};
    FollowSpace offsetSpace = FollowSpace::TARGET;
    Vector3 damping{0, 0, 0}; // per axis of the offset space
    float lookAtDamping = 0;
    float fieldOfView = 60;

    void SetPriority(int p) { priority = p; }
    int GetPriority() const { return priority; }
    // Order of the last activation; among equal priorities the latest activated wins.
    uint64_t GetActivationOrder() const { return activation; }
    // Counts as just activated, winning ties.
    void Prioritize();

    // Moves the node after its targets by dt seconds of damping. Called by the brain for its live camera.
    void UpdatePose(float dt);
    // The next UpdatePose jumps straight to the targets (a camera that just went live).
    void Snap() { snapNext = true; }
    CameraPose GetPose() const;

    ~VirtualCamera() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled cameras of active objects, in activation order.
    static const std::vector<VirtualCamera*>& GetEnabled();

    static void Bind(ClassBuilder<VirtualCamera>& b) {
        b.Field("priority", &VirtualCamera::priority).Field("follow", &VirtualCamera::follow);
        b.Field("lookAt", &VirtualCamera::lookAt).Field("followOffset", &VirtualCamera::followOffset);
        b.Field("offsetSpace", &VirtualCamera::offsetSpace).Field("damping", &VirtualCamera::damping);
        b.Field("lookAtDamping", &VirtualCamera::lookAtDamping)
            .Field("fieldOfView", &VirtualCamera::fieldOfView);
        b.Method("Prioritize", &VirtualCamera::Prioritize).Method("SetPriority", &VirtualCamera::SetPriority);
    }
    static void RegisterNames();

private:
    uint64_t activation = 0;
    bool snapNext = true;
};

} // namespace Engine
