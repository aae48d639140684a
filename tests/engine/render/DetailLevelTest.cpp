// Coarser stand-ins for round shapes far from the camera: which detail level a shape gets for its size on
// screen, and what the coarser meshes are. No GL.
#include "engine/render/Mesh.h"
#include "engine/scene/SceneRendering.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

void Shape(MeshRenderer& r, MeshShape shape, int segments, float radius = 0.5f, float cornerRadius = 0.1f) {
    r.shape = shape;
    r.segments = segments;
    r.radius = radius;
    r.size = Vector3::One();
    r.cornerRadius = cornerRadius;
}

TEST(DetailLevel, FollowsTheOutlineErrorOnScreen) {
    // The outline of a level's polygon lies within half a pixel of the authored one: R (1 - cos(step / 2)).
    struct Case {
        const char* name;
        MeshShape shape;
        int segments;
        float radius, cornerRadius, scale, pixelsPerUnit;
        int level;
    };
    const Case cases[] = {
        // A sphere 500 pixels across keeps every segment.
        {"large sphere", MeshShape::SPHERE, 16, 0.5f, 0.1f, 1.0f, 1000.0f, 0},
        // 5 pixels of radius: 8 segments are off by 0.38 px, 4 by 1.46 px.
        {"small sphere", MeshShape::SPHERE, 16, 0.5f, 0.1f, 1.0f, 10.0f, 1},
        {"scaled-up small sphere", MeshShape::SPHERE, 16, 0.5f, 0.1f, 2.0f, 5.0f, 1},
        {"tiny sphere", MeshShape::SPHERE, 16, 0.5f, 0.1f, 1.0f, 2.0f, 2},
        {"small cylinder", MeshShape::CYLINDER, 16, 0.5f, 0.1f, 1.0f, 10.0f, 1},
        // Too few segments to halve: 6 and 3 are as coarse as a circle gets.
        {"few segments", MeshShape::CAPSULE, 6, 0.5f, 0.1f, 1.0f, 0.5f, 2},
        // A rounded box's edges: 1.9 pixels of corner radius need two segments (0.15 px), not one (0.57 px).
        {"rounded box near", MeshShape::ROUNDED_BOX, 16, 0.5f, 0.014f, 1.0f, 138.0f, 1},
        {"rounded box far", MeshShape::ROUNDED_BOX, 16, 0.5f, 0.014f, 1.0f, 40.0f, 2},
        {"rounded box large", MeshShape::ROUNDED_BOX, 16, 0.5f, 0.2f, 1.0f, 200.0f, 0},
        // Shapes without curves have one level.
        {"box", MeshShape::BOX, 16, 0.5f, 0.1f, 1.0f, 0.01f, 0},
        {"plane", MeshShape::PLANE, 16, 0.5f, 0.1f, 1.0f, 0.01f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer r;
        Shape(r, c.shape, c.segments, c.radius, c.cornerRadius);
        EXPECT_EQ(RenderSystem::ChooseDetailLevel(r, c.scale, c.pixelsPerUnit), c.level);
    }
}

TEST(DetailLevel, CoarserLevelsHaveFewerTrianglesAndTheSameExtent) {
    RenderSystem system;
    for (MeshShape shape : {MeshShape::SPHERE, MeshShape::CAPSULE, MeshShape::CYLINDER, MeshShape::CONE,
                            MeshShape::ROUNDED_BOX}) {
        SCOPED_TRACE(int(shape));
        MeshRenderer r;
        Shape(r, shape, 16);
        size_t previous = 0;
        Bounds authored;
        for (int level = 0; level < MeshRenderer::DETAIL_LEVELS; ++level) {
            auto mesh = system.GetPrimitive(r, level);
            ASSERT_TRUE(mesh && !mesh->Empty());
            size_t triangles = mesh->Data().TriangleCount();
            if (level == 0)
                authored = mesh->LocalBounds();
            else
                EXPECT_LT(triangles, previous) << "level " << level;
            previous = triangles;
            // Inscribed polygons: never larger than the authored shape, and not much smaller.
            Vector3 grow = mesh->LocalBounds().extents - authored.extents;
            EXPECT_LE(std::fmax(grow.x, std::fmax(grow.y, grow.z)), 1e-4f) << "level " << level;
            EXPECT_GE(mesh->LocalBounds().extents.y, authored.extents.y * 0.7f) << "level " << level;
            EXPECT_EQ(system.GetPrimitive(r, level), mesh) << "levels are shared";
        }
    }
}

} // namespace
