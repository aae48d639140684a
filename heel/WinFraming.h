// Where the runner's win camera stands: far enough to hold her whole figure, heels and head, in the frame
// whatever her heel height, a little above her and looking slightly down at her face; in the stomp finale
// (she sinks into the tower) it stays above the course and looks down the tower at her face.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Registry.h"

namespace Heel {

struct WinFraming {
    float bodyHeight = 1.8f;        // from her soles to the top of her head, heels left out
    float pitch = 12.0f;            // degrees the camera looks down
    float margin = 1.45f;           // frame height over her height
    float minDistance = 3.5f;       // never closer than this
    float stompClearance = 1.5f;    // in the stomp finale the camera stays this far above the course
    float stompDistance = 5.0f;     // and at least this far in front of her
    float stompFieldOfView = 40.0f; // a longer lens down the tower, so she is not lost in it

    // The pose for a runner whose heels stand at `feet` (the bottom of the heels) and are `heelHeight` tall,
    // facing +z; `courseY` is the height of the course she won on.
    Engine::CameraPose Frame(Engine::Vector3 feet, float heelHeight, float fieldOfView, float courseY,
                             bool stomp) const;

    static void Bind(Engine::ClassBuilder<WinFraming>& b) {
        b.Field("bodyHeight", &WinFraming::bodyHeight);
        b.Field("pitch", &WinFraming::pitch).Field("margin", &WinFraming::margin);
        b.Field("minDistance", &WinFraming::minDistance).Field("stompClearance", &WinFraming::stompClearance);
        b.Field("stompDistance", &WinFraming::stompDistance)
            .Field("stompFieldOfView", &WinFraming::stompFieldOfView);
    }
};

} // namespace Heel
