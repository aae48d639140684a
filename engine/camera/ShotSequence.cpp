/*
 * Plays a list of shots by writing the pose and field of view of one virtual camera. Play records
 * the camera's current view as the start of the first shot. Step adds time, moves past shots that
 * have run out and records a new start at each change, and Apply blends from that start to the
 * pose ShotPose works out. After the last shot the camera is left on its final pose.
 */
#include "engine/camera/ShotSequence.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

VirtualCamera* ShotSequence::Camera() {
    if (!camera) camera = GetComponent<VirtualCamera>();
    return camera.Get();
}

void ShotSequence::OnStart() {
    if (playOnStart) Play();
}

void ShotSequence::Play() {
    VirtualCamera* cam = Camera();
    if (!cam) {
        Log::Error("Shot sequence on '", GetName(), "' has no virtual camera to drive");
        return;
    }
    // With no shots the event fires inside this call, so listeners must be added before Play.
    if (shots.empty()) {
        finished.Invoke();
        return;
    }
    playing = true;
    index = 0;
    elapsed = 0;
    start = cam->GetPose();
    Apply(*cam);
}

void ShotSequence::Stop() {
    playing = false;
}

void ShotSequence::Update() {
    Step(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

CameraPose ShotSequence::ShotPose(const CameraShot& shot, const CameraPose& fallback) const {
    if (shot.mode == ShotMode::CAMERA) {
        VirtualCamera* other = shot.camera.Get();
        // A CAMERA shot whose camera is gone holds the view the shot started from.
        return other ? other->GetPose() : fallback;
    }
    CameraPose pose{shot.position, Quaternion::Euler(shot.rotation), shot.fieldOfView};
    SceneObject* target = shot.target.Get();
    if (target && shot.relativeToTarget) {
        const Transform& t = target->GetTransform();
        pose.position = t.GetPosition() + t.GetRotation() * shot.position;
        // The target's rotation goes on the left, which takes the shot's rotation from the
        // target's space to the world.
        pose.rotation = t.GetRotation() * pose.rotation;
    }
    if (target && shot.lookAtTarget) {
        Vector3 d = target->GetTransform().GetPosition() - pose.position;
        // A target at the camera's own position gives no direction to look in, so the rotation
        // above is kept.
        if (d.SqrMagnitude() > 1e-10f) pose.rotation = Quaternion::LookRotation(d);
    }
    return pose;
}

void ShotSequence::Apply(VirtualCamera& cam) {
    const CameraShot& shot = shots[index];
    CameraPose pose = ShotPose(shot, start);
    if (shot.blendIn > 0)
        pose = CameraPose::Lerp(start, pose, Easing::Evaluate(shot.blendEase, elapsed / shot.blendIn));
    cam.GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    cam.fieldOfView = pose.fieldOfView;
}

void ShotSequence::Step(float dt) {
    if (!playing) return;
    VirtualCamera* cam = Camera();
    if (!cam) {
        playing = false;
        return;
    }
    elapsed += dt;
    // Frame deltas summed in floats fall a hair short of round durations.
    constexpr float END_SLACK = 1e-5f;
    // One long step can pass several shots: 1.5 seconds into shots of 1 and 2 seconds lands 0.5
    // into the second. Negative durations count as 0.
    while (elapsed >= std::max(0.0f, shots[index].duration) - END_SLACK) {
        if (index + 1 >= int(shots.size())) {
            elapsed = shots[index].duration;
            Apply(*cam);
            // Cleared before the event, so a handler can call Play again; the return then leaves
            // the restarted state alone.
            playing = false;
            finished.Invoke();
            return;
        }
        elapsed -= std::max(0.0f, shots[index].duration);
        // The slack can end a shot slightly early, which would leave a tiny negative time here.
        elapsed = std::max(0.0f, elapsed);
        start = cam->GetPose();
        ++index;
    }
    Apply(*cam);
}

void ShotSequence::RegisterNames() {
    RegisterEnumNames<ShotMode>({{"POSE", ShotMode::POSE}, {"CAMERA", ShotMode::CAMERA}});
}

} // namespace Engine
