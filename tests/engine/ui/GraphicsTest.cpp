// What graphics put into the batch: fills, group alpha, labels in other scripts, inline sprites, and
// world texts over the scene.
#include "UiTestSupport.h"

#include "engine/render/Texture.h"
#include "engine/scene/SceneCamera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <set>

using namespace Engine;
using namespace UiTest;

using UiGraphics = UiFixture;

namespace {

// Sums the areas of the pieces without looking for overlaps: two pieces over the same spot count
// twice. A sum that equals the expected share therefore says little about the place, which is why
// the tests below pair it with AllInside.
float AreaOf(const std::vector<UiFillPiece>& pieces) {
    float a = 0;
    for (const UiFillPiece& p : pieces)
        a += p.Area();
    return a;
}

// Every piece lies inside the given rect.
bool AllInside(const std::vector<UiFillPiece>& pieces, const UiRect& r) {
    // Compares the bounding box of a piece, so a slanted piece is judged by its outermost corners.
    // The 0.01 allows for rounding. An empty list passes, so a fill that builds nothing has to be
    // caught by the area check.
    for (const UiFillPiece& p : pieces)
        if (p.box.x < r.x - 0.01f || p.box.y < r.y - 0.01f || XMax(p.box) > XMax(r) + 0.01f ||
            YMax(p.box) > YMax(r) + 0.01f)
            return false;
    return true;
}

} // namespace

// Calls BuildFill directly with a fixed rect, so neither the element's own placement nor the batch
// plays a part. Y grows upwards here: the half fill from the bottom is {0, 0, 200, 100}, and a
// tenth from the top starts at y = 180.
TEST_F(UiGraphics, FillsShowTheirShareOfTheRectFromTheirOrigin) {
    const UiRect rect{0, 0, 200, 200};
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Equals the amount except where that is past full. For the radial cases this works
        // because the rect is a square and the amounts are multiples of an eighth: an eighth turn
        // is a triangle of 100 * 100 / 2 = 5000 out of 40000, so five of them give 0.625. A tenth
        // of a turn would not cover a tenth of the area.
        float share;       // of the rect's area
        // Tells the origins and directions apart, which the area alone cannot: a quarter from the
        // top lies in the upper right going clockwise and in the upper left going anticlockwise.
        // Where it is the whole rect, the case checks the amount of area and not the side.
        UiRect mustHoldIn; // where the shown part lies
    } cases[] = {
        {"horizontal from the left", FillMethod::HORIZONTAL, 0, true, 0.25f, 0.25f, {0, 0, 50, 200}},
        {"horizontal from the right", FillMethod::HORIZONTAL, 1, true, 0.25f, 0.25f, {150, 0, 50, 200}},
        {"vertical from the bottom", FillMethod::VERTICAL, 0, true, 0.5f, 0.5f, {0, 0, 200, 100}},
        {"vertical from the top", FillMethod::VERTICAL, 1, true, 0.1f, 0.1f, {0, 180, 200, 20}},
        {"radial, a quarter from the top clockwise",
         FillMethod::RADIAL_360,
         2,
         true,
         0.25f,
         0.25f,
         {100, 100, 100, 100}},
        {"radial, a quarter from the top anticlockwise",
         FillMethod::RADIAL_360,
         2,
         false,
         0.25f,
         0.25f,
         {0, 100, 100, 100}},
        {"radial, an eighth from the bottom",
         FillMethod::RADIAL_360,
         0,
         true,
         0.125f,
         0.125f,
         {0, 0, 100, 100}},
        {"radial, five eighths", FillMethod::RADIAL_360, 1, true, 0.625f, 0.625f, rect},
        {"radial, full", FillMethod::RADIAL_360, 3, true, 1.0f, 1.0f, rect},
        {"empty", FillMethod::RADIAL_360, 0, true, 0.0f, 0.0f, rect},
        {"past full is full", FillMethod::HORIZONTAL, 0, true, 1.7f, 1.0f, rect},
    };
    SceneObject* o = Element("fill", {});
    auto* image = o->AddComponent<UiImage>();
    image->imageType = ImageType::FILLED;
    // One vector serves all the cases, so BuildFill has to replace what it finds there. If it
    // appended, the second case would measure 0.5 instead of 0.25.
    std::vector<UiFillPiece> pieces;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        // Written to the field directly, so the 1.7 of the last case gets past the setter and
        // BuildFill itself has to limit it to a full rect.
        image->fillAmount = c.amount;
        image->BuildFill(rect, pieces);
        EXPECT_NEAR(AreaOf(pieces) / (200 * 200), c.share, 1e-4f) << c.name;
        EXPECT_TRUE(AllInside(pieces, c.mustHoldIn)) << c.name;
    }
    // The setter limits the value before storing it, so a reader of the field sees 0 and not -0.2.
    image->SetFillAmount(-0.2f);
    EXPECT_EQ(image->fillAmount, 0);
}

