// Fixed scenes rendered offscreen and compared with committed reference pictures, plus pixel probes that say
// what each scene must show whatever the reference holds.
#include "RenderTestSupport.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

#include <SDL2/SDL_events.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Engine;
using namespace RenderTest;

namespace {

Camera PortraitCamera(Vector3 position, Vector3 lookAt) {
    Camera c;
    c.position = position;
    c.rotation = Quaternion::LookRotation(lookAt - position);
    c.fieldOfView = 50.0f;
    c.clearColor = Color(0.1f, 0.12f, 0.16f);
    return c;
}

// A disc with a soft edge: opaque centre, transparent corners.
std::shared_ptr<Texture> DiscTexture(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            uint8_t* p = image.At(x, y);
            p[0] = 255, p[1] = 220, p[2] = 60;
            p[3] = uint8_t(std::lround(255.0f * std::fmin(1.0f, std::fmax(0.0f, (1.0f - d) * 4.0f))));
        }
    return std::make_shared<Texture>(std::move(image), "disc");
}

std::shared_ptr<Texture> CheckerTexture() {
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t v = ((x / 2 + y / 2) % 2) ? 255 : 40;
            uint8_t* p = image.At(x, y);
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    auto t = std::make_shared<Texture>(std::move(image), "checker");
    t->filter = TextureFilter::NEAREST;
    return t;
}

using Screenshot = GlFixture;
using WindowTest = GlFixture;

} // namespace

TEST_F(Screenshot, LitBoxAndSphere) {
    auto box = Mesh::Make(Primitives::Box());
    auto sphere = Mesh::Make(Primitives::Sphere(0.6f, 32, 20));
    auto ground = Mesh::Make(Primitives::Plane(8, 8));
    Material red(ShaderKind::LIT), blue(ShaderKind::LIT), grey(ShaderKind::LIT);
    red.SetMainColor(Color(0.9f, 0.2f, 0.2f));
    blue.SetMainColor(Color(0.2f, 0.4f, 0.95f));
    grey.SetMainColor(Color(0.7f, 0.7f, 0.7f));
    DrawList list;
    list.Add(*box, red, Matrix4x4::TRS({-0.6f, 0.5f, 0}, Quaternion::Euler(0, 30, 0), Vector3::One()));
    list.Add(*sphere, blue, Matrix4x4::TRS({0.7f, 0.6f, -0.8f}, Quaternion::Identity(), Vector3::One()));
    list.Add(*ground, grey, Matrix4x4::Identity());
    Gfx().environment.light.direction = Vector3(0.5f, -1.0f, 0.8f);
    Camera camera = PortraitCamera({0, 3.2f, -5.5f}, {0, 0.5f, 0});
    Gfx().Render(camera, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesReference(frame, "lit_box_and_sphere");

    // The box's top faces the light more than its front: it must be brighter.
    camera.targetWidth = WIDTH, camera.targetHeight = HEIGHT;
    Vector3 top = camera.WorldToScreenPoint({-0.6f, 1.0f, 0}),
            front = camera.WorldToScreenPoint({-0.6f, 0.4f, -0.5f});
    Rgba topPixel = PixelAt(frame, int(top.x), HEIGHT - 1 - int(top.y) + 2);
    Rgba frontPixel = PixelAt(frame, int(front.x), HEIGHT - 1 - int(front.y));
    EXPECT_GT(topPixel.r, frontPixel.r);
    EXPECT_GT(topPixel.r, topPixel.b * 2) << "the box is red";
    EXPECT_EQ(Gfx().Stats().drawCalls, 3);
}

TEST_F(Screenshot, FogOverARowOfCubes) {
    auto box = Mesh::Make(Primitives::Box());
    Material mat(ShaderKind::LIT);
    mat.SetMainColor(Color(0.15f, 0.7f, 0.3f));
    DrawList list;
    for (int i = 0; i < 10; ++i)
        list.Add(*box, mat,
                 Matrix4x4::TRS({(i % 2) ? 0.9f : -0.9f, 0, 3.0f + i * 4.0f}, Quaternion::Euler(0, 20, 0),
                                Vector3::One()));
    Color fogColor(0.85f, 0.6f, 0.75f);
    Gfx().environment.fog = {true, fogColor, 5.0f, 35.0f};
    Camera camera = PortraitCamera({0, 1.5f, -2.0f}, {0, 0, 20});
    camera.clearColor = fogColor;
    Gfx().Render(camera, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesReference(frame, "fog_row_of_cubes");
}

TEST_F(Screenshot, LinearFogBlendsByDistanceFromTheCamera) {
    auto box = Mesh::Make(Primitives::Box());
    Material black(ShaderKind::UNLIT);
    black.SetMainColor(Color::Black());
    Gfx().environment.fog = {true, Color(0.8f, 0.6f, 0.4f), 5.0f, 35.0f};
    struct Case {
        float faceDistance;
        int r, g, b;
    } cases[] = {
        {3.0f, 0, 0, 0},        // before the start: no fog
        {20.0f, 102, 77, 51},   // half way: half fog
        {50.0f, 204, 153, 102}, // past the end: all fog
    };
    for (const Case& c : cases) {
        DrawList list;
        list.Add(*box, black,
                 Matrix4x4::TRS({0, 0, c.faceDistance + 0.5f}, Quaternion::Identity(), Vector3::One()));
        Camera camera;
        camera.clearColor = Color::White();
        Gfx().Render(camera, list, Target());
        Rgba p = PixelAt(Gfx().ReadPixels(Target()), WIDTH / 2, HEIGHT / 2);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b, 2))
            << "at " << c.faceDistance << ": " << p.r << " " << p.g << " " << p.b;
    }
}

