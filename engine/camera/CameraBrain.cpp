/*
 * Picks the best enabled virtual camera each late update and puts its view on this object's
 * transform and SceneCamera. Step first handles a change of live camera and sets up the blend,
 * then moves the live camera, then shows its pose or a mix with the earlier view. Show keeps what
 * it displayed in output, which is where the next blend starts.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneCamera.h"

namespace Engine {

CameraBlendDef CameraBrain::FindBlend(const std::string& fromName, const std::string& toName) const {
    const CameraBlendDef* best = nullptr;
    int bestScore = -1;
    for (const auto& b : blends) {
        bool fromExact = b.from == fromName, toExact = b.to == toName;
        if (!(fromExact || b.from == "*") || !(toExact || b.to == "*")) continue;
        // The destination name outweighs the source: from A to B, a "*" to B entry scores 2 and
        // beats A to "*" with 1. On equal scores the earlier entry stays.
        int score = (fromExact ? 1 : 0) + (toExact ? 2 : 0);
        if (score > bestScore) {
            best = &b;
            bestScore = score;
        }
    }
    if (best) return *best;
    return {"*", "*", defaultBlendTime, defaultBlendEase};
}

VirtualCamera* CameraBrain::ChooseCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : VirtualCamera::GetEnabled()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->GetActivationOrder() > best->GetActivationOrder()))
            best = c;
    }
    return best;
}

void CameraBrain::LateUpdate() {
    Step(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void CameraBrain::Step(float dt) {
    VirtualCamera* next = ChooseCamera();
    VirtualCamera* previous = live.Get();
    if (next != previous) {
        live = next;
        if (next) {
            // The brain moves only the live camera, so the new one may be far behind its targets;
            // snapping keeps it from drifting in.
            next->Snap();
            // With no previous camera or nothing shown yet there is no view to blend from, so this
            // cuts.
            CameraBlendDef blend = previous && hasOutput ? FindBlend(previous->GetName(), next->GetName())
                                                         : CameraBlendDef{"*", "*", 0, Ease::LINEAR};
            // From the view as it is now, mid-blend or not.
            blending = blend.time > 0 && hasOutput;
            from = output;
            blendTime = blend.time;
            blendElapsed = 0;
            blendEase = blend.ease;
        }
        cameraActivated.Invoke(previous, next);
        if (!next) blending = false;
    }
    // Read again because cameraActivated handlers have run since and may have affected the camera.
    VirtualCamera* cam = live.Get();
    // With no live camera the last view stays in place.
    if (!cam) return;
    cam->UpdatePose(dt);
    CameraPose target = cam->GetPose();
    if (blending) {
        blendElapsed += dt;
        // The slack absorbs rounding in the summed frame times. Once blending is off the exact
        // target is shown.
        if (blendElapsed >= blendTime - 1e-5f) blending = false;
    }
    Show(blending ? CameraPose::Lerp(from, target, Easing::Evaluate(blendEase, blendElapsed / blendTime))
                  : target);
}

void CameraBrain::Show(const CameraPose& pose) {
    output = pose;
    hasOutput = true;
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    if (auto* camera = GetComponent<SceneCamera>()) camera->fieldOfView = pose.fieldOfView;
}

} // namespace Engine