TEST_F(UiGraphics, ARadialPieceKeepsItsTextureWhereItIs) {
    // The batch has quads only: a triangle is drawn as a quad whose first two corners coincide, so its
    // second triangle must carry the uvs of the points it covers.
    SceneObject* o = Element("dial", {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {}});
    auto* image = o->AddComponent<UiImage>();
    image->imageType = ImageType::FILLED;
    image->fillMethod = FillMethod::RADIAL_360;
    image->fillOrigin = 2;
    // A tenth of a turn is 36 degrees, short of the 45 at which the edge of the fill reaches the
    // square's corner. The shown part is thus one triangle: the centre, the middle of the top
    // edge, and a point about 100 * tan(36°) = 72.7 units along that edge.
    image->fillAmount = 0.1f;
    UiBatch batch;
    ui->BuildBatch(batch);
    // Stops the test here if the count is wrong, since the lines below index into the vertices.
    ASSERT_EQ(batch.Vertices().size(), 4u);
    const auto& idx = batch.Indices();
    const auto& vx = batch.Vertices();
    EXPECT_EQ(vx[idx[0]].position, vx[idx[1]].position); // the first triangle has no area
    // Indices 3 to 5 form the second triangle of the quad. The dial's bottom-left corner is at the
    // canvas origin and its side is 200, so position / 200 is the uv an unfilled image would have
    // at that point; other uvs would shift or bend the picture as the fill grows.
    for (int corner : {3, 4, 5}) {                       // the second one
        const UiVertex& v = vx[idx[size_t(corner)]];
        EXPECT_NEAR(v.uv.x, v.position.x / 200.0f, 1e-4f);
        EXPECT_NEAR(v.uv.y, v.position.y / 200.0f, 1e-4f);
    }
}

// The image's own alpha joins the product only in the vertices: 0.8 * 0.5 * 0.5 = 0.2 is what gets
// drawn, while EffectiveAlpha covers the groups alone and gives 0.5 * 0.5 = 0.25.
TEST_F(UiGraphics, CanvasGroupsMultiplyTheirAlphaDownTheTree) {
    SceneObject* outer = Element("outer", {});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = Element("inner", {}, outer);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* image = Element("image", {}, inner)->AddComponent<UiImage>();
    image->color = Color(1, 1, 1, 0.8f);
    UiBatch batch;
    ui->BuildBatch(batch);
    ASSERT_EQ(batch.Vertices().size(), 4u);
    EXPECT_NEAR(batch.Vertices()[0].color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(image->GetSceneObject()), 0.25f, 1e-6f);
    // A group at zero draws nothing below it.
    outer->GetComponent<CanvasGroup>()->alpha = 0;
    // Emptied first, so that the four vertices of the earlier build cannot be mistaken for output
    // of this one. The inner group still has 0.5; the zero above it is enough.
    batch.Clear();
    ui->BuildBatch(batch);
    EXPECT_TRUE(batch.Empty());
}

// The default font set has to cover Latin, Arabic and Japanese within a single label, whereas the
// other cases name the set made for their script.
TEST_F(UiGraphics, LabelsInArabicAndCjkFindEveryGlyph) {
    struct Case {
        const char* name;
        const char* text;
        const char* fontSet;
        TextDirection direction;
    } cases[] = {
        {"Arabic", "انقر للعب", "Arabic", TextDirection::RIGHT_TO_LEFT},
        {"Japanese", "タップでスタート", "CJK", TextDirection::AUTO},
        {"Chinese", "点击开始游戏", "CJK", TextDirection::AUTO},
        {"Korean", "탭하여 시작", "CJK", TextDirection::AUTO},
        {"mixed in the default set", "LEVEL 3 — المستوى 日本", "default", TextDirection::AUTO},
    };
    for (const Case& c : cases) {
        // The box is much wider than the texts need at size 60, so the width check further down
        // also says that they fit without being squeezed.
        SceneObject* o = Element(c.name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 200}, {}});
        auto* label = o->AddComponent<Text>();
        label->text = c.text;
        label->fontSet = c.fontSet;
        label->direction = c.direction;
        label->fontSize = 60;
        const TextLayout& layout = label->GetLayout();
        EXPECT_EQ(layout.missingGlyphs, 0) << c.name;
        // More than one font size wide means that more than a single full-width glyph was laid
        // out; a label that lost most of its text would fail here even with no glyph reported
        // missing.
        EXPECT_GT(layout.contentWidth, 60.0f) << c.name;
        EXPECT_LT(layout.contentWidth, 900.0f) << c.name;
        TextBox measured = label->Measure();
        // Measure and GetLayout must agree within a unit, or code that sizes a box by Measure
        // would get one that does not suit the text.
        EXPECT_NEAR(measured.width, layout.contentWidth, 1.0f) << c.name;
        o->SetActive(false);
    }
}