TEST_F(Screenshot, FogReachesTheFarEndOfAFloorWhoseMiddleIsBeforeTheStart) {
    // Draws wholly before the fog's start skip the fog; this floor's middle is before it, its far end past.
    auto box = Mesh::Make(Primitives::Box({2.0f, 0.1f, 60.0f}));
    Material black(ShaderKind::UNLIT);
    black.SetMainColor(Color::Black());
    Gfx().environment.fog = {true, Color(0.8f, 0.6f, 0.4f), 5.0f, 35.0f};
    DrawList list;
    list.Add(*box, black, Matrix4x4::TRS({0, -1.05f, 4.0f}, Quaternion::Identity(), Vector3::One()));
    Camera camera; // at the origin, looking along +z
    camera.clearColor = Color::White();
    Gfx().Render(camera, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    // The row where the floor (1 below the eye) is `depth` ahead: 1 / (depth × tan(fov / 2)) below the
    // middle.
    auto rowAt = [&](float depth) {
        float ndc = 1.0f / (depth * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f));
        return int(std::lround((1.0f + ndc) * 0.5f * float(HEIGHT)));
    };
    Rgba near = PixelAt(frame, WIDTH / 2, rowAt(4.0f)), far = PixelAt(frame, WIDTH / 2, rowAt(25.0f));
    EXPECT_TRUE(Near(near, 0, 0, 0, 2)) << near.r << " " << near.g << " " << near.b;
    // Two thirds fog at 25 (a pixel row spans about two units of depth there).
    EXPECT_TRUE(Near(far, 136, 102, 68, 20)) << far.r << " " << far.g << " " << far.b;
}

