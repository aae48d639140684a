// Sits on the real camera (the object with the SceneCamera): shows the live virtual camera, the enabled
// one with the highest priority (the latest activated among equals), and blends when that changes.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

#include <string>
#include <vector>

namespace Engine {

// An authored blend between two cameras by name; "*" matches any camera.
struct CameraBlendDef {
    std::string from = "*";
    std::string to = "*";
    float time = 1; // 0 cuts
    Ease ease = Ease::IN_OUT_QUAD;
    static void Bind(ClassBuilder<CameraBlendDef>& b) {
        b.Field("from", &CameraBlendDef::from).Field("to", &CameraBlendDef::to);
        b.Field("time", &CameraBlendDef::time).Field("ease", &CameraBlendDef::ease);
    }
};

// Works after every update (late update), so cameras follow targets that moved this frame. A blend
// starts from where the view was when the live camera changed and ends exactly at its authored time.
class CameraBrain : public Component {
public:
    float defaultBlendTime = 2;
    Ease defaultBlendEase = Ease::IN_OUT_QUAD;
    std::vector<CameraBlendDef> blends; // the most specific match wins: both names, then one, then none
    bool ignoreTimeScale = false;

    // Raised when the live camera changes: (previous or null, new).
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;

    // The camera shown (or being blended to), null when none is enabled.
    VirtualCamera* GetLiveCamera() const { return live.Get(); }
    bool IsBlending() const { return blending; }
    // The blend that applies between two cameras.
    CameraBlendDef FindBlend(const std::string& from, const std::string& to) const;
    // One step by dt seconds; the late update calls it with the frame time.
    void Step(float dt);

    void LateUpdate() override;

    static void Bind(ClassBuilder<CameraBrain>& b) {
        b.Field("defaultBlendTime", &CameraBrain::defaultBlendTime);
        b.Field("defaultBlendEase", &CameraBrain::defaultBlendEase).Field("blends", &CameraBrain::blends);
        b.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

private:
    VirtualCamera* ChooseCamera() const;
    void Show(const CameraPose& pose);

    Handle<VirtualCamera> live;
    CameraPose from, output;
    bool hasOutput = false;
    bool blending = false;
    float blendTime = 0, blendElapsed = 0;
    Ease blendEase = Ease::LINEAR;
};

} // namespace Engine