// The render count goes from 1 to 4: one paint for the first three builds, then one each for the
// new text, the new font size and the new screen size. The last build changes nothing and adds
// nothing.
TEST_F(UiGraphics, ALabelIsPaintedAgainOnlyWhenItChanges) {
    SceneObject* o = Element("label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120}, {}});
    auto* label = o->AddComponent<Text>();
    label->text = "LEVEL 1";
    UiBatch batch;
    for (int i = 0; i < 3; ++i) {
        batch.Clear();
        ui->BuildBatch(batch);
    }
    EXPECT_EQ(label->GetRenderCount(), 1);
    ASSERT_NE(label->GetTexture(), nullptr);
    // Whoever draws this texture must blend it as premultiplied; treated as straight alpha, the
    // soft edges of the letters would be multiplied by alpha twice and turn dark.
    EXPECT_TRUE(label->GetTexture()->premultiplied);
    label->SetText("LEVEL 2");
    ui->BuildBatch(batch);
    // A plain field write, with no setter to mark the label as changed. The build has to notice
    // the difference by itself.
    label->fontSize = 50;
    ui->BuildBatch(batch);
    runtime->SetScreenSize({540, 960}); // a smaller window paints it at its new pixel size
    ui->BuildBatch(batch);
    ui->BuildBatch(batch);
    EXPECT_EQ(label->GetRenderCount(), 4);
}

TEST_F(UiGraphics, InlineSpritesTakeTheirPlaceholdersFromTheList) {
    // The sprite file comes from the content folder; a missing one shows the fallback, and an index past the
    // list leaves a gap rather than failing.
    SceneObject* o = Element("cash", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120}, {}});
    auto* label = o->AddComponent<Text>();
    // The list below has one entry, so index 0 is valid and index 3 lies past its end.
    label->text = "<sprite=0> 250 <sprite=3>";
    label->sprites = {UiSprite{"UI/Sprites/NoSuchCoin", {}}};
    UiBatch batch;
    ui->BuildBatch(batch);
    const TextLayout& layout = label->GetLayout();
    // Both placeholders keep their entry in the layout, the one without a sprite too, which is how
    // its gap stays in the line.
    ASSERT_EQ(layout.sprites.size(), 2u);
    // The label's quad and one sprite quad.
    size_t quads = batch.Vertices().size() / 4;
    // Two and not three: the placeholder with index 3 takes up room in the layout but puts no quad
    // into the batch.
    EXPECT_EQ(quads, 2u);
    // The sprite is expected in the last command, after the label's own quad, so it is drawn on
    // top of the text's texture.
    const Texture* drawn = batch.Commands().back().texture;
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->IsFallback());
}

TEST_F(UiGraphics, AWorldTextFollowsItsTargetThroughTheSceneCamera) {
    SceneObject* cam = runtime->CreateObject("Camera");
    cam->AddComponent<SceneCamera>();
    cam->GetTransform().SetPosition({0, 2, -10});
    SceneObject* target = runtime->CreateObject("Gem");
    target->GetTransform().SetPosition({1, 1, 5});
    // The pivot is the middle of the bottom edge, so that is the point which has to land on the
    // target's projection.
    SceneObject* o = Element("label", {{0, 0}, {0, 0}, {0.5f, 0}, {200, 60}, {}});
    auto* label = o->AddComponent<WorldText>();
    label->text = "+5";
    label->target = target;
    // Added to the target's position in world space before projecting: (1, 1, 5) becomes the (1,
    // 1.5, 5) used for the expected point.
    label->worldOffset = {0, 0.5f, 0};
    // At half the reference size a canvas unit is half a pixel, so a mix-up of canvas units and
    // screen pixels would show. Set before the layout and before the camera is fetched, so both
    // work with the same screen.
    runtime->SetScreenSize({540, 960});
    ui->UpdateLayout();
    std::optional<Camera> camera = ui->GetSceneCamera();
    ASSERT_TRUE(camera);
    Vector3 expected = camera->WorldToScreenPoint({1, 1.5f, 5});
    UiRect screen = o->GetComponent<RectTransform>()->GetScreenRect();
    // The projected point is compared with the pivot, not with the rect's corner: half the width
    // is added in x and nothing in y.
    EXPECT_NEAR(screen.x + screen.width * 0.5f, expected.x, 0.05f);
    EXPECT_NEAR(screen.y, expected.y, 0.05f);
    EXPECT_TRUE(label->IsOnScreen());
    // Behind the camera it is not drawn.
    target->GetTransform().SetPosition({0, 0, -20});
    UiBatch batch;
    // No UpdateLayout after the move: BuildBatch has to place the label anew, and IsOnScreen then
    // reports what that placement found.
    ui->BuildBatch(batch);
    EXPECT_FALSE(label->IsOnScreen());
    EXPECT_TRUE(batch.Empty());
}