TEST_F(Screenshot, GradientBackgroundWithTransparentSprite) {
    auto backdrop = Mesh::Make(Primitives::Quad(20, 20));
    auto box = Mesh::Make(Primitives::RoundedBox({1.2f, 1.2f, 1.2f}, 0.25f, 4));
    Material sky(ShaderKind::GRADIENT);
    sky.SetColor("_ColorBot", Color(0.95f, 0.55f, 0.3f));
    sky.SetColor("_ColorMid", Color(0.95f, 0.85f, 0.7f));
    sky.SetColor("_ColorTop", Color(0.3f, 0.5f, 0.9f));
    sky.SetFloat("_GradientMid", 0.4f);
    sky.receiveFog = false;
    sky.renderQueue = 1000; // behind everything, drawn first
    Material props(ShaderKind::FACE_GRADIENT);
    const char* faces[] = {"F", "B", "L", "R", "T", "D"};
    for (const char* f : faces) {
        props.SetColor(std::string("_Color1_") + f, Color(0.2f, 0.2f, 0.6f));
        props.SetColor(std::string("_Color2_") + f, Color(0.4f, 0.9f, 0.9f));
    }
    props.SetColor("_Color1_T", Color(1, 1, 1));
    props.SetColor("_Color2_T", Color(1, 1, 1));
    Material sprite(ShaderKind::SPRITE);
    sprite.SetMainTexture(DiscTexture(64));
    sprite.SetMainColor(Color(1, 1, 1, 0.8f));
    sprite.blend = BlendMode::ALPHA;
    sprite.depthWrite = false;
    sprite.cull = CullMode::OFF;

    DrawList list;
    // Transparent item first in the list: the renderer must still draw it after the opaque ones.
    list.AddSprite(sprite,
                   Matrix4x4::TRS({0.45f, 0.5f, -1.0f}, Quaternion::Identity(), Vector3::One() * 1.2f), true);
    list.Add(*backdrop, sky, Matrix4x4::TRS({0, 0, 6}, Quaternion::Identity(), Vector3::One()));
    list.Add(*box, props, Matrix4x4::TRS({0, -0.3f, 1}, Quaternion::Euler(20, 35, 0), Vector3::One()));
    Camera camera = PortraitCamera({0, 0, -4}, {0, 0, 0});
    Gfx().Render(camera, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesReference(frame, "gradient_and_sprite");

    // Top of the frame is near the top colour, bottom near the bottom colour (the gradient is not flipped).
    Rgba top = PixelAt(frame, 5, 5), bottom = PixelAt(frame, 5, HEIGHT - 5);
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.r, bottom.b);
    // The sprite's centre blends yellow over whatever is behind: neither pure sprite nor pure background.
    camera.targetWidth = WIDTH, camera.targetHeight = HEIGHT;
    Vector3 c = camera.WorldToScreenPoint({0.45f, 0.5f, -1.0f});
    Rgba centre = PixelAt(frame, int(c.x), HEIGHT - 1 - int(c.y));
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 160);
    EXPECT_GT(centre.b, 20) << "20% of the background shows through";
}

