#include "TextTestSupport.h"

#include "engine/text/Unicode.h"

#include <cmath>

using namespace Engine;

namespace {

class TextLayoutTest : public TextTest::FontsFixture {};

} // namespace

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheBoxWidth) {
    struct Case {
        const char* text;
        std::string widthOf; // the box is as wide as this text
        float extra;         // plus this many pixels
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", "one two", 0, {"one two", "three"}},
        {"one two three", "one two", -1, {"one", "two", "three"}},
        {"one two three", "one two three", 0, {"one two three"}},
        // Spaces at the end of a line take no room.
        {"one two   three", "one two", 0, {"one two", "three"}},
        {"one two   ", "one two", 0, {"one two"}},
        // Leading spaces are kept.
        {"  one", "  one", 0, {"  one"}},
        // Explicit breaks, empty paragraphs included, in any of the usual spellings.
        {"one\ntwo", "one two three", 0, {"one", "two"}},
        {"one\r\ntwo\rthree", "one two three", 0, {"one", "two", "three"}},
        {"a\n\nb", "a", 0, {"a", "", "b"}},
        {"a\n", "a", 0, {"a", ""}},
        // Korean wraps at spaces, Chinese between any two ideographs.
        {"한국어 문장", "한국어", 0, {"한국어", "문장"}},
        {"中文中文中文", "中文中", 0, {"中文中", "文中文"}},
    };
    for (const Case& c : cases) {
        const float width = Width(c.widthOf) + c.extra;
        const TextLayout layout = layouter.Layout(c.text, Style(), {width, 0});
        EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " in " << width;
        for (const TextLine& line : layout.lines)
            EXPECT_LE(line.width, width) << c.text;
        EXPECT_FALSE(layout.overflows) << c.text;
    }
}