TEST_F(UiGraphics, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
    // The kit's rounded sprite is 96 px with a 44 px border on every side.
    struct Case {
        const char* name;
        Vector2 size;
        // The fill shortens the whole sliced shape instead of cutting it off: half of 400 is 200,
        // and the right border then takes 156 to 200. The border scale turns 44 into 66, so the
        // cuts of a 400 wide panel move to 66 and 334.
        float fill, borderScale;
        // Lines that coincide appear once. At a height of 60 two borders of 44 do not fit, so both
        // become 30 and meet in one line, which leaves three values; the x borders keep their 44,
        // as the axes shrink separately.
        std::vector<float> xs, ys; // cut lines from the rect's bottom-left, in canvas units
    } cases[] = {
        {"wide panel", {400, 100}, 1, 1, {0, 44, 356, 400}, {0, 44, 56, 100}},
        {"borders scaled", {400, 200}, 1, 1.5f, {0, 66, 334, 400}, {0, 66, 134, 200}},
        {"too thin: borders shrink evenly", {400, 60}, 1, 1, {0, 44, 356, 400}, {0, 30, 60}},
        {"half filled keeps round ends", {400, 100}, 0.5f, 1, {0, 44, 156, 200}, {0, 44, 56, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.size = c.size;
        SceneObject* o = Element("sliced", p);
        auto* image = o->AddComponent<UiImage>();
        image->sprite.texture = "UI/Sprites/Rounded";
        image->imageType = ImageType::SLICED;
        image->border = {44, 44, 44, 44};
        image->borderScale = c.borderScale;
        image->fillAmount = c.fill;
        // Vertices are in canvas positions, so the rect's corner is subtracted below to get
        // offsets that do not depend on where the element was placed.
        UiRect r = RectOf(o);
        UiBatch batch;
        ui->BuildBatch(batch);
        // A set sorts the positions and drops repeats, so the many vertices reduce to the cut
        // lines. Rounding comes first, as tiny float differences would otherwise count as separate
        // lines, and it makes the exact comparison below valid.
        std::set<float> xs, ys;
        for (const UiVertex& v : batch.Vertices()) {
            xs.insert(std::round(v.position.x - r.x));
            ys.insert(std::round(v.position.y - r.y));
            // Corners sample the sprite's border, never past its edge.
            EXPECT_GE(v.uv.x, -1e-4f);
            EXPECT_LE(v.uv.x, 1 + 1e-4f);
        }
        EXPECT_EQ(std::vector<float>(xs.begin(), xs.end()), c.xs);
        EXPECT_EQ(std::vector<float>(ys.begin(), ys.end()), c.ys);
        // No frame is stepped in this loop, so the element has to go at once; otherwise its
        // vertices would mix into the next case's cut lines.
        runtime->DestroyImmediate(o);
    }
}

// Checks two routes to the same mirroring: the flag passed to BuildFill for filled images, and the
// direction set on the whole UI for a sliced bar.
TEST_F(UiGraphics, InARightToLeftLayoutHorizontalFillsStartAtTheRight) {
    const UiRect rect{0, 0, 200, 100};
    struct Case {
        const char* name;
        ImageType type;
        FillMethod method;
        int origin;
        UiRect mustHoldIn;
    } cases[] = {
        {"from the left becomes from the right",
         ImageType::FILLED,
         FillMethod::HORIZONTAL,
         0,
         {150, 0, 50, 100}},
        {"from the right becomes from the left",
         ImageType::FILLED,
         FillMethod::HORIZONTAL,
         1,
         {0, 0, 50, 100}},
        {"vertical stays", ImageType::FILLED, FillMethod::VERTICAL, 0, {0, 0, 200, 25}},
    };
    SceneObject* o = Element("fill", {});
    auto* image = o->AddComponent<UiImage>();
    std::vector<UiFillPiece> pieces;
    for (const Case& c : cases) {
        image->imageType = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = 0.25f;
        // The flag is passed by hand, as the UI is still left to right at this point. It swaps the
        // horizontal origins: a quarter of 200 from origin 0 now covers 150 to 200. Vertical fills
        // ignore it.
        image->BuildFill(rect, pieces, true);
        EXPECT_NEAR(AreaOf(pieces), 0.25f * 200 * 100, 0.01f) << c.name;
        EXPECT_TRUE(AllInside(pieces, c.mustHoldIn)) << c.name;
    }

    // A sliced bar on a mirrored screen fills from its right end.
    ui->SetRightToLeft(true);
    Placement p;
    p.size = {400, 100};
    SceneObject* bar = Element("bar", p);
    auto* sliced = bar->AddComponent<UiImage>();
    sliced->sprite.texture = "UI/Sprites/Rounded";
    sliced->imageType = ImageType::SLICED;
    sliced->border = {44, 44, 44, 44};
    sliced->fillAmount = 0.5f;
    // Hidden so that the batch holds the bar's vertices alone.
    o->SetActive(false);
    UiRect r = RectOf(bar);
    UiBatch batch;
    ui->BuildBatch(batch);
    std::set<float> xs;
    for (const UiVertex& v : batch.Vertices())
        xs.insert(std::round(v.position.x - r.x));
    // Half of 400 is shown, from 200 to 400. The borders of 44 sit at both ends of that part,
    // giving 244 and 356, so the inner end at 200 is rounded as well.
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.end()), (std::vector<float>{200, 244, 356, 400}));
}