TEST_F(Screenshot, UiQuadBatch) {
    auto checker = CheckerTexture();
    auto disc = DiscTexture(32);
    UiBatch batch;
    batch.AddQuad(nullptr, {10, 10, 160, 60}, {0, 0, 1, 1}, Color(0.2f, 0.6f, 0.3f));
    batch.AddQuad(checker.get(), {20, 90, 140, 70}, {0, 0, 2, 1}); // uv rect repeats twice across
    batch.AddQuad(nullptr, {40, 180, 100, 100}, {0, 0, 1, 1}, Color(0.9f, 0.1f, 0.1f, 0.5f));
    batch.AddQuad(nullptr, {80, 220, 90, 90}, {0, 0, 1, 1}, Color(0.1f, 0.2f, 0.9f, 0.5f));
    batch.PushClip({0, 0, 90, 320}); // clips the right half of the disc away
    batch.AddQuad(disc.get(), {50, 30, 80, 80});
    batch.PopClip();

    Camera camera;
    camera.clearColor = Color(0.95f, 0.95f, 0.95f);
    Gfx().Render(camera, DrawList(), Target());
    Gfx().RenderUi(batch, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesReference(frame, "ui_quad_batch");

    auto at = [&](int x, int yFromBottom) { return PixelAt(frame, x, HEIGHT - 1 - yFromBottom); };
    EXPECT_TRUE(Near(at(15, 15), 51, 153, 77)) << "plain colour quad";
    EXPECT_TRUE(Near(at(60, 200), 242, 134, 134)) << "half red over the clear colour";
    EXPECT_TRUE(Near(at(120, 240), 131, 92, 182)) << "half blue over half red over the clear colour";
    EXPECT_TRUE(Near(at(88, 50), 255, 220, 60)) << "disc inside the clip";
    EXPECT_TRUE(Near(at(92, 50), 51, 153, 77)) << "disc cut off by the clip";
}

TEST_F(Screenshot, DynamicMeshReuploadsRewrittenVertices) {
    auto source = Mesh::Make(Primitives::Quad(1, 1));
    std::shared_ptr<Mesh> working = source->CloneDynamic();
    Material white(ShaderKind::UNLIT);
    white.cull = CullMode::OFF;
    Camera camera;
    camera.projection = Projection::ORTHOGRAPHIC;
    camera.orthographicSize = 1.0f;
    camera.clearColor = Color::Black();
    camera.position = {0, 0, -5};
    auto centreIsWhite = [&] {
        DrawList list;
        list.Add(*working, white, Matrix4x4::Identity());
        Gfx().Render(camera, list, Target());
        Image frame = Gfx().ReadPixels(Target());
        return PixelAt(frame, WIDTH / 2, HEIGHT / 2).r > 200;
    };
    EXPECT_TRUE(centreIsWhite());
    // Move the quad out of the centre, as a soft-body effect rewriting vertices would.
    std::vector<Vector3> moved(working->Vertices().begin(), working->Vertices().end());
    for (Vector3& v : moved)
        v.x += 2.0f;
    ASSERT_TRUE(working->SetVertices(moved));
    EXPECT_FALSE(centreIsWhite());
    EXPECT_EQ(source->Vertices()[0].x, -0.5f) << "the original mesh is untouched";
}

TEST_F(Screenshot, MeshWithoutItsCpuCopyDrawsAsBefore) {
    // Merged scenery drops its CPU arrays once uploaded; the GPU copy goes on drawing it, frame after frame.
    auto kept = Mesh::Make(Primitives::Box({1, 1, 1}));
    auto dropped = Mesh::Make(Primitives::Box({1, 1, 1}));
    dropped->ReleaseCpuCopyOnUpload();
    Material lit(ShaderKind::LIT);
    lit.SetMainColor(Color(0.9f, 0.6f, 0.2f));
    Camera camera = PortraitCamera({1.5f, 1.8f, -3.0f}, {0, 0, 0});
    auto draw = [&](const Mesh& mesh) {
        DrawList list;
        list.Add(mesh, lit, Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 30, 0), Vector3::One()));
        Gfx().Render(camera, list, Target());
        return Gfx().ReadPixels(Target());
    };
    Image reference = draw(*kept);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Image image = draw(*dropped);
        EXPECT_EQ(CompareImages(image, reference, 0).differingPixels, 0);
        EXPECT_TRUE(dropped->Data().positions.empty());
        EXPECT_FALSE(dropped->Empty());
    }
    EXPECT_FALSE(Near(PixelAt(reference, WIDTH / 2, HEIGHT / 2), 26, 31, 41, 8)) << "the box is in view";
}

