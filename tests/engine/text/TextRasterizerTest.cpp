/*
 * Lays out text with the shared fixture's layouter, renders the result and checks the bitmap pixel
 * by pixel. Paint chains the two steps for tests that need just the image. Tests that compare ink
 * with line or run positions keep the TextLayout as well, since bitmap coordinates match layout
 * coordinates once the bitmap's origin offset is added. Pixels are four bytes with alpha last, and
 * a nonzero alpha is what counts as ink throughout.
 */
#include "TextTestSupport.h"

#include "engine/text/TextRasterizer.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

class TextRasterizerTest : public TextTest::FontsFixture {
protected:
    TextBitmap Paint(const std::string& text, const TextStyle& style, TextBox box = {}) {
        return rasterizer.Render(layouter.Layout(text, style, box));
    }

    // Starts at byte 3 and steps by 4, so it reads alpha alone: a two-pixel bitmap of 8 bytes is
    // sampled at 3 and 7. Black text counts like any other colour.
    static int32_t InkedPixels(const TextBitmap& bitmap) {
        int32_t count = 0;
        for (size_t i = 3; i < bitmap.pixels.size(); i += 4)
            count += bitmap.pixels[i] > 0;
        return count;
    }

    // Base members are constructed first and destroyed last, so fonts exists for the whole life of
    // the rasterizer. The font configuration is loaded later, in SetUp.
    TextRasterizer rasterizer{fonts};
};

} // namespace

TEST_F(TextRasterizerTest, FillsTheGlyphsInTheTextColourWithPremultipliedAlpha) {
    TextStyle style = Style(40);
    style.color = Color::FromBytes(255, 128, 0);
    const TextBitmap bitmap = Paint("Hello", style);
    const TextLayout layout = layouter.Layout("Hello", style);
    // Layout sizes are fractional, and rounding up keeps the last partly covered column and row.
    EXPECT_EQ(bitmap.width, int32_t(std::ceil(layout.width)));
    EXPECT_EQ(bitmap.height, int32_t(std::ceil(layout.height)));
    EXPECT_EQ(bitmap.originX, 0);
    // Rows are packed with no padding. This is an assertion because the loops below read every
    // pixel.
    ASSERT_EQ(bitmap.pixels.size(), size_t(bitmap.width) * size_t(bitmap.height) * 4);
    int32_t solid = 0;
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const auto p = bitmap.Pixel(x, y);
            // Premultiplied: no channel exceeds alpha.
            ASSERT_LE(p[0], p[3]);
            ASSERT_LE(p[1], p[3]);
            ASSERT_LE(p[2], p[3]);
            // Only at full alpha do the channels equal the style colour; at alpha 128 a green of
            // 128 would be stored as about 64.
            if (p[3] == 255) {
                ++solid;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 128);
                EXPECT_EQ(p[2], 0);
            }
        }
    EXPECT_GT(solid, 50);
    // Ink lies inside the line box, above the baseline's descent.
    const TextLine& line = layout.lines[0];
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x)
            if (bitmap.Pixel(x, y)[3] > 0) {
                EXPECT_GE(float(y), line.top);
                EXPECT_LE(float(y), line.top + line.height);
            }
}

TEST_F(TextRasterizerTest, ColourTagsPaintTheirOwnRuns) {
    const TextLayout layout =
        layouter.Layout("<color=#00FF00>III</color><color=#0000FF>III</color>", Style(40));
    const TextBitmap bitmap = rasterizer.Render(layout);
    ASSERT_EQ(layout.runs.size(), 2u);
    // The second run starts where the first ends, so its x is the border between the two colours.
    const int32_t split = int32_t(layout.runs[1].x);
    int32_t greenLeft = 0, blueRight = 0, wrongSide = 0;
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const auto p = bitmap.Pixel(x, y);
            // Soft edge pixels are skipped, as faint coverage may fall just across the border.
            if (p[3] < 200) continue;
            const bool green = p[1] > p[2], left = x < split;
            if (green && left)
                ++greenLeft;
            else if (!green && !left)
                ++blueRight;
            else
                ++wrongSide;
        }
    EXPECT_GT(greenLeft, 20);
    EXPECT_GT(blueRight, 20);
    EXPECT_EQ(wrongSide, 0);
}