// The order of the remedies matters: the font shrinks from 28 towards 18 first, and text is cut
// only when it is still too long at 18.
TEST_F(UiGraphics, ALabelWithAMinimumSizeShrinksThenCutsToFitItsBox) {
    struct Case {
        const char* name;
        std::string text;
        bool shrinks, cut;
    } cases[] = {
        {"short: as authored", "Tall", false, false},
        {"a little long: smaller", "Stack Tower Run", true, false},
        {"far too long: smallest, cut with dots", "Super Mega Stack Tower Runner Deluxe Edition 2", true,
         true},
        {"right to left, far too long", "برج المكعبات الكبير الرائع جدا للغاية مع الأصدقاء", true, true},
    };
    Placement p;
    p.size = {180, 40};
    SceneObject* o = Element("name", p);
    auto* label = o->AddComponent<Text>();
    label->fontSize = 28;
    label->minFontSize = 18;
    // Without wrapping the text has to fit on a single line, so the width of 180 decides how far
    // it shrinks.
    label->wrap = false;
    label->horizontalAlign = HorizontalAlign::CENTER;
    // Must equal the element's size above: the shown size and text are asked for this box, while
    // GetLayout uses the element's own.
    const TextBox box{180, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->text = c.text;
        const TextLayout& layout = label->GetLayout();
        // Holds for the longest names too, because cutting takes over where shrinking ends.
        EXPECT_FALSE(layout.overflows);
        EXPECT_EQ(layout.missingGlyphs, 0);
        int32_t size = label->GetShownFontSize(box);
        if (c.shrinks) {
            EXPECT_LT(size, 28);
            EXPECT_GE(size, 18);
        } else {
            EXPECT_EQ(size, 28);
        }
        const std::string& shown = label->GetShownText(box);
        // Holds in both directions: a name that merely shrinks must come through unchanged.
        EXPECT_EQ(shown != c.text, c.cut);
        if (c.cut) {
            EXPECT_EQ(size, 18);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            // Calling rfind with position 0 tests whether the name begins with the given string.
            // The cut is made in stored order, so the Arabic name also keeps its beginning,
            // although that is on the right when shown.
            EXPECT_EQ(c.text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "a start of the name";
        }
        UiBatch batch;
        ui->BuildBatch(batch); // draws what was laid out, within the box
    }
    // Without a minimum the text is laid out as it is, too long or not.
    label->minFontSize = 0;
    EXPECT_TRUE(label->GetLayout().overflows);
    // The label still holds the text of the last case from the loop, which was cut a moment ago;
    // with the minimum at 0 it comes back whole.
    EXPECT_EQ(label->GetShownText(box), cases[3].text);
}