TEST_F(Screenshot, FrustumCullingSkipsItemsOutsideTheView) {
    auto box = Mesh::Make(Primitives::Box());
    Material mat(ShaderKind::LIT);
    DrawList list;
    list.Add(*box, mat, Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One()));  // in view
    list.Add(*box, mat, Matrix4x4::TRS({0, 0, -5}, Quaternion::Identity(), Vector3::One())); // behind
    list.Add(*box, mat, Matrix4x4::TRS({50, 0, 5}, Quaternion::Identity(), Vector3::One())); // far right
    list.Add(*box, mat,
             Matrix4x4::TRS({0, 0, 2000}, Quaternion::Identity(), Vector3::One())); // past far clip
    list.Add(*box, mat, Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One()), 3); // masked layer
    Camera camera;
    camera.cullingMask = ~(1u << 3);
    Gfx().Render(camera, list, Target());
    EXPECT_EQ(Gfx().Stats().submitted, 5);
    EXPECT_EQ(Gfx().Stats().culled, 4);
    EXPECT_EQ(Gfx().Stats().drawCalls, 1);
}

TEST_F(Screenshot, SortingGroupsSharedMaterials) {
    auto box = Mesh::Make(Primitives::Box());
    auto sphere = Mesh::Make(Primitives::Sphere());
    Material a(ShaderKind::LIT), b(ShaderKind::UNLIT);
    DrawList list;
    // Interleaved on purpose: a naive renderer would switch on every item.
    for (int i = 0; i < 8; ++i) {
        Matrix4x4 m = Matrix4x4::TRS({float(i % 4) - 1.5f, float(i / 4), 6}, Quaternion::Identity(),
                                     Vector3::One() * 0.5f);
        list.Add(i % 2 ? *box : *sphere, i % 3 ? a : b, m);
    }
    Gfx().Render(Camera(), list, Target());
    EXPECT_EQ(Gfx().Stats().drawCalls, 8);
    // The lit material's boxes (flat faces, lit per vertex) and spheres use two variants of its shader:
    // each variant and each material within it is set once.
    EXPECT_EQ(Gfx().Stats().programChanges, 3);
    EXPECT_EQ(Gfx().Stats().materialChanges, 3);
}

// Opaque draws go near to far even across shaders: a far wall drawn first would be shaded where the near
// box then covers it. The far wall's shader sorts before the near box's, so grouping alone would.
TEST_F(Screenshot, NearOpaqueItemsDrawFirstWhateverTheirShader) {
    auto box = Mesh::Make(Primitives::Box());
    Material nearMaterial(ShaderKind::UNLIT), farMaterial(ShaderKind::LIT);
    Matrix4x4 nearBox = Matrix4x4::TRS({0, 0, 4}, Quaternion::Identity(), Vector3::One());
    Matrix4x4 farWall = Matrix4x4::TRS({0, 0, 12}, Quaternion::Identity(), Vector3(8, 8, 1));
    auto shaded = [&](bool withNear, bool withFar) {
        DrawList list;
        if (withFar) list.Add(*box, farMaterial, farWall);
        if (withNear) list.Add(*box, nearMaterial, nearBox);
        Gfx().CountShadedPixels(true);
        Gfx().Render(Camera(), list, Target());
        Gfx().CountShadedPixels(false);
        return Gfx().Stats().shadedPixels;
    };
    int64_t nearOnly = shaded(true, false), farOnly = shaded(false, true), both = shaded(true, true);
    ASSERT_GT(nearOnly, 0);
    ASSERT_GT(farOnly, nearOnly);
    // Every pixel is shaded once: the wall behind the box is rejected by the depth test.
    EXPECT_EQ(both, farOnly);
}