TEST_F(TextRasterizerTest, OutlineRingsTheGlyphsWithinItsWidth) {
    TextStyle plain = Style(40);
    plain.color = Color::White();
    TextStyle outlined = plain;
    outlined.outline = {Color::FromBytes(255, 0, 0), 3};
    const TextBitmap without = Paint("Ox", plain);
    const TextBitmap with = Paint("Ox", outlined);
    // Room for the outline on every side, and the layout origin moved by it.
    EXPECT_EQ(with.width, without.width + 6);
    EXPECT_EQ(with.height, without.height + 6);
    EXPECT_EQ(with.originX, 3);
    EXPECT_EQ(with.originY, 3);
    EXPECT_GT(InkedPixels(with), InkedPixels(without) * 3 / 2);

    int32_t redRing = 0;
    for (int32_t y = 0; y < with.height; ++y)
        for (int32_t x = 0; x < with.width; ++x) {
            const auto p = with.Pixel(x, y);
            if (p[3] == 0) continue;
            // Every outlined pixel is within the width (plus the soft edge) of some glyph ink.
            bool nearInk = false;
            // The radius is the outline's 3 pixels plus 1 for the soft edge, hence 16 as its
            // square. Subtracting 3 converts to coordinates of the plain bitmap; these go down to
            // -7, so Pixel has to accept positions outside the bitmap.
            for (int32_t dy = -4; dy <= 4 && !nearInk; ++dy)
                for (int32_t dx = -4; dx <= 4 && !nearInk; ++dx)
                    nearInk = dx * dx + dy * dy <= 16 && without.Pixel(x - 3 + dx, y - 3 + dy)[3] > 0;
            ASSERT_TRUE(nearInk) << x << "," << y;
            // Where there was no ink before, only outline colour shows.
            if (without.Pixel(x - 3, y - 3)[3] == 0 && p[3] == 255) {
                ++redRing;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 0);
            }
        }
    EXPECT_GT(redRing, 50);
    // The fill stays on top: where the plain glyph is solid, the outlined one is white.
    for (int32_t y = 0; y < without.height; ++y)
        for (int32_t x = 0; x < without.width; ++x)
            if (without.Pixel(x, y)[3] == 255) {
                const auto p = with.Pixel(x + 3, y + 3);
                // Green tells the white fill from the red outline; the red channel is 255 in both.
                ASSERT_EQ(p[1], 255) << x << "," << y;
            }
}

TEST_F(TextRasterizerTest, EveryScriptLeavesInk) {
    const char* texts[] = {"مرحبا", "中文", "ひらがな", "한국어", "Привет", "Việt"};
    for (const char* text : texts)
        EXPECT_GT(InkedPixels(Paint(text, Style(32))), 40) << text;
}

TEST_F(TextRasterizerTest, RightToLeftRunsPaintWhereTheLayoutPutThem) {
    const TextLayout layout = layouter.Layout("abc مرحبا", Style(32));
    const TextBitmap bitmap = rasterizer.Render(layout);
    const GlyphRun* arabic = RunWith(layout, "مرحبا");
    ASSERT_TRUE(arabic);
    int32_t inside = 0, left = 0;
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x) {
            if (bitmap.Pixel(x, y)[3] == 0) continue;
            // One pixel of slack lets the antialiased edge of the Arabic run start slightly before
            // its x.
            if (float(x) >= arabic->x - 1)
                ++inside;
            else
                ++left;
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(left, 50);
}

TEST_F(TextRasterizerTest, EmptyAndOversizedLabelsStayBounded) {
    // An empty label measures zero wide but still one line high, so a bitmap with a single zero
    // side has to count as empty.
    EXPECT_TRUE(Paint("", Style(), {0, 0}).Empty());
    // A given box sets the bitmap's size even when there is nothing to draw in it.
    const TextBitmap box = Paint("", Style(), {40, 10});
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 10);
    EXPECT_EQ(InkedPixels(box), 0);

    TextStyle style = Style(200);
    style.wrap = false;
    // The capture has to exist before Paint, because it sees only lines logged during its life,
    // and by default only warnings and above.
    TextTest::LogCapture log;
    const TextBitmap huge = Paint(std::string(60, 'W'), style);
    EXPECT_EQ(huge.width, TextRasterizer::MAX_SIDE);
    EXPECT_EQ(log.CountContaining("clipped"), 1u);

    // An absurd outline width is narrowed, not allocated.
    style = Style(20);
    style.outline = {Color::Black(), 1e9f};
    const TextBitmap ring = Paint("x", style);
    // Without a cap the origin would move by the full outline width, so it shows the width
    // actually used.
    EXPECT_EQ(ring.originX, int32_t(TextRasterizer::MAX_OUTLINE));
}