TEST_F(TextLayoutTest, UnboundedOrUnwrappedTextStaysOnOneLine) {
    const TextLayout unbounded = layouter.Layout("one two three four", Style());
    EXPECT_EQ(LineTexts(unbounded), std::vector<std::string>{"one two three four"});
    EXPECT_EQ(unbounded.width, unbounded.contentWidth);

    TextStyle noWrap = Style();
    noWrap.wrap = false;
    const TextLayout clipped = layouter.Layout("one two three four", noWrap, {Width("one"), 0});
    EXPECT_EQ(clipped.lines.size(), 1u);
    EXPECT_TRUE(clipped.overflows);
    EXPECT_EQ(clipped.width, Width("one"));
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxBreaksBetweenCharacters) {
    const std::string word = "Unbreakableword";
    const float width = Width("Unbre");
    const TextLayout layout = layouter.Layout(word + " end", Style(), {width, 0});
    std::string joined;
    for (const std::string& line : LineTexts(layout)) {
        EXPECT_FALSE(line.empty());
        joined += line + "|";
    }
    // The word is cut where it must; the word after it still joins the last piece when it fits.
    EXPECT_EQ(joined.substr(0, 6), "Unbre|");
    std::string letters;
    for (char c : joined)
        if (c != '|' && c != ' ') letters += c;
    EXPECT_EQ(letters, word + "end");
    EXPECT_GE(layout.lines.size(), 3u);
    for (const TextLine& line : layout.lines)
        EXPECT_LE(line.width, width);

    // Even a box narrower than one letter makes progress: one letter per line.
    const TextLayout narrow = layouter.Layout("abc", Style(), {1, 0});
    EXPECT_EQ(LineTexts(narrow), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(narrow.overflows);
}

TEST_F(TextLayoutTest, ClosingPunctuationNeverStartsALine) {
    const std::string text = "中文。中文，中文！中文";
    // A box narrower than a character and its punctuation has to split them; any wider one must not.
    for (const char* widthOf : {"中文", "中文中", "中文中文"}) {
        const TextLayout layout = layouter.Layout(text, Style(), {Width(widthOf), 0});
        for (const std::string& line : LineTexts(layout)) {
            ASSERT_FALSE(line.empty());
            const char32_t first = Utf8::Decode(line).front();
            EXPECT_FALSE(Unicode::NoBreakBefore(first)) << line;
        }
    }
}

TEST_F(TextLayoutTest, MeasureMatchesTheShapedRuns) {
    const TextBox both = layouter.Measure("Level 12", Style());
    const TextBox word = layouter.Measure("Level", Style());
    EXPECT_GT(both.width, word.width);
    EXPECT_EQ(both.height, word.height);
    EXPECT_EQ(layouter.Measure("", Style()).width, 0);
    EXPECT_GT(layouter.Measure("", Style()).height, 0) << "an empty label keeps one line's height";
    // Twice the size, about twice the width.
    const float big = layouter.Measure("Level", Style(64)).width;
    EXPECT_NEAR(big / word.width, 2.0f, 0.1f);
    // Two lines are taller than one, and as wide as the wider.
    const TextBox two = layouter.Measure("Level\nLevel 12", Style());
    EXPECT_EQ(two.width, both.width);
    EXPECT_GT(two.height, both.height * 1.9f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    const float w = Width("Hi");
    const TextBox box{300, 200};
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float x;     // expected left of the line
        float yFrac; // expected top as a fraction of the free height
    } cases[] = {
        {HorizontalAlign::LEFT, VerticalAlign::TOP, 0, 0},
        {HorizontalAlign::CENTER, VerticalAlign::MIDDLE, std::round((300 - w) / 2), 0.5f},
        {HorizontalAlign::RIGHT, VerticalAlign::BOTTOM, 300 - w, 1},
    };
    for (const Case& c : cases) {
        TextStyle style = Style();
        style.horizontalAlign = c.horizontal;
        style.verticalAlign = c.vertical;
        const TextLayout layout = layouter.Layout("Hi", style, box);
        ASSERT_EQ(layout.lines.size(), 1u);
        const TextLine& line = layout.lines[0];
        EXPECT_EQ(line.x, c.x);
        EXPECT_EQ(layout.runs[0].x, c.x);
        EXPECT_EQ(line.top, std::round((200 - layout.contentHeight) * c.yFrac));
        EXPECT_EQ(layout.width, 300);
        EXPECT_EQ(layout.height, 200);
    }
    // Each line of a centred block is centred on its own.
    TextStyle centred = Style();
    centred.horizontalAlign = HorizontalAlign::CENTER;
    const TextLayout block = layouter.Layout("a\nwide line", centred, {300, 0});
    ASSERT_EQ(block.lines.size(), 2u);
    for (const TextLine& line : block.lines)
        EXPECT_NEAR(line.x + line.width / 2, 150, 0.5f);
}

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenLines) {
    TextStyle single = Style();
    TextStyle doubled = Style();
    doubled.lineSpacing = 2;
    const TextLayout a = layouter.Layout("a\nb", single);
    const TextLayout b = layouter.Layout("a\nb", doubled);
    const float step = a.lines[1].top - a.lines[0].top;
    EXPECT_GT(step, 0);
    EXPECT_EQ(b.lines[1].top - b.lines[0].top, 2 * step);
    EXPECT_EQ(b.lines[1].baseline - b.lines[1].top, a.lines[1].baseline - a.lines[1].top);
    // The last line adds its own height only, not the spacing after it.
    EXPECT_EQ(b.contentHeight, b.lines[1].top + b.lines[1].height);
}

TEST_F(TextLayoutTest, MixedDirectionRunsComeOutInVisualOrder) {
    // Left-to-right paragraph: the Latin run, then the Arabic run to its right, shaped right to left.
    const TextLayout ltr = layouter.Layout("Hello مرحبا", Style());
    const GlyphRun* hello = RunWith(ltr, "Hello");
    const GlyphRun* arabic = RunWith(ltr, "مرحبا");
    ASSERT_TRUE(hello && arabic);
    EXPECT_LT(hello->x, arabic->x);
    EXPECT_EQ(hello->direction, RunDirection::LEFT_TO_RIGHT);
    EXPECT_EQ(arabic->direction, RunDirection::RIGHT_TO_LEFT);
    EXPECT_EQ(arabic->script, "Arab");
    EXPECT_FALSE(ltr.lines[0].rightToLeft);

    // Right-to-left paragraph: the Arabic that comes first is rightmost.
    const TextLayout rtl = layouter.Layout("مرحبا Hello", Style());
    EXPECT_TRUE(rtl.lines[0].rightToLeft);
    EXPECT_GT(RunWith(rtl, "مرحبا")->x, RunWith(rtl, "Hello")->x);

    // Numbers inside Arabic read left to right, between the words around them.
    const TextLayout price = layouter.Layout("السعر 250 نقدا", Style());
    const GlyphRun* first = RunWith(price, "السعر");
    const GlyphRun* number = RunWith(price, "250");
    const GlyphRun* last = RunWith(price, "نقدا");
    ASSERT_TRUE(first && number && last);
    EXPECT_LT(last->x, number->x);
    EXPECT_LT(number->x, first->x);
    EXPECT_EQ(number->direction, RunDirection::LEFT_TO_RIGHT);

    // A forced right-to-left base sends the final punctuation to the left end.
    TextStyle forced = Style();
    forced.direction = TextDirection::RIGHT_TO_LEFT;
    const TextLayout bang = layouter.Layout("Hello!", forced);
    EXPECT_LT(RunWith(bang, "!")->x, RunWith(bang, "Hello")->x);

    // Runs of a line never overlap and leave no gaps.
    for (const TextLayout* layout : {&ltr, &rtl, &price, &bang}) {
        float x = layout->runs[0].x;
        for (const GlyphRun& run : layout->runs) {
            EXPECT_EQ(run.x, x);
            x += run.width;
        }
    }
}