TEST_F(Screenshot, FlatFacesLookTheSameLitPerVertexAsPerPixel) {
    // A box's faces go through the per-vertex path; the same box with its normals nudged apart (by far less
    // than a colour step) goes through the per-pixel one. Both must give the same picture, fog included.
    MeshData flatData = Primitives::Box({1.2f, 1.0f, 1.4f});
    for (size_t i = 0; i < flatData.positions.size(); ++i)
        flatData.colors.push_back(Color(0.4f + 0.1f * float(i % 5), 0.9f - 0.1f * float(i % 4), 0.6f));
    MeshData roundData = flatData;
    for (size_t i = 0; i < roundData.normals.size(); ++i)
        roundData.normals[i] += Vector3(1, -1, 1) * (i % 2 ? 3e-4f : -3e-4f);
    size_t flatCount = 0, roundCount = 0;
    flatData.FlatTrianglesFirst(flatCount);
    roundData.FlatTrianglesFirst(roundCount);
    ASSERT_EQ(flatCount, flatData.indices.size());
    ASSERT_EQ(roundCount, 0u);
    auto flatBox = Mesh::Make(flatData), roundBox = Mesh::Make(roundData);

    Material lit(ShaderKind::LIT);
    lit.SetMainColor(Color(0.9f, 0.5f, 0.3f));
    lit.SetColor("_HColor", Color(1.0f, 0.9f, 0.8f));
    lit.SetColor("_SColor", Color(0.5f, 0.4f, 0.9f));
    Material colored(ShaderKind::VERTEX_COLOR);
    colored.SetColor("_Tint", Color(0.9f, 1.0f, 0.8f));
    Material faces(ShaderKind::FACE_GRADIENT);
    const char* names[] = {"F", "B", "L", "R", "T", "D"};
    for (int f = 0; f < 6; ++f) {
        faces.SetColor(std::string("_Color1_") + names[f],
                       Color(0.2f * float(f), 0.5f, 1.0f - 0.15f * float(f)));
        faces.SetColor(std::string("_Color2_") + names[f], Color(1.0f, 0.1f * float(f), 0.3f));
    }
    Material textured(ShaderKind::LIT);
    textured.SetMainTexture(CheckerTexture());
    // A see-through box: all its triangles are flat, so its triangle order survives the split.
    Material glass(ShaderKind::LIT);
    glass.SetMainColor(Color(0.3f, 0.8f, 1.0f, 0.75f));
    glass.blend = BlendMode::ALPHA;
    glass.depthWrite = false;
    const Material* materials[] = {&lit, &colored, &faces, &textured, &glass};

    Camera camera = PortraitCamera({1.5f, 2.0f, -3.5f}, {0, 0, 0});
    // The box spans depths of about 3.4 to 5.2: fog whose ramp holds it, whose start or end cuts through
    // it (where the clamp bends the ramp inside its faces), and which it lies wholly past.
    struct FogCase {
        float start, end;
    } fogCases[] = {{3.0f, 6.0f}, {4.3f, 8.0f}, {1.0f, 4.3f}, {0.5f, 2.0f}};
    for (const FogCase& f : fogCases)
        for (const Material* m : materials) {
            Gfx().environment.fog = {true, Color(0.7f, 0.8f, 0.9f), f.start, f.end};
            SCOPED_TRACE(m->Name() + " shader " + std::to_string(int(m->Shader())) + " fog " +
                         std::to_string(f.start) + ".." + std::to_string(f.end));
            Image frames[2];
            for (int k = 0; k < 2; ++k) {
                DrawList list;
                list.Add(k == 0 ? *flatBox : *roundBox, *m,
                         Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(10, 35, 0), Vector3::One()));
                Gfx().Render(camera, list, Target());
                frames[k] = Gfx().ReadPixels(Target());
            }
            ImageDiff diff = CompareImages(frames[0], frames[1], 2);
            EXPECT_LE(diff.maxChannelDelta, 2);
            // The box fills a good part of the frame: the comparison is not between two empty pictures.
            EXPECT_FALSE(Near(PixelAt(frames[0], WIDTH / 2, HEIGHT / 2), 26, 31, 41, 8));
        }
}

