// Authored camera sequences (the runner's win shots): a list of shots played once on a virtual camera,
// each a pose (relative to a target or in the world) or another virtual camera's view, then a finished event.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

#include <vector>

namespace Engine {

enum class ShotMode : int32_t {
    POSE = 0,   // position, rotation and field of view below
    CAMERA = 1, // the view of `camera`
};

struct CameraShot {
    float duration = 1;
    ShotMode mode = ShotMode::POSE;
    Handle<SceneObject> target; // with relativeToTarget, position and rotation are in its space
    bool relativeToTarget = true;
    bool lookAtTarget = false; // aim at the target instead of using `rotation`
    Vector3 position;
    Vector3 rotation; // Euler degrees
    float fieldOfView = 60;
    Handle<VirtualCamera> camera; // CAMERA shots
    float blendIn = 0;            // seconds from the previous view; 0 cuts
    Ease blendEase = Ease::IN_OUT_QUAD;
    static void Bind(ClassBuilder<CameraShot>& b) {
        b.Field("duration", &CameraShot::duration)
            .Field("mode", &CameraShot::mode)
            .Field("target", &CameraShot::target);
        b.Field("relativeToTarget", &CameraShot::relativeToTarget)
            .Field("lookAtTarget", &CameraShot::lookAtTarget);
        b.Field("position", &CameraShot::position).Field("rotation", &CameraShot::rotation);
        b.Field("fieldOfView", &CameraShot::fieldOfView).Field("camera", &CameraShot::camera);
        b.Field("blendIn", &CameraShot::blendIn).Field("blendEase", &CameraShot::blendEase);
    }
};

// Places `camera` (by default the virtual camera on this object) shot by shot, in the update, so the
// brain shows the result in the same frame. The driven camera should have no follow or look-at targets
// of its own. Making it live (its priority) is the caller's choice.
class ShotSequence : public Component {
public:
    std::vector<CameraShot> shots;
    Handle<VirtualCamera> camera;
    bool playOnStart = false;
    bool ignoreTimeScale = false;

    // Raised once when the last shot has run its duration.
    Event<> finished;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Index of the shot on screen, -1 when not playing.
    int GetShotIndex() const { return playing ? index : -1; }
    // Advances by dt seconds; the update calls it with the frame time.
    void Step(float dt);

    void OnStart() override;
    void Update() override;

    static void Bind(ClassBuilder<ShotSequence>& b) {
        b.Field("shots", &ShotSequence::shots).Field("camera", &ShotSequence::camera);
        b.Field("playOnStart", &ShotSequence::playOnStart)
            .Field("ignoreTimeScale", &ShotSequence::ignoreTimeScale);
        b.Method("Play", &ShotSequence::Play).Method("Stop", &ShotSequence::Stop);
    }
    static void RegisterNames();

private:
    VirtualCamera* Camera();
    CameraPose ShotPose(const CameraShot& shot, const CameraPose& fallback) const;
    void Apply(VirtualCamera& cam);

    bool playing = false;
    int index = 0;
    float elapsed = 0;
    CameraPose start; // the view when the current shot began
};

} // namespace Engine