TEST_F(TextLayoutTest, WrappedArabicKeepsReadingOrderAcrossLines) {
    // Lines fill from the first word; within a right-to-left line the first word is rightmost.
    const std::string text = "واحد اثنان ثلاثة";
    const TextLayout layout = layouter.Layout(text, Style(), {Width("واحد اثنان"), 0});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(RunWith(layout, "واحد") && RunWith(layout, "ثلاثة"));
    EXPECT_NE(LineTexts(layout)[0].find("واحد"), std::string::npos);
    EXPECT_NE(LineTexts(layout)[1].find("ثلاثة"), std::string::npos);
}

TEST_F(TextLayoutTest, ArabicIsShapedIntoJoinedForms) {
    const char* words[] = {"سلام", "العربية", "مرحبا"};
    for (const char* word : words) {
        const TextLayout layout = layouter.Layout(word, Style());
        ASSERT_EQ(layout.runs.size(), 1u) << word;
        EXPECT_EQ(layout.missingGlyphs, 0) << word;
        EXPECT_EQ(UnprovidedGlyphs(layout), 0) << word;
        // Letters alone take their isolated forms; joined in a word they take initial, medial and
        // final forms, which are narrower: the shaped word is not the sum of its letters.
        float isolated = 0;
        const std::vector<char32_t> letters = Utf8::Decode(word);
        for (char32_t letter : letters) {
            std::string one;
            Utf8::Append(one, letter);
            isolated += Width(one);
        }
        EXPECT_LT(layout.runs[0].width, isolated - 2) << word;
        // Same font, same direction: only the contextual forms can explain the difference.
        EXPECT_EQ(layout.runs[0].direction, RunDirection::RIGHT_TO_LEFT);
    }
}

TEST_F(TextLayoutTest, EveryGameLanguageLaysOutWithNoMissingGlyph) {
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {
        {"EN", "Level complete! Tap to continue"},
        {"AR", "اكتمل المستوى! انقر للمتابعة ٣"},
        {"ZH", "关卡完成！点击继续，我们这里"},
        {"FR", "Niveau terminé ! Touchez pour continuer — ça, où, œuvre"},
        {"DE", "Level geschafft! Tippe, um fortzufahren – Größe, Übung"},
        {"JA", "レベルクリア！タップして続ける。ひらがなカタカナー"},
        {"KO", "레벨 완료! 계속하려면 탭하세요"},
        {"PT", "Nível concluído! Toque para continuar — ação, não"},
        {"RU", "Уровень пройден! Нажмите, чтобы продолжить. Ёжик"},
        {"ES", "¡Nivel completado! Toca para continuar — año, ¿qué?"},
        {"VI", "Hoàn thành cấp độ! Chạm để tiếp tục, Việt Nam, ưởng"},
        {"mixed", "Score 1,250 <sprite=0> نقاط 中文 한국어 カナ"},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layouter.Layout(c.text, Style(), {260, 0});
        EXPECT_EQ(layout.missingGlyphs, 0) << c.language;
        EXPECT_EQ(UnprovidedGlyphs(layout), 0) << c.language;
        EXPECT_FALSE(layout.runs.empty()) << c.language;
    }
}

TEST_F(TextLayoutTest, ScriptsTakeTheFaceMadeForThem) {
    const FontId latin = fonts.GetFont("DejaVuSans", 32, false);
    const FontId arabic = fonts.GetFont("NotoSansArabicUI", 32, false);
    const FontId cjk = fonts.GetFont("WenQuanYiMicroHei", 32, false);
    const TextLayout layout = layouter.Layout("Go 12 مرحبا 34 中文 한국", Style());
    EXPECT_EQ(RunWith(layout, "Go")->font, latin);
    EXPECT_EQ(RunWith(layout, "12")->font, latin) << "digits follow the letters before them";
    // DejaVu Sans has Arabic letters too, but the Arabic face is made for them.
    EXPECT_EQ(RunWith(layout, "مرحبا")->font, arabic);
    EXPECT_EQ(RunWith(layout, "中文")->font, cjk);
    EXPECT_EQ(RunWith(layout, "한국")->font, cjk);
}

