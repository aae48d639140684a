// Camera conversions between world, viewport and screen, and frustum tests. No GL.
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

Camera MakeCamera(Projection projection, Vector3 position, Vector3 euler, ViewportRect viewport = {}) {
    Camera c;
    c.projection = projection;
    c.position = position;
    c.rotation = Quaternion::Euler(euler);
    c.fieldOfView = 60.0f;
    c.orthographicSize = 4.0f;
    c.targetWidth = 720;
    c.targetHeight = 1280;
    c.viewport = viewport;
    return c;
}

} // namespace

TEST(Camera, KnownPointsLandWhereExpected) {
    Camera c = MakeCamera(Projection::PERSPECTIVE, Vector3::Zero(), Vector3::Zero());
    // Straight ahead is the centre of the screen, z is the distance.
    ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {360, 640, 10}, 1e-3f);
    // At distance d the top edge is d × tan(30°) up.
    float top = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    ExpectNear(c.WorldToViewportPoint({0, top, 10}), {0.5f, 1.0f, 10}, 1e-4f);
    // Left-handed: +x is to the right of a camera looking along +z.
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 10}).x, 360.0f);
    // A camera turned 90° about y looks along +x.
    Camera turned = MakeCamera(Projection::PERSPECTIVE, Vector3::Zero(), {0, 90, 0});
    ExpectNear(turned.WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5}, 1e-4f);
}

TEST(Camera, ScreenAndWorldRoundTrip) {
    struct Case {
        const char* what;
        Camera camera;
        Vector3 world;
    } cases[] = {
        {"perspective at origin", MakeCamera(Projection::PERSPECTIVE, {0, 0, 0}, {0, 0, 0}), {1, 2, 8}},
        {"perspective moved and turned",
         MakeCamera(Projection::PERSPECTIVE, {3, 5, -10}, {25, -40, 0}),
         {-2, 1, 4}},
        {"perspective rolled", MakeCamera(Projection::PERSPECTIVE, {0, 2, -5}, {10, 0, 30}), {0.5f, 0.5f, 3}},
        {"orthographic", MakeCamera(Projection::ORTHOGRAPHIC, {0, 10, 0}, {90, 0, 0}), {2, 0, -3}},
        {"orthographic turned", MakeCamera(Projection::ORTHOGRAPHIC, {4, 4, 4}, {30, 200, 0}), {1, 1, 1}},
        {"half viewport",
         MakeCamera(Projection::PERSPECTIVE, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.25f, 0.5f, 0.5f}),
         {-1, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 screen = c.camera.WorldToScreenPoint(c.world);
        ExpectNear(c.camera.ScreenToWorldPoint(screen), c.world, 2e-3f);
        Vector3 viewport = c.camera.WorldToViewportPoint(c.world);
        ExpectNear(c.camera.ViewportToWorldPoint(viewport), c.world, 2e-3f);
        ExpectNear(c.camera.ScreenToViewportPoint(screen), viewport, 1e-4f);
        ExpectNear(c.camera.ViewportToScreenPoint(viewport), screen, 1e-2f);
        // The ray through the screen point passes through the world point.
        Ray ray = c.camera.ScreenPointToRay({screen.x, screen.y});
        Vector3 toPoint = c.world - ray.origin;
        float along = Vector3::Dot(toPoint, ray.direction);
        ExpectNear(ray.GetPoint(along), c.world, 2e-3f);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    }
}

TEST(Camera, ViewportRectMapsToItsPixels) {
    Camera c =
        MakeCamera(Projection::PERSPECTIVE, Vector3::Zero(), Vector3::Zero(), {0.5f, 0.25f, 0.5f, 0.5f});
    Vector4 r = c.PixelRect();
    EXPECT_EQ(r.x, 360.0f);
    EXPECT_EQ(r.y, 320.0f);
    EXPECT_EQ(r.z, 360.0f);
    EXPECT_EQ(r.w, 640.0f);
    // The centre of the view is the centre of the rect, not of the screen.
    ExpectNear(c.WorldToScreenPoint({0, 0, 5}), {540, 640, 5}, 1e-3f);
}

TEST(Camera, FrustumKeepsWhatIsVisibleAndDropsTheRest) {
    Camera c = MakeCamera(Projection::PERSPECTIVE, Vector3::Zero(), Vector3::Zero());
    c.farClip = 100.0f;
    Frustum f = c.GetFrustum();
    struct Case {
        Vector3 center;
        float size;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, 1, true},   {{0, 0, -10}, 1, false}, {{0, 0, 150}, 1, false}, {{0, 0, 99.8f}, 1, true},
        {{40, 0, 10}, 1, false}, {{0, 40, 10}, 1, false}, {{0, 7, 10}, 2, true}, // straddles the top plane
        {{0, 0, 0}, 2, true},                                                    // holds the camera
    };
    for (const Case& k : cases)
        EXPECT_EQ(f.Intersects(Bounds(k.center, Vector3::One() * k.size)), k.visible) << k.center;
}

TEST(Camera, BoundsFollowRotationAndScale) {
    Bounds unit(Vector3::Zero(), Vector3::One());
    Bounds turned = unit.Transformed(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 45, 0), {2, 1, 1}));
    ExpectNear(turned.center, {1, 2, 3}, 1e-5f);
    // A 2 × 1 footprint turned 45° covers (2 + 1) / √2 on x and z.
    float e = 3.0f / std::sqrt(2.0f) * 0.5f;
    ExpectNear(turned.extents, {e, 0.5f, e}, 1e-4f);
}
