// A camera as a value: pose, projection and viewport, with the world/screen/viewport conversions.
// Pure maths, no GL: headless code and the UI use it too. Screen points are pixels of the render target with
// the origin at the bottom-left; viewport points are 0..1 across the camera's viewport rect; z is the
// distance in world units in front of the camera.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Bounds.h"

#include <array>
#include <cstdint>

namespace Engine {

enum class Projection : int32_t { PERSPECTIVE = 0, ORTHOGRAPHIC = 1 };
enum class ClearMode : int32_t { SOLID_COLOR = 0, DEPTH_ONLY = 1, NOTHING = 2 };

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Normalised rectangle of the target (0..1), origin bottom-left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

// Six planes facing inwards; a box is outside when it is wholly behind any one of them.
struct Frustum {
    std::array<Vector4, 6> planes; // (normal, d): inside when dot(normal, p) + d >= 0

    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool Intersects(const Bounds& box) const;
};

struct Camera {
    // Pose: the camera looks along its rotated +z with its rotated +y up.
    Vector3 position;
    Quaternion rotation;

    Projection projection = Projection::PERSPECTIVE;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the vertical view in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    ClearMode clearMode = ClearMode::SOLID_COLOR;
    Color clearColor = {0.19f, 0.3f, 0.47f, 1.0f};
    ViewportRect viewport;
    // Only draw items whose layer bit is set.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Size in pixels of what the camera renders into; the renderer sets it for each frame.
    int targetWidth = 720, targetHeight = 1280;

    // Viewport in pixels: x, y, width, height.
    Vector4 PixelRect() const;
    float Aspect() const;
    Vector3 Forward() const { return rotation * Vector3::Forward(); }

    Matrix4x4 ViewMatrix() const; // world to camera space (left-handed, +z forward)
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum GetFrustum() const { return Frustum::FromMatrix(ViewProjectionMatrix()); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;
    // Ray from the near plane through a screen point (pixels).
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    Ray ViewportPointToRay(Vector2 viewportPoint) const;
};

} // namespace Engine
