// Scenery that stays put is merged into few draws: a scene of props drawn through the render system looks
// the same merged as drawn one by one, and whatever changes shows in the very frame it changes.
#include "RenderTestSupport.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Engine;
using namespace RenderTest;

namespace {

class StaticBatch : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        RuntimeConfig config;
        config.headless = false;
        runtime = std::make_unique<Runtime>(config);
        runtime->SetScreenSize({WIDTH, HEIGHT});
        system = runtime->AddSystem(std::make_unique<RenderSystem>());
        std::unique_ptr<Renderer> own = Renderer::Create();
        ASSERT_TRUE(own);
        system->AttachRenderer(std::move(own), [] { return Target(); });
        runtime->CreateScene("Props");
        SceneObject* cam = runtime->CreateObject("Camera");
        auto* camera = cam->AddComponent<SceneCamera>();
        camera->clearColor = Color(0.1f, 0.12f, 0.16f);
        cam->GetTransform().SetPosition({0, 6, -9});
        cam->GetTransform().SetEulerAngles({28, 0, 0});
        red = Material::Make(ShaderKind::LIT, "Red");
        red->SetMainColor(Color(0.9f, 0.2f, 0.2f));
        blue = Material::Make(ShaderKind::LIT, "Blue");
        blue->SetMainColor(Color(0.2f, 0.3f, 0.9f));
        // A floor, then a grid of boxes and spheres, the two materials alternating.
        Add(MeshShape::PLANE, red, {0, 0, 6}, {1, 1, 1})->size = {12, 1, 24};
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 5; ++column)
                props.push_back(Add(
                    (row + column) % 3 ? MeshShape::BOX : MeshShape::SPHERE, (row + column) % 2 ? red : blue,
                    {float(column) * 1.8f - 3.6f, 0.5f, float(row) * 2.0f}, {1, 1 + 0.3f * row, 1}));
        // The far rows' props have materials of their own, alike in every property to the shared ones (as a
        // tint in content makes them): they are merged with the shared material's props.
        for (size_t i = 15; i < props.size(); ++i)
            props[i]->GetMaterial().SetMainColor(props[i]->GetSharedMaterial()->MainColor());
    }
    void TearDown() override {
        if (runtime) system->ReleaseGpu();
        runtime.reset();
    }

    MeshRenderer* Add(MeshShape shape, const std::shared_ptr<Material>& material, Vector3 at, Vector3 scale) {
        SceneObject* o = runtime->CreateObject("Prop");
        auto* r = o->AddComponent<MeshRenderer>();
        r->shape = shape;
        r->SetSharedMaterial(material);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        return r;
    }

    // Plays frames and returns the picture of the last one.
    Image Frames(int count) {
        for (int i = 0; i < count; ++i)
            runtime->Frame(1.0f / 60.0f);
        return Gfx().ReadPixels(Target());
    }
    // Long enough for every prop to settle and every batch to be built.
    Image Settled() { return Frames(3 * StaticBatches::SETTLE_FRAMES + 20); }
    int Draws() const { return system->GetRenderer()->Stats().drawCalls; }

    std::unique_ptr<Runtime> runtime;
    RenderSystem* system = nullptr;
    std::shared_ptr<Material> red, blue;
    std::vector<MeshRenderer*> props;
};

// Pixels that differ between two pictures of the scene.
int64_t Differing(const Image& a, const Image& b) {
    ImageDiff diff = CompareImages(a, b, CHANNEL_TOLERANCE);
    EXPECT_TRUE(diff.sameSize);
    return diff.differingPixels;
}

} // namespace

TEST_F(StaticBatch, MergedSceneryLooksTheSameInFewerDraws) {
    system->batchStatic = false;
    Image alone = Settled();
    int drawsAlone = Draws();
    system->batchStatic = true;
    Image merged = Settled();
    EXPECT_GT(system->GetStaticBatches().BatchCount(), 0u);
    // Round shapes stay apart (they are drawn coarser with distance); the boxes and the floor are merged.
    size_t round = size_t(std::count_if(props.begin(), props.end(),
                                        [](const MeshRenderer* r) { return r->shape == MeshShape::SPHERE; }));
    EXPECT_EQ(system->GetStaticBatches().BakedRendererCount(), props.size() - round + 1);
    // Two materials (and their alike copies) over two regions; each batch is at most two draws (flat and
    // rounded triangles).
    EXPECT_LE(Draws(), int(2 * system->GetStaticBatches().BatchCount() + round));
    EXPECT_LT(Draws(), drawsAlone / 2) << drawsAlone << " draws one by one";
    // Edges may land on neighbouring pixels (world-space vertices round differently), nothing more.
    EXPECT_LE(double(Differing(merged, alone)), DIFFERING_FRACTION * WIDTH * HEIGHT);
}

TEST_F(StaticBatch, ChangesShowInTheFrameTheyHappen) {
    Settled();
    ASSERT_GT(system->GetStaticBatches().BatchCount(), 0u);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a prop moves",
         [this] {
             props[7]->GetTransform().SetPosition({0.4f, 2.5f, 3.0f});
         }},
        {"a prop is switched off", [this] { props[12]->GetSceneObject().SetActive(false); }},
        {"a prop takes another material", [this] { props[3]->SetSharedMaterial(blue); }},
        {"a prop is scaled",
         [this] {
             props[20]->GetTransform().SetLocalScale({2, 0.5f, 2});
         }},
        {"a prop's own material is recoloured",
         [this] { props[17]->GetMaterial().SetMainColor(Color::White()); }},
        {"a shared material is recoloured", [this] { red->SetMainColor(Color(0.2f, 0.9f, 0.3f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image before = Frames(1);
        c.change();
        // The same change drawn one by one is the truth; the change itself is plainly visible.
        Image merged = Frames(1);
        system->batchStatic = false;
        Image alone = Frames(1);
        system->batchStatic = true;
        EXPECT_GT(Differing(before, alone), 60);
        EXPECT_LE(Differing(merged, alone), 20);
        // And once things are quiet again the scene is merged again.
        Settled();
        EXPECT_GT(system->GetStaticBatches().BatchCount(), 0u);
    }
}