TEST_F(TextLayoutTest, CountsCharactersNoFontHas) {
    // Plane 16 private use: no installed face draws it.
    const TextLayout layout = layouter.Layout("a\U0010FFFDb\U0010FFFD", Style());
    EXPECT_EQ(layout.missingGlyphs, 2);
    // Invisible format characters need no glyph.
    EXPECT_EQ(layouter.Layout("a\u200Eb\u200D", Style()).missingGlyphs, 0);
}

TEST_F(TextLayoutTest, RichTextColoursSizesAndSprites) {
    TextStyle style = Style(40);
    style.color = Color::White();
    const TextLayout layout =
        layouter.Layout(" 250 <sprite=0> <color=#FF0000>red</color><size=20>s</size>", style);
    ASSERT_EQ(layout.sprites.size(), 1u);
    const SpritePlaceholder& sprite = layout.sprites[0];
    EXPECT_EQ(sprite.sprite, 0);
    EXPECT_EQ(sprite.width, 40);
    EXPECT_EQ(sprite.height, 40);
    // The sprite sits between the number and the red word, and holds its room in the line.
    const GlyphRun* number = RunWith(layout, "250");
    const GlyphRun* red = RunWith(layout, "red");
    ASSERT_TRUE(number && red);
    EXPECT_EQ(sprite.x, number->x + number->width);
    EXPECT_GT(red->x, sprite.x + sprite.width);
    EXPECT_EQ(red->color, Color::FromBytes(255, 0, 0));
    EXPECT_EQ(number->color, Color::White());
    // Inside the line box vertically.
    EXPECT_GE(sprite.y, layout.lines[0].top);
    EXPECT_LE(sprite.y + sprite.height, layout.lines[0].top + layout.lines[0].height + 0.5f);
    // The small run uses a smaller font on the same baseline.
    const GlyphRun* small = RunWith(layout, "s");
    ASSERT_TRUE(small);
    EXPECT_LT(fonts.Metrics(small->font).lineSkip, fonts.Metrics(red->font).lineSkip);
    EXPECT_EQ(small->baseline, red->baseline);

    // A fixed sprite size wins over the text size; plain labels show tags as text.
    style.spriteSize = 24;
    EXPECT_EQ(layouter.Layout("<sprite=2>", style).sprites.at(0).width, 24);
    style.richText = false;
    const TextLayout plain = layouter.Layout("<sprite=2>", style);
    EXPECT_TRUE(plain.sprites.empty());
    EXPECT_EQ(LineTexts(plain), std::vector<std::string>{"<sprite=2>"});
}

TEST_F(TextLayoutTest, SpritesWrapLikeWordsAndCentreOnTheirLine) {
    TextStyle style = Style(32);
    const float width = Width("Cash 100");
    const TextLayout layout = layouter.Layout("Cash 100 <sprite=1> more", style, {width, 0});
    ASSERT_EQ(layout.sprites.size(), 1u);
    const SpritePlaceholder& sprite = layout.sprites[0];
    ASSERT_GE(layout.lines.size(), 2u);
    EXPECT_EQ(sprite.line, 1);
    const TextLine& line = layout.lines[1];
    EXPECT_EQ(sprite.x, line.x);
    EXPECT_GE(sprite.y, line.top);
}

TEST_F(TextLayoutTest, BoldUsesTheBoldFace) {
    const TextLayout layout = layouter.Layout("<b>Bold</b>Bold", Style());
    ASSERT_EQ(layout.runs.size(), 2u);
    EXPECT_NE(layout.runs[0].font, layout.runs[1].font);
    EXPECT_GT(layout.runs[0].width, layout.runs[1].width);
    EXPECT_EQ(layout.runs[0].font, fonts.GetFont("DejaVuSans", 32, true));
}

TEST_F(TextLayoutTest, DamagedTextStillLaysOut) {
    const std::string damaged =
        std::string("ok \xFF\xC0 ") + "<color=#FF0000" + std::string(200, '<') + "\x80";
    const TextLayout layout = layouter.Layout(damaged, Style(), {120, 0});
    EXPECT_FALSE(layout.lines.empty());
    EXPECT_EQ(UnprovidedGlyphs(layout), layout.missingGlyphs);
}
