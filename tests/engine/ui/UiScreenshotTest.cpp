// A small canvas drawn offscreen and compared with its committed reference picture, plus pixel probes that
// say what it must show whatever the reference holds.
#include "../render/RenderTestSupport.h"

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <cstdlib>
#include <filesystem>

using namespace Engine;
using namespace RenderTest;

namespace {

class UiScreenshot : public GlFixture {
protected:
    void ExpectMatchesUiReference(const Image& image, const std::string& name) {
        namespace fs = std::filesystem;
        fs::path reference = fs::path(TALL_TEST_SOURCE_DIR) / "engine/ui/reference" / (name + ".png");
        const char* update = std::getenv("TALL_UPDATE_REFERENCES");
        if (update && std::string(update) == "1") {
            ASSERT_TRUE(image.SavePng(reference.string()));
            return;
        }
        Image expected;
        std::string error;
        ASSERT_TRUE(Image::Load(reference.string(), expected, &error)) << error;
        ImageDiff diff = CompareImages(image, expected, CHANNEL_TOLERANCE);
        if (!diff.sameSize || diff.differingFraction > DIFFERING_FRACTION) {
            fs::path out = fs::path(::testing::TempDir()) / name;
            image.SavePng(out.string() + "-actual.png");
            ADD_FAILURE() << name << ": " << diff.differingPixels << " pixels differ; frame in "
                          << out.string() << "-actual.png";
        }
    }
};

SceneObject* Element(Runtime& rt, Transform& parent, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size,
                     Vector2 pos) {
    SceneObject* o = rt.CreateObject("e", &parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = amin, r->anchorMax = amax, r->pivot = pivot, r->sizeDelta = size,
    r->anchoredPosition = pos;
    return o;
}

} // namespace

TEST_F(UiScreenshot, HudLikeCanvas) {
    RuntimeConfig config;
    config.contentDir = std::getenv("TALL_CONTENT_DIR");
    Runtime rt(config);
    rt.SetScreenSize({float(WIDTH), float(HEIGHT)});
    rt.CreateScene("UI");
    SceneObject* root = rt.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Transform& top = root->GetTransform();
    // A level bar with a 60% fill, a label, a round button with a radial fill and a half-faded panel.
    SceneObject* bar = Element(rt, top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {800, 70}, {0, -330});
    bar->AddComponent<UiImage>()->color = Color(0.1f, 0.1f, 0.2f, 0.8f);
    SceneObject* fill = Element(rt, bar->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {});
    auto* fillImage = fill->AddComponent<UiImage>();
    fillImage->color = Color(1, 0.37f, 0.63f);
    fillImage->imageType = ImageType::FILLED;
    fillImage->fillAmount = 0.6f;
    SceneObject* label = Element(rt, top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, -80});
    auto* text = label->AddComponent<Text>();
    text->text = "LEVEL 7";
    text->fontSize = 140;
    text->bold = true;
    text->horizontalAlign = HorizontalAlign::CENTER;
    text->outlineWidth = 10;
    SceneObject* dial = Element(rt, top, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 500}, {0, -100});
    auto* dialImage = dial->AddComponent<UiImage>();
    dialImage->color = Color(0.3f, 0.85f, 1);
    dialImage->imageType = ImageType::FILLED;
    dialImage->fillMethod = FillMethod::RADIAL_360;
    dialImage->fillOrigin = 2;
    dialImage->fillAmount = 0.7f;
    SceneObject* panel = Element(rt, top, {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->AddComponent<UiImage>()->color = Color(1, 0.9f, 0.2f);

    UiBatch batch;
    UiSystem::Ensure(rt).BuildBatch(batch);
    Camera camera;
    camera.clearColor = Color(0.2f, 0.25f, 0.3f);
    DrawList empty;
    Gfx().Render(camera, empty, Target());
    Gfx().RenderUi(batch, Target());
    Image frame = Gfx().ReadPixels(Target());
    ExpectMatchesUiReference(frame, "hud_like_canvas");

    // Probes (rows from the top): the fill covers the left of the bar only, the dial's unfilled wedge (from
    // about 9 to 12 o'clock) shows the background, the faded panel is a blend.
    int barY = 330 * HEIGHT / 1920 + 35 * HEIGHT / 1920;
    EXPECT_TRUE(Near(PixelAt(frame, WIDTH / 2 - 40, barY), 255, 94, 161, 20));
    EXPECT_FALSE(Near(PixelAt(frame, WIDTH / 2 + 60, barY), 255, 94, 161, 40));
    int dialCx = WIDTH / 2, dialCy = HEIGHT / 2 + 100 * HEIGHT / 1920;
    EXPECT_TRUE(Near(PixelAt(frame, dialCx + 30, dialCy), 77, 217, 255, 20));    // right: filled
    EXPECT_TRUE(Near(PixelAt(frame, dialCx - 18, dialCy - 18), 51, 64, 77, 12)); // upper left: not yet
    EXPECT_TRUE(Near(PixelAt(frame, 10, HEIGHT - 10), 153, 140, 64, 16));        // half of yellow on the grey
}
