/*
 * Checks the cache that lays out and paints a label on first request and hands back the same
 * result for an equal one. Text, style and box together identify a label. Entries leave in order
 * of least recent use once a count or byte limit is passed, while callers that hold a result keep
 * it alive.
 */
#include "TextTestSupport.h"

#include "engine/text/TextCache.h"
#include "engine/text/TextRasterizer.h"

using namespace Engine;

namespace {

class TextCacheTest : public TextTest::FontsFixture {
protected:
    // Built on the fixture's fonts, which belong to the base class and therefore exist before this
    // member is initialised.
    TextRasterizer rasterizer{fonts};
};

} // namespace

TEST_F(TextCacheTest, SameLabelIsPaintedOnce) {
    TextCache cache(layouter, rasterizer);
    const TextStyle style = Style(24);
    auto first = cache.Get("Score 10", style, {200, 40});
    auto again = cache.Get("Score 10", style, {200, 40});
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(cache.Hits(), 1u);
    EXPECT_EQ(cache.Misses(), 1u);
    EXPECT_EQ(first->bitmap.width, 200);
    EXPECT_FALSE(first->layout.runs.empty());

    // Any difference in text, style or box is another label.
    TextStyle red = style;
    red.color = Color::FromBytes(255, 0, 0);
    TextStyle outlined = style;
    outlined.outline.width = 1;
    TextStyle otherSet = style;
    otherSet.fontSet = "Arabic";
    // The first result is still held here, so its address cannot be reused and a different pointer
    // really means a different label.
    EXPECT_NE(cache.Get("Score 11", style, {200, 40}).get(), first.get());
    EXPECT_NE(cache.Get("Score 10", red, {200, 40}).get(), first.get());
    EXPECT_NE(cache.Get("Score 10", outlined, {200, 40}).get(), first.get());
    EXPECT_NE(cache.Get("Score 10", otherSet, {200, 40}).get(), first.get());
    EXPECT_NE(cache.Get("Score 10", style, {201, 40}).get(), first.get());
    // The original and five variants, each differing from it in one thing: text, colour, outline,
    // font set or box width.
    EXPECT_EQ(cache.Count(), 6u);
    EXPECT_EQ(cache.Get("Score 10", style, {200, 40}).get(), first.get());
}

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsedByCountAndBytes) {
    // With room for two, the order of use decides: after a, b, a the oldest is b, so adding c
    // drops b and keeps a.
    TextCache byCount(layouter, rasterizer, TextCache::DEFAULT_MAX_BYTES, 2);
    auto a = byCount.Get("a", Style());
    byCount.Get("b", Style());
    byCount.Get("a", Style()); // a is now the most recent
    byCount.Get("c", Style()); // pushes b out
    EXPECT_EQ(byCount.Count(), 2u);
    // Taken before the next two requests: a must be a hit and leave the number alone, while b has
    // to be painted again and raises it by one.
    const size_t misses = byCount.Misses();
    EXPECT_EQ(byCount.Get("a", Style()).get(), a.get());
    byCount.Get("b", Style());
    EXPECT_EQ(byCount.Misses(), misses + 1);

    // A byte budget of about two labels keeps about two.
    TextCache probe(layouter, rasterizer);
    probe.Get("label one", Style());
    // The size of a label depends on the font and style, so it is measured rather than written
    // down. If one took 1000 bytes, the budget of 2500 would hold two but not three.
    const size_t oneLabel = probe.Bytes();
    TextCache byBytes(layouter, rasterizer, oneLabel * 2 + oneLabel / 2);
    for (const char* text : {"label one", "label two", "label six", "label ten"})
        byBytes.Get(text, Style());
    EXPECT_EQ(byBytes.Count(), 2u);
    EXPECT_LE(byBytes.Bytes(), oneLabel * 2 + oneLabel / 2);
}

TEST_F(TextCacheTest, HoldersKeepEvictedLabelsAndHugeOnesAreNotKept) {
    TextCache cache(layouter, rasterizer, TextCache::DEFAULT_MAX_BYTES, 1);
    auto kept = cache.Get("first", Style());
    cache.Get("second", Style());
    EXPECT_FALSE(kept->bitmap.Empty()) << "still usable after eviction";

    // A single label exceeds these 64 bytes. It is still painted and returned, but not stored, so
    // the count and the byte total stay at zero.
    TextCache tiny(layouter, rasterizer, 64);
    auto big = tiny.Get("far too big for the budget", Style());
    EXPECT_FALSE(big->bitmap.Empty());
    EXPECT_EQ(tiny.Count(), 0u);
    EXPECT_EQ(tiny.Bytes(), 0u);

    // The second label is still stored at this point, so clearing has something to remove.
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}