TEST_F(Screenshot, TransparentItemsBlendFarToNear) {
    auto quad = Mesh::Make(Primitives::Quad(2, 2));
    Material nearRed(ShaderKind::UNLIT), farBlue(ShaderKind::UNLIT);
    for (Material* m : {&nearRed, &farBlue}) {
        m->blend = BlendMode::ALPHA;
        m->depthWrite = false;
    }
    nearRed.SetMainColor(Color(1, 0, 0, 0.5f));
    farBlue.SetMainColor(Color(0, 0, 1, 0.5f));
    DrawList list;
    list.Add(*quad, nearRed, Matrix4x4::TRS({0, 0, 3}, Quaternion::Identity(), Vector3::One()));
    list.Add(*quad, farBlue, Matrix4x4::TRS({0, 0, 6}, Quaternion::Identity(), Vector3::One()));
    Camera camera;
    camera.clearColor = Color::Black();
    Gfx().Render(camera, list, Target());
    Rgba p = PixelAt(Gfx().ReadPixels(Target()), WIDTH / 2, HEIGHT / 2);
    // Red over (blue over black): red keeps half, blue a quarter.
    EXPECT_TRUE(Near(p, 128, 0, 64, 3)) << p.r << " " << p.g << " " << p.b;
}

TEST_F(WindowTest, FramebufferCanBeSavedAsPng) {
    // The window's own framebuffer (not an offscreen target), as the --screenshot run uses it.
    Camera camera;
    camera.clearColor = Color(0.2f, 0.4f, 0.6f);
    FrameTarget windowTarget{0, window->Width(), window->Height()};
    Gfx().Render(camera, DrawList(), windowTarget);
    std::string path = ::testing::TempDir() + "/window-screenshot.png";
    ASSERT_TRUE(Gfx().SaveScreenshot(windowTarget, path));
    Image saved;
    ASSERT_TRUE(Image::Load(path, saved));
    EXPECT_EQ(saved.width, window->Width());
    EXPECT_EQ(saved.height, window->Height());
    EXPECT_TRUE(Near(PixelAt(saved, saved.width / 2, saved.height / 2), 51, 102, 153, 1));
}

