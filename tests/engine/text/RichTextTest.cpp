/*
 * Turns label markup into a flat list of spans, each holding either text or a sprite index
 * together with its colour, size and weight. The caller's defaults apply wherever no tag is open,
 * and nested tags restore the outer value on closing. Markup that is not understood comes through
 * as text, and the plain route skips tag handling altogether.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

const Color RED = Color::FromBytes(255, 0, 0);
const Color GREEN = Color::FromBytes(0, 255, 0);

// Builds an expected text span; the index of -1 marks it as not being a sprite. The default
// arguments match the defaults passed to the parser below, so a case spells out only what its tags
// change.
RichSpan Span(std::string text, Color color = Color::White(), int32_t size = 40, bool bold = false) {
    return RichSpan{std::move(text), -1, color, size, bold};
}

// A sprite span has no text and an index of zero or more, but still carries the colour and size in
// force where it stands.
RichSpan Sprite(int32_t index, Color color = Color::White(), int32_t size = 40) {
    return RichSpan{{}, index, color, size, false};
}

} // namespace

TEST(RichText, ParsesTheTagsLabelsUse) {
    // Relative sizes are taken from these defaults: 150% of 40 gives 60. In eight-digit colours
    // the last pair is alpha, so 80 in hex is 128 of 255.
    const RichDefaults defaults{Color::White(), 40, false};
    struct Case {
        const char* markup;
        std::vector<RichSpan> expected;
    } cases[] = {
        {"plain", {Span("plain")}},
        {"", {}},
        {"a<color=#FF0000>red</color>b", {Span("a"), Span("red", RED), Span("b")}},
        {"<color=#00ff00>lower hex</color>", {Span("lower hex", GREEN)}},
        {"<color=#FF000080>half</color>", {Span("half", RED.WithAlpha(128 / 255.0f))}},
        {"<b>bold</b> not", {Span("bold", Color::White(), 40, true), Span(" not")}},
        {"<size=20>small</size>", {Span("small", Color::White(), 20)}},
        {"<size=150%>big</size>", {Span("big", Color::White(), 60)}},
        {" 25 <sprite=0> ", {Span(" 25 "), Sprite(0), Span(" ")}},
        {"<sprite=3><sprite=4>", {Sprite(3), Sprite(4)}},
        // Nesting: the inner colour wins until it closes, then the outer one is back.
        {"<color=#FF0000>r<color=#00FF00>g</color>r</color>",
         {Span("r", RED), Span("g", GREEN), Span("r", RED)}},
        {"<b><size=20>x</size>y</b>",
         {Span("x", Color::White(), 20, true), Span("y", Color::White(), 40, true)}},
        {"<color=#FF0000><sprite=1></color>", {Sprite(1, RED)}},
        // Tags are not case-sensitive.
        {"<B>x</B>", {Span("x", Color::White(), 40, true)}},
        // A '<' that does not start a tag is text, and the tag right after it still counts.
        {"<<b>x", {Span("<"), Span("x", Color::White(), 40, true)}},
        // Unclosed tags run to the end.
        {"<color=#FF0000>open", {Span("open", RED)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::Parse(c.markup, defaults), c.expected) << c.markup;
}

// Unknown names, bad values, closing tags with nothing open and unfinished tags must neither
// vanish nor alter the style.
TEST(RichText, KeepsUnknownAndMalformedTagsAsText) {
    const RichDefaults defaults{Color::White(), 40, false};
    const char* cases[] = {
        "<i>unknown</i>",
        "<color=red>name</color>",
        "<color=#12345>short</color>",
        "a < b > c",
        "<size=0>zero</size>",
        "<size=-5>neg</size>",
        "<size=99999>huge</size>",
        "<sprite=x>",
        "<sprite=>",
        "</color>",
        "</b>",
        "<>",
        "x<",
        "<sprite=1",
    };
    for (const char* markup : cases) {
        const auto spans = RichText::Parse(markup, defaults);
        std::string shown;
        bool anySprite = false, anyChange = false;
        for (const RichSpan& span : spans) {
            // The text is joined before comparing, because the parser may split it into several
            // spans; only the sum has to equal the markup.
            shown += span.text;
            anySprite |= span.sprite >= 0;
            // Compares with the default size of 40 and white, so a half-accepted tag such as
            // "<size=0>" would show up here.
            anyChange |= span.size != 40 || !(span.color == Color::White());
        }
        EXPECT_FALSE(anySprite) << markup;
        EXPECT_FALSE(anyChange) << markup;
        // Everything that is not a tag we understand shows, character for character.
        EXPECT_EQ(shown, markup) << markup;
    }
}

TEST(RichText, PlainKeepsTagsVerbatim) {
    // None of these defaults equals the ones used above, and bold is set here, so the span's
    // weight comes from the defaults and not from the "<b>" in the text.
    const RichDefaults defaults{RED, 30, true};
    const auto spans = RichText::Plain("<b>x</b>", defaults);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0], (RichSpan{"<b>x</b>", -1, RED, 30, true}));
}
