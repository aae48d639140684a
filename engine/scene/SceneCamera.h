// A camera in a scene: its object's transform is the view pose; these fields are the lens.
// The renderer draws through the enabled camera with the highest depth (and UI cameras after it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"

namespace Engine {

class SceneCamera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5; // half the view height, world units
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.53f, 0.75f, 0.95f, 1};
    int depth = 0;              // higher draws later
    uint32_t cullingMask = ~0u; // layers it sees

    // While active and enabled it is one of the render system's cameras (no scene walk per frame).
    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<SceneCamera>& b) {
        b.Field("fieldOfView", &SceneCamera::fieldOfView).Field("orthographic", &SceneCamera::orthographic);
        b.Field("orthographicSize", &SceneCamera::orthographicSize).Field("nearClip", &SceneCamera::nearClip);
        b.Field("farClip", &SceneCamera::farClip).Field("clearColor", &SceneCamera::clearColor);
        b.Field("depth", &SceneCamera::depth).Field("cullingMask", &SceneCamera::cullingMask);
    }
};

} // namespace Engine