TEST_F(Screenshot, StylisedProps) {
    // Vertex colours, toon tints, a scrolled and tiled texture and a shipped mesh file in one frame.
    MeshData capsuleData = Primitives::Capsule(0.35f, 1.4f, 20, 6);
    for (Vector3 p : capsuleData.positions)
        capsuleData.colors.push_back(
            Color::Lerp(Color(0.9f, 0.3f, 0.6f), Color(1.0f, 0.9f, 0.3f), p.y / 1.4f + 0.5f));
    auto capsule = Mesh::Make(capsuleData);
    auto cylinder = Mesh::Make(Primitives::Cylinder(0.35f, 1.0f, 20));
    auto cone = Mesh::Make(Primitives::Cone(0.4f, 0.9f, 20));
    const char* content = std::getenv("TALL_CONTENT_DIR");
    if (!content) GTEST_SKIP() << "TALL_CONTENT_DIR is not set (ctest sets it)";
    std::string contentDir = content;
    auto heel = LoadMesh(contentDir + "/Meshes/HeelSegment.json");
    ASSERT_FALSE(heel->Empty());

    Material vertexColored(ShaderKind::VERTEX_COLOR);
    Material scrolled(ShaderKind::UNLIT);
    scrolled.SetMainTexture(CheckerTexture());
    scrolled.textureScale = {2, 1};
    scrolled.textureOffset = {0, -0.25f}; // as a ground scroller moves its texture
    Material toon(ShaderKind::LIT);
    toon.SetMainColor(Color(0.3f, 0.8f, 0.5f));
    toon.SetColor("_HColor", Color(1.0f, 0.95f, 0.8f));
    toon.SetColor("_SColor", Color(0.4f, 0.3f, 0.8f));
    Material heelMat(ShaderKind::VERTEX_COLOR);

    DrawList list;
    list.Add(*capsule, vertexColored,
             Matrix4x4::TRS({-0.6f, 0.9f, 0}, Quaternion::Identity(), Vector3::One()));
    list.Add(*cylinder, scrolled,
             Matrix4x4::TRS({0.6f, 0.9f, 0}, Quaternion::Euler(0, 30, 0), Vector3::One()));
    list.Add(*cone, toon, Matrix4x4::TRS({-0.5f, -0.6f, 0}, Quaternion::Identity(), Vector3::One()));
    for (int i = 0; i < 4; ++i)
        list.Add(*heel, heelMat,
                 Matrix4x4::TRS({0.6f, -1.1f + i * 0.3f, 0}, Quaternion::Euler(0, i * 12.0f, 0),
                                Vector3::One() * 1.6f));
    Camera camera = PortraitCamera({0, 0.6f, -4.5f}, {0, 0, 0});
    Gfx().environment.light.direction = Vector3(0.4f, -0.8f, 0.6f);
    Gfx().Render(camera, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesReference(frame, "stylised_props");
}

TEST_F(Screenshot, TextureOffsetScrollsTheMainTexture) {
    // Left half black, right half white; an offset of half a texture swaps them.
    Image halves(2, 1, 0, 0, 0);
    std::fill_n(halves.At(1, 0), 3, uint8_t(255));
    auto texture = std::make_shared<Texture>(std::move(halves), "halves");
    texture->filter = TextureFilter::NEAREST;
    auto quad = Mesh::Make(Primitives::Quad(2, 2));
    Material m(ShaderKind::UNLIT);
    m.SetMainTexture(texture);
    Camera camera;
    camera.projection = Projection::ORTHOGRAPHIC;
    camera.orthographicSize = 1.0f;
    camera.position = {0, 0, -5};
    struct Case {
        float offset;
        bool leftWhite;
    } cases[] = {{0.0f, false}, {0.5f, true}, {1.0f, false}, {-0.5f, true}};
    for (const Case& c : cases) {
        m.textureOffset = {c.offset, 0};
        DrawList list;
        list.Add(*quad, m, Matrix4x4::Identity());
        Gfx().Render(camera, list, Target());
        Image frame = Gfx().ReadPixels(Target());
        int y = HEIGHT / 2;
        EXPECT_EQ(PixelAt(frame, WIDTH / 2 - 20, y).r > 128, c.leftWhite) << "offset " << c.offset;
        EXPECT_EQ(PixelAt(frame, WIDTH / 2 + 20, y).r > 128, !c.leftWhite) << "offset " << c.offset;
    }
}

TEST_F(WindowTest, HandsEventsToTheCaller) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int seen = 0;
    EXPECT_FALSE(window->PumpEvents([&](const SDL_Event& e) { seen += e.type == SDL_QUIT; }));
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(window->QuitRequested());
}

TEST_F(Screenshot, SecondCameraDrawsOnlyInsideItsViewport) {
    auto box = Mesh::Make(Primitives::Box());
    Material white(ShaderKind::UNLIT);
    DrawList list;
    list.Add(*box, white, Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), Vector3::One() * 0.5f));
    Camera main;
    main.clearColor = Color::Black();
    Gfx().Render(main, list, Target());
    // An overlay camera in the top-right quarter: clears its own rect only and draws its own view there.
    Camera overlay = main;
    overlay.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    overlay.clearColor = Color::Blue();
    Gfx().Render(overlay, list, Target());
    Image frame = Gfx().ReadPixels(Target());
    EXPECT_TRUE(Near(PixelAt(frame, WIDTH / 2, HEIGHT / 2), 255, 255, 255)) << "main view's box untouched";
    EXPECT_TRUE(Near(PixelAt(frame, 5, HEIGHT - 5), 0, 0, 0)) << "outside the overlay: main clear colour";
    EXPECT_TRUE(Near(PixelAt(frame, WIDTH - 5, 5), 0, 0, 255)) << "overlay clear colour";
    EXPECT_TRUE(Near(PixelAt(frame, WIDTH * 3 / 4, HEIGHT / 4), 255, 255, 255))
        << "overlay's box at its centre";
}
