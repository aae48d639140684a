// The OpenGL 3.3 renderer: draws a camera's view of a draw list (culled, sorted, fogged, lit by one
// directional light), then the UI batch, into the window or an offscreen target, and reads frames back.
// Main thread only, with the window's context current.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class DrawList;
class UiBatch;

struct DirectionalLight {
    Vector3 direction = Vector3(0.3f, -1.0f, 0.5f); // the way the light travels
    Color color = Color::White();
    float intensity = 1.0f;
};

struct Fog {
    bool enabled = false;
    Color color = {0.5f, 0.5f, 0.5f, 1.0f};
    float start = 10.0f; // linear: none before start, full at end (depth in front of the camera)
    float end = 60.0f;
};

// Scene-wide lighting and fog.
struct RenderEnvironment {
    DirectionalLight light;
    Color ambientSky = {0.45f, 0.45f, 0.5f, 1.0f};    // ambient from above
    Color ambientGround = {0.3f, 0.28f, 0.26f, 1.0f}; // ambient from below; equal colours give flat ambient
    Fog fog;
};

struct RenderStats {
    int submitted = 0;
    int culled = 0;
    int drawCalls = 0; // an item with both flat and rounded triangles is two draws
    int triangles = 0;
    int programChanges = 0;
    int materialChanges = 0;
    int meshChanges = 0;
    // Pixels that passed the depth test and were shaded by the 3D pass (overdraw included); counted only
    // while CountShadedPixels is on, otherwise -1.
    int64_t shadedPixels = -1;
};

namespace RenderDetail {
class Programs;
}

class Renderer {
public:
    // Compiles the shaders; null (and logs why) when they do not build on this context.
    static std::unique_ptr<Renderer> Create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderEnvironment environment;

    // Clears as the camera says, then draws the list: opaque items sorted by queue, shader, material and
    // mesh, then transparent ones back to front. The camera's target size is taken from `target`.
    void Render(const Camera& camera, const DrawList& list, FrameTarget target);
    // Draws the UI batch over whatever is in `target`, in pixels of `target`.
    void RenderUi(const UiBatch& batch, FrameTarget target);
    // The target's pixels, rows top to bottom (waits for drawing to finish).
    Image ReadPixels(FrameTarget target);
    // ReadPixels written as a PNG (the --screenshot path); false and a logged error naming the file on
    // failure.
    bool SaveScreenshot(FrameTarget target, const std::string& path);

    // Waits until every queued command has been executed (benchmarks; read-backs do it themselves).
    void Finish();

    // Figures of the last Render call.
    const RenderStats& Stats() const { return stats; }
    // Benchmarks: counts the 3D pass's shaded pixels into Stats (each Render then waits for its drawing).
    void CountShadedPixels(bool on) { countShadedPixels = on; }

private:
    Renderer();
    struct State;
    std::unique_ptr<State> state;
    RenderStats stats;
    bool countShadedPixels = false;
    // Scratch, kept to avoid reallocation: the draws of visible items (a range of an item's mesh with the
    // program that draws it) and the items' squared distances from the camera.
    struct Draw {
        uint32_t item;
        int32_t first, count;
        uint16_t program;
    };
    std::vector<Draw> draws;
    std::vector<float> distances;
    std::vector<int32_t> depthBands; // opaque draw order: near bands first (see Render)
};

} // namespace Engine
