/*
 * Turns a label's text into positioned runs and sprite slots. A builder made for one call takes
 * spans from the markup parser, cuts the characters into paragraphs and gives each character an
 * embedding level, a script and a font; neighbours that agree on these and on their span form a
 * run. Lines are wrapped in logical order by measuring shaped text, then put in visual order and
 * stacked downwards, and alignment shifts them once the content size is known. Measuring works
 * only while a paragraph is current, since it reads that paragraph's characters and runs.
 */
#include "engine/text/TextLayouter.h"

#include "engine/text/Bidi.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/RichText.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Stands for a sprite in the character stream; bidi treats it as a neutral, like an image in a line.
constexpr char32_t OBJECT_REPLACEMENT = 0xFFFC;
// Widths are whole pixels; this keeps a line that fits exactly from wrapping through rounding.
constexpr float FIT_TOLERANCE = 0.01f;

struct Paragraph {
    // text and span run in parallel, and the later per-character arrays (levels, scripts, fonts,
    // breaks) use the same indices.
    std::vector<char32_t> text;
    std::vector<int32_t> span; // rich-text span of each character
    int32_t emptySpan = 0;     // span whose size an empty paragraph takes
};

// A logical run: characters that shape together.
struct Run {
    // Half-open range of character indices into the paragraph, not byte offsets; UTF-8 is made
    // only when a piece is measured or emitted.
    int32_t start = 0, end = 0;
    int32_t span = 0;
    FontId font = NO_FONT;
    uint8_t level = 0;
    uint32_t script = Unicode::COMMON_SCRIPT;
    bool sprite = false;
};

// A piece of a run on one line.
struct Piece {
    // A run that wraps gives one piece to each line it touches: run [0, 20) broken at 12 yields
    // [0, 12) and [12, 20), both with the same run index.
    int32_t start = 0, end = 0;
    int32_t run = 0;
};

bool IsParagraphBreak(char32_t cp) {
    // CR is not tested here because SplitParagraphs turns it into '\n' first; 0x2028 and 0x2029
    // are the Unicode line and paragraph separators.
    return cp == '\n' || cp == 0x2028 || cp == 0x2029;
}

bool IsCommonScript(uint32_t script) {
    // Characters of unknown script count as common too, so they join the text beside them instead
    // of cutting a run.
    return script == Unicode::COMMON_SCRIPT || script == Unicode::INHERITED_SCRIPT ||
           script == Unicode::UNKNOWN_SCRIPT;
}

// Holds the state of one layout call. SetText comes first and Build runs once after it: Build
// moves the finished layout out and does not reset the line position it advanced.
class Builder {
public:
    Builder(FontLibrary& fonts, const TextStyle& style, TextBox box) : fonts(fonts), style(style), box(box) {}

    void SetText(std::string_view text) {
        // The base size is clamped to 1 to 1024: a style size of 0 lays out at 1, and 5000 at
        // 1024.
        RichDefaults defaults{style.color, std::clamp(style.size, 1, RichText::MAX_SIZE), style.bold};
        spans = style.richText ? RichText::Parse(text, defaults) : RichText::Plain(text, defaults);
        // Text that yields no span still needs one: the first paragraph's emptySpan is 0, and that
        // index gives the empty line its font height.
        if (spans.empty()) spans.push_back(RichSpan{{}, -1, defaults.color, defaults.size, defaults.bold});
        // The per-span tables get their final length here. They are not resized later, so the
        // references FontsOf hands out stay valid while other spans are filled in.
        spanFonts.assign(spans.size(), {});
        spanScripts.assign(spans.size(), {});
        spanFontsReady.assign(spans.size(), false);
    }

    TextLayout Build() {
        for (const Paragraph& paragraph : SplitParagraphs())
            AddParagraph(paragraph);
        Finish();
        // layout is a member, so without the move it would be copied.
        return std::move(layout);
    }

private:
    // ---- Character stream ----

    std::vector<Paragraph> SplitParagraphs() const {
        // Starting with one paragraph gives empty text one line, and each break adds another: "a",
        // break, "b", break makes three paragraphs, the last of them empty.
        std::vector<Paragraph> paragraphs(1);
        for (size_t s = 0; s < spans.size(); ++s) {
            const RichSpan& span = spans[s];
            if (span.sprite >= 0) {
                // A sprite takes one character position, so levels, runs and wrapping handle it by
                // index like a letter; its span leads back to the sprite number.
                paragraphs.back().text.push_back(OBJECT_REPLACEMENT);
                paragraphs.back().span.push_back(int32_t(s));
                continue;
            }
            const std::vector<char32_t> decoded = Utf8::Decode(span.text);
            for (size_t i = 0; i < decoded.size(); ++i) {
                char32_t cp = decoded[i];
                if (cp == '\r') {
                    if (i + 1 < decoded.size() && decoded[i + 1] == '\n') continue; // CR LF is one break
                    cp = '\n';
                }
                if (IsParagraphBreak(cp)) {
                    paragraphs.push_back({});
                    // If nothing follows the break, the new paragraph becomes an empty line with
                    // the font height of the span the break stands in.
                    paragraphs.back().emptySpan = int32_t(s);
                    continue;
                }
                if (cp == '\t') cp = ' ';
                paragraphs.back().text.push_back(cp);
                paragraphs.back().span.push_back(int32_t(s));
            }
        }
        for (Paragraph& paragraph : paragraphs)
            if (!paragraph.span.empty()) paragraph.emptySpan = paragraph.span.front();
        return paragraphs;
    }

    // The fonts of a span's font set at its size, in fallback order, never empty unless no font opens.
    const std::vector<FontId>& FontsOf(int32_t span) {
        // Fonts are looked up the first time a span asks for them. The flag is kept apart from the
        // list because a list that stays empty is also a final answer and should not be searched
        // for again.
        if (!spanFontsReady[size_t(span)]) {
            std::vector<FontId>& list = spanFonts[size_t(span)];
            std::vector<std::vector<uint32_t>>& madeFor = spanScripts[size_t(span)];
            const RichSpan& rich = spans[size_t(span)];
            const auto& faces = fonts.Config().faces;
            for (const std::string& face : fonts.FontSet(style.fontSet)) {
                const FontId id = fonts.GetFont(face, rich.size, rich.bold);
                // A face that does not open is skipped, and when two faces resolve to the same
                // font only the first place in the order counts.
                if (id == NO_FONT || std::find(list.begin(), list.end(), id) != list.end()) continue;
                list.push_back(id);
                // Added even when the face lists no scripts, so that index i means the same font
                // in both arrays.
                madeFor.emplace_back();
                if (auto it = faces.find(face); it != faces.end())
                    for (const std::string& tag : it->second.scripts)
                        madeFor.back().push_back(Unicode::ScriptTag(tag));
            }
            if (list.empty()) {
                const FontId fallback = fonts.GetDefaultFont(rich.size, rich.bold);
                if (fallback != NO_FONT) {
                    list.push_back(fallback);
                    madeFor.emplace_back();
                }
            }
            spanFontsReady[size_t(span)] = true;
        }
        return spanFonts[size_t(span)];
    }

    // The face made for the character's script when the set has one that covers it, else the first
    // face that covers it at all.
    FontId FirstProvider(int32_t span, char32_t cp) {
        const std::vector<FontId>& list = FontsOf(span);
        const std::vector<std::vector<uint32_t>>& madeFor = spanScripts[size_t(span)];
        const uint32_t script = Unicode::Script(cp);
        // Script beats order here. With a set of A, which names no scripts, and B, made for the
        // character's script, B wins if it has the glyph although A comes first; if B lacks it,
        // the second loop takes A when A has it.
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& scripts = madeFor[i];
            if (std::find(scripts.begin(), scripts.end(), script) != scripts.end() &&
                fonts.Provides(list[i], cp))
                return list[i];
        }
        for (FontId font : list)
            if (fonts.Provides(font, cp)) return font;
        return NO_FONT;
    }

    FontMetrics SpanMetrics(int32_t span) {
        // The first font of the set stands for the whole span, whichever fonts its characters end
        // up with, so the height of empty lines and the place of sprites do not depend on
        // fallback.
        const auto& list = FontsOf(span);
        return list.empty() ? FontMetrics{} : fonts.Metrics(list.front());
    }

    float SpriteSide(int32_t span) const {
        // A positive style size applies to every sprite of the label; otherwise the sprite is a
        // square of its span's text size and so follows size tags.
        return float(style.spriteSize > 0 ? style.spriteSize : spans[size_t(span)].size);
    }

    // ---- Paragraph analysis ----

    // Digits, spaces and punctuation take the script of the letters beside them at the same
    // embedding level, so a direction change does not split a run in two.
    static std::vector<uint32_t> ResolveScripts(const std::vector<char32_t>& text,
                                                const std::vector<uint8_t>& levels) {
        std::vector<uint32_t> scripts(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            scripts[i] = Unicode::Script(text[i]);
        size_t blockStart = 0;
        // Works on one stretch of equal level at a time, and last starts over in each. A stretch
        // without letters, such as a number at level 2 inside Hebrew text, therefore stays COMMON
        // instead of borrowing a script across the direction change.
        while (blockStart < text.size()) {
            size_t blockEnd = blockStart;
            while (blockEnd < text.size() && levels[blockEnd] == levels[blockStart])
                ++blockEnd;
            uint32_t last = Unicode::COMMON_SCRIPT;
            for (size_t i = blockStart; i < blockEnd; ++i) {
                if (IsCommonScript(scripts[i]))
                    scripts[i] = last;
                else
                    last = scripts[i];
            }
            // Neutrals before the block's first letter take that letter's script.
            size_t first = blockStart;
            while (first < blockEnd && IsCommonScript(scripts[first]))
                ++first;
            if (first < blockEnd)
                std::fill(scripts.begin() + std::ptrdiff_t(blockStart),
                          scripts.begin() + std::ptrdiff_t(first), scripts[first]);
            blockStart = blockEnd;
        }
        return scripts;
    }

    // Fonts by coverage: letters take the first font of the set that has them; digits, spaces,
    // punctuation and marks stay with the letters around them so a label does not mix typefaces.
    std::vector<FontId> PickFonts(const Paragraph& paragraph) {
        const auto& text = paragraph.text;
        std::vector<FontId> chosen(text.size(), NO_FONT);
        std::vector<bool> strong(text.size(), false);
        // The first pass lets only characters with a script of their own choose a font. All of
        // them must be settled before the second pass, which looks ahead to the next one.
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t cp = text[i];
            if (cp == OBJECT_REPLACEMENT || Unicode::Attaches(cp) || Unicode::IsFormat(cp)) continue;
            if (IsCommonScript(Unicode::Script(cp))) continue;
            strong[i] = true;
            chosen[i] = FirstProvider(paragraph.span[i], cp);
            if (chosen[i] == NO_FONT) {
                ++layout.missingGlyphs;
                const auto& list = FontsOf(paragraph.span[i]);
                // The character still gets the set's first font, so it is shaped and takes up
                // room; missingGlyphs records the gap once per character.
                chosen[i] = list.empty() ? NO_FONT : list.front();
            }
        }
        FontId previous = NO_FONT;
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t cp = text[i];
            if (strong[i]) {
                previous = chosen[i];
                continue;
            }
            if (cp == OBJECT_REPLACEMENT) continue;
            const int32_t span = paragraph.span[i];
            const bool sameSpanBefore = i > 0 && paragraph.span[i - 1] == span;
            // Marks and format characters copy the font of the character right before them without
            // a coverage check. In another font they would fall into a separate run, and the
            // shaper could no longer place a mark on its base. After a sprite there is no font to
            // copy, so they go on to the cases below.
            if ((Unicode::Attaches(cp) || Unicode::IsFormat(cp)) && sameSpanBefore &&
                chosen[i - 1] != NO_FONT) {
                chosen[i] = chosen[i - 1];
                continue;
            }
            // A format character has no visible glyph, so the first font will do and it is not
            // counted as missing.
            if (Unicode::IsFormat(cp)) {
                const auto& list = FontsOf(span);
                chosen[i] = list.empty() ? NO_FONT : list.front();
                continue;
            }
            FontId next = NO_FONT;
            for (size_t k = i + 1; k < text.size() && paragraph.span[k] == span; ++k)
                if (strong[k]) {
                    next = chosen[k];
                    break;
                }
            const bool previousHere = previous != NO_FONT && sameSpanBefore;
            if (previousHere && fonts.Provides(previous, cp))
                chosen[i] = previous;
            else if (next != NO_FONT && fonts.Provides(next, cp))
                chosen[i] = next;
            else
                chosen[i] = FirstProvider(span, cp);
            if (chosen[i] == NO_FONT) {
                ++layout.missingGlyphs;
                const auto& list = FontsOf(span);
                chosen[i] = list.empty() ? NO_FONT : list.front();
            }
        }
        return chosen;
    }

    std::vector<Run> Itemize(const Paragraph& paragraph, const std::vector<uint8_t>& levels,
                             const std::vector<uint32_t>& scripts, const std::vector<FontId>& chosen) const {
        std::vector<Run> runs;
        for (size_t i = 0; i < paragraph.text.size(); ++i) {
            const bool sprite = paragraph.text[i] == OBJECT_REPLACEMENT;
            const int32_t span = paragraph.span[i];
            if (!sprite && !runs.empty()) {
                Run& last = runs.back();
                // The span is compared even when font, level and script agree, because the colour
                // is taken from the run's span. A sprite on either side also forces a new run, so
                // each placeholder stands in a run of its own.
                if (!last.sprite && last.span == span && last.font == chosen[i] && last.level == levels[i] &&
                    last.script == scripts[i]) {
                    last.end = int32_t(i) + 1;
                    continue;
                }
            }
            runs.push_back({int32_t(i), int32_t(i) + 1, span, chosen[i], levels[i], scripts[i], sprite});
        }
        return runs;
    }

    // True where a line may begin: after spaces, between ideographs, never inside a cluster.
    static std::vector<bool> BreakOpportunities(const std::vector<char32_t>& text) {
        std::vector<bool> breaks(text.size(), false);
        for (size_t i = 1; i < text.size(); ++i) {
            const char32_t before = text[i - 1], here = text[i];
            // A space does not open a line; it stays behind the word before it, where trimming
            // drops it if the line ends there.
            if (Unicode::Attaches(here) || Unicode::IsBreakingSpace(here)) continue;
            if (Unicode::IsBreakingSpace(before)) {
                breaks[i] = true;
                continue;
            }
            // One such character on either side is enough, so a line may also break between a
            // Latin letter and an ideograph, unless the punctuation rules hold the two together.
            if ((Unicode::BreaksAnywhere(before) || Unicode::BreaksAnywhere(here)) &&
                !Unicode::NoBreakBefore(here) && !Unicode::NoBreakAfter(before))
                breaks[i] = true;
        }
        return breaks;
    }

    // ---- Measuring ----

    ShapeRequest RequestOf(const Run& run, std::string& scriptName) const {
        scriptName = Unicode::ScriptName(run.script);
        // In the bidi algorithm odd embedding levels run right to left and even ones left to
        // right.
        return {run.font, run.level % 2 ? RunDirection::RIGHT_TO_LEFT : RunDirection::LEFT_TO_RIGHT,
                scriptName};
    }

    // Shapes the piece afresh instead of adding up character widths, because kerning, ligatures
    // and joined letters make a width depend on its neighbours. The cost grows with the length of
    // the piece, which matters to callers that measure in a loop.
    float MeasurePiece(const Run& run, int32_t start, int32_t end) {
        if (start >= end) return 0;
        if (run.sprite) return SpriteSide(run.span) * float(end - start);
        std::string scriptName;
        const ShapeRequest request = RequestOf(run, scriptName);
        const char32_t* text = current->text.data();
        scratch.clear();
        for (const char32_t* p = text + start; p != text + end; ++p)
            Utf8::Append(scratch, *p);
        return float(fonts.MeasureRun(request, scratch));
    }

    float MeasureRange(int32_t start, int32_t end) {
        float width = 0;
        // A shaping request has one font, direction and script, so the range is cut at run borders
        // and the parts are added up. The sum does not depend on their order, which is why
        // wrapping can work before the visual order is known.
        while (start < end) {
            const Run& run = (*currentRuns)[size_t(runOf[size_t(start)])];
            const int32_t pieceEnd = std::min(end, run.end);
            width += MeasurePiece(run, start, pieceEnd);
            start = pieceEnd;
        }
        return width;
    }

    // ---- Line breaking ----

    int32_t TrimSpaces(int32_t start, int32_t end) const {
        // A range of nothing but spaces comes back as start, which callers treat as an empty line
        // or a word of zero width.
        while (end > start && Unicode::IsBreakingSpace(current->text[size_t(end - 1)]))
            --end;
        return end;
    }

    // Breaks [start, end) between characters into lines no wider than the box, one cluster at least
    // per line; returns where the unfinished last line starts.
    int32_t SplitLongWord(int32_t start, int32_t end, float maxWidth,
                          std::vector<std::pair<int32_t, int32_t>>& lines) {
        // Each candidate is measured from the start of its line. With a box of 100 and five
        // clusters of 30, the widths 30, 60 and 90 fit and 120 does not, so [0, 3) becomes a line
        // and measuring restarts at 3; the remaining 60 fits, and 3 is returned.
        int32_t lineStart = start;
        int32_t lastFit = -1;
        for (int32_t i = start + 1; i <= end; ++i) {
            // Stopping before an attached character would cut its cluster, so only cluster ends
            // are tried.
            if (i < end && Unicode::Attaches(current->text[size_t(i)])) continue;
            // With lastFit below 0 the line has no cluster yet, and the first one is taken even if
            // it is wider than the box. Without that the line would have no valid end and the loop
            // would not advance.
            if (MeasureRange(lineStart, i) <= maxWidth + FIT_TOLERANCE || lastFit < 0) {
                lastFit = i;
                continue;
            }
            lines.emplace_back(lineStart, lastFit);
            lineStart = lastFit;
            lastFit = -1;
            --i; // measure this cluster again on the new line
        }
        return lineStart;
    }

    std::vector<std::pair<int32_t, int32_t>> Wrap(const std::vector<bool>& breaks) {
        const int32_t length = int32_t(current->text.size());
        std::vector<std::pair<int32_t, int32_t>> lines;
        // A width of zero or less means no limit, so the whole paragraph is one line.
        if (!style.wrap || box.width <= 0) {
            lines.emplace_back(0, length);
            return lines;
        }
        // Greedy filling: each segment between two break opportunities goes on the current line if
        // its visible part fits. Box 100, line so far 70 including a space of 10: a word of 30
        // followed by another space still fits, since 70 + 30 = 100, and the line then counts 110,
        // so the next visible word wraps.
        const float maxWidth = box.width;
        int32_t lineStart = 0;
        float lineWidth = 0; // including the trailing spaces of its last word
        bool lineEmpty = true;
        int32_t segmentStart = 0;
        for (int32_t i = 1; i <= length; ++i) {
            // The paragraph's end closes the last segment even though breaks has no entry for it.
            if (i < length && !breaks[size_t(i)]) continue;
            const int32_t visibleEnd = TrimSpaces(segmentStart, i);
            const float visible = MeasureRange(segmentStart, visibleEnd);
            const float trailing = MeasureRange(visibleEnd, i);
            if (!lineEmpty && lineWidth + visible > maxWidth + FIT_TOLERANCE) {
                // The line ends where the segment starts, so its trailing spaces remain in the
                // range; AddParagraph trims them.
                lines.emplace_back(lineStart, segmentStart);
                lineStart = segmentStart;
                lineWidth = 0;
                lineEmpty = true;
            }
            // Reached only with an empty line, so a long word starts on a line of its own before
            // it is cut. Its full lines are appended directly, and the remainder becomes the
            // current line.
            if (lineEmpty && visible > maxWidth + FIT_TOLERANCE) {
                lineStart = SplitLongWord(segmentStart, visibleEnd, maxWidth, lines);
                // The remainder counts as filled width, so following words can share the line with
                // the tail of the cut word.
                lineWidth = MeasureRange(lineStart, visibleEnd) + trailing;
            } else {
                lineWidth += visible + trailing;
            }
            lineEmpty = false;
            segmentStart = i;
        }
        // The last line is still open when the loop ends. Together the lines cover the paragraph
        // from 0 to length without gaps.
        lines.emplace_back(lineStart, length);
        return lines;
    }

    // ---- Lines ----

    void AddParagraph(const Paragraph& paragraph) {
        if (paragraph.text.empty()) {
            AddEmptyLine(paragraph.emptySpan, style.direction == TextDirection::RIGHT_TO_LEFT);
            return;
        }
        bool rightToLeft = false;
        // Levels come from the whole paragraph before any wrapping, because the direction of
        // neutral characters depends on text that may end up on another line. Scripts need the
        // levels, and runs need levels, scripts and fonts, which fixes the order of these calls.
        const std::vector<uint8_t> levels = Bidi::ResolveLevels(paragraph.text, style.direction, rightToLeft);
        const std::vector<uint32_t> scripts = ResolveScripts(paragraph.text, levels);
        const std::vector<FontId> chosen = PickFonts(paragraph);
        const std::vector<Run> runs = Itemize(paragraph, levels, scripts, chosen);
        // Wrap, AddLine and the measuring methods read these pointers and runOf, so they are set
        // before the first of those calls. They point to data that lives only as long as this call
        // and are cleared at the end.
        current = &paragraph;
        currentRuns = &runs;
        runOf.assign(paragraph.text.size(), 0);
        for (size_t r = 0; r < runs.size(); ++r)
            for (int32_t i = runs[r].start; i < runs[r].end; ++i)
                runOf[size_t(i)] = int32_t(r);

        for (auto [start, end] : Wrap(BreakOpportunities(paragraph.text))) {
            const int32_t visibleEnd = TrimSpaces(start, end);
            // A line of nothing but spaces, such as leading spaces before a word that had to wrap,
            // keeps its height but gets no runs. The range itself holds at least one character, so
            // reading the span at start is valid.
            if (visibleEnd <= start)
                AddEmptyLine(paragraph.span[size_t(start)], rightToLeft);
            else
                AddLine(start, visibleEnd, rightToLeft);
        }
        current = nullptr;
        currentRuns = nullptr;
    }

    void AddEmptyLine(int32_t span, bool rightToLeft) {
        const FontMetrics metrics = SpanMetrics(span);
        TextLine line;
        line.rightToLeft = rightToLeft;
        // With runCount left at 0 this gives an empty range at the right place, so loops over a
        // line's runs need no special case.
        line.firstRun = int32_t(layout.runs.size());
        PlaceLine(line, float(metrics.ascent), float(metrics.descent), float(metrics.lineSkip));
    }

    void AddLine(int32_t start, int32_t end, bool rightToLeft) {
        const std::vector<Run>& runs = *currentRuns;
        std::vector<Piece> pieces;
        // Cuts the line at run borders, still in logical order; the first and last run may
        // contribute only a part.
        for (int32_t i = start; i < end;) {
            const int32_t run = runOf[size_t(i)];
            const int32_t pieceEnd = std::min(end, runs[size_t(run)].end);
            pieces.push_back({i, pieceEnd, run});
            i = pieceEnd;
        }
        std::vector<uint8_t> levels;
        // One level per piece is enough, as all characters of a run share it. Reordering is done
        // per line, after wrapping: levels 1, 2, 1 are drawn in the order 2, 1, 0.
        for (const Piece& piece : pieces)
            levels.push_back(runs[size_t(piece.run)].level);

        TextLine line;
        line.rightToLeft = rightToLeft;
        line.firstRun = int32_t(layout.runs.size());
        float ascent = 0, descent = 0, lineSkip = 0;
        float x = 0;
        // Marks where this line's sprites begin. Their y can be finished only after all pieces
        // have been seen, since any of them may raise the ascent and move the baseline.
        const size_t firstSprite = layout.sprites.size();
        for (int32_t index : Bidi::VisualOrder(levels)) {
            const Piece& piece = pieces[size_t(index)];
            const Run& run = runs[size_t(piece.run)];
            const RichSpan& span = spans[size_t(run.span)];
            if (run.sprite) {
                const FontMetrics metrics = SpanMetrics(run.span);
                const float side = SpriteSide(run.span);
                // Centred on the em box of the text around it.
                const float centre = float(metrics.ascent - metrics.descent) / 2;
                // With ascent 30, descent 10 and side 32 the centre lies 10 above the baseline, so
                // the sprite's top is at -26. It asks for 26 of ascent and 6 of descent, and the
                // line grows only if that exceeds what the text needs.
                for (int32_t i = piece.start; i < piece.end; ++i) {
                    SpritePlaceholder sprite;
                    sprite.sprite = span.sprite;
                    sprite.x = x;
                    sprite.y = -(centre + side / 2); // from the baseline for now
                    sprite.width = sprite.height = side;
                    sprite.color = span.color;
                    sprite.line = int32_t(layout.lines.size());
                    layout.sprites.push_back(sprite);
                    x += side;
                }
                ascent = std::max(ascent, centre + side / 2);
                descent = std::max(descent, side / 2 - centre);
                lineSkip = std::max(lineSkip, float(metrics.lineSkip));
                continue;
            }
            if (run.font == NO_FONT) continue; // nothing can draw it; already counted as missing
            const FontMetrics metrics = fonts.Metrics(run.font);
            ascent = std::max(ascent, float(metrics.ascent));
            descent = std::max(descent, float(metrics.descent));
            lineSkip = std::max(lineSkip, float(metrics.lineSkip));
            GlyphRun glyphs;
            glyphs.text = Utf8::Encode(current->text.data() + piece.start, current->text.data() + piece.end);
            glyphs.font = run.font;
            glyphs.direction = run.level % 2 ? RunDirection::RIGHT_TO_LEFT : RunDirection::LEFT_TO_RIGHT;
            glyphs.script = Unicode::ScriptName(run.script);
            glyphs.color = span.color;
            glyphs.x = x;
            // Measured again for the part on this line, because a run cut by wrapping is shaped
            // without its other half.
            glyphs.width = MeasurePiece(run, piece.start, piece.end);
            x += glyphs.width;
            layout.runs.push_back(std::move(glyphs));
        }
        line.width = x;
        line.runCount = int32_t(layout.runs.size()) - line.firstRun;
        const float top = PlaceLine(line, ascent, descent, lineSkip);
        const float baseline = top + ascent;
        // The offsets from the baseline become positions in the layout, rounded so that sprites
        // sit on whole pixels.
        for (size_t s = firstSprite; s < layout.sprites.size(); ++s)
            layout.sprites[s].y = std::round(layout.sprites[s].y + baseline);
    }

    // Stacks the line under the previous ones; returns its top. Runs get their baseline here.
    float PlaceLine(TextLine& line, float ascent, float descent, float lineSkip) {
        // A line is at least as high as its fonts' line skip, and higher when a tall sprite or
        // mixed fonts need more room.
        const float natural = std::max(lineSkip, ascent + descent);
        line.top = nextTop;
        line.height = natural;
        line.baseline = line.top + ascent;
        for (int32_t r = line.firstRun; r < line.firstRun + line.runCount; ++r)
            layout.runs[size_t(r)].baseline = line.baseline;
        layout.contentHeight = line.top + natural;
        // Spacing moves only the next line and is not part of this line's height. Two lines of
        // height 40 at spacing 1.25 start at 0 and 50 and give a content height of 90, not 100. A
        // negative factor counts as 0.
        nextTop += std::round(natural * std::max(0.0f, style.lineSpacing));
        layout.lines.push_back(line);
        return line.top;
    }

    // Sizes the box and aligns the lines in it.
    void Finish() {
        for (const TextLine& line : layout.lines)
            layout.contentWidth = std::max(layout.contentWidth, line.width);
        // A side of zero or less is unbounded and shrinks to the content, so aligning the widest
        // line or the block on that side gives a shift of 0.
        layout.width = box.width > 0 ? box.width : layout.contentWidth;
        layout.height = box.height > 0 ? box.height : layout.contentHeight;
        layout.overflows = (box.width > 0 && layout.contentWidth > box.width + FIT_TOLERANCE) ||
                           (box.height > 0 && layout.contentHeight > box.height + FIT_TOLERANCE);
        const float vertical = style.verticalAlign == VerticalAlign::MIDDLE   ? 0.5f
                               : style.verticalAlign == VerticalAlign::BOTTOM ? 1.0f
                                                                              : 0.0f;
        const float horizontal = style.horizontalAlign == HorizontalAlign::CENTER  ? 0.5f
                                 : style.horizontalAlign == HorizontalAlign::RIGHT ? 1.0f
                                                                                   : 0.0f;
        // Whole pixels, so glyph images land on the pixel grid.
        const float dy = std::round((layout.height - layout.contentHeight) * vertical);
        // Until now each line's content starts at x 0 and the block at y 0, so this shift must be
        // applied once. In a width of 200 a centred line of 51 moves by 74.5, rounded to 75. If
        // the content is larger than the box, centring gives a negative shift and it sticks out on
        // both sides.
        for (size_t l = 0; l < layout.lines.size(); ++l) {
            TextLine& line = layout.lines[l];
            const float dx = std::round((layout.width - line.width) * horizontal);
            line.x = dx;
            line.top += dy;
            line.baseline += dy;
            for (int32_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
                layout.runs[size_t(r)].x += dx;
                layout.runs[size_t(r)].baseline += dy;
            }
            // Sprites are matched by line number because TextLine keeps a range for its runs but
            // none for its sprites.
            for (SpritePlaceholder& sprite : layout.sprites)
                if (sprite.line == int32_t(l)) {
                    sprite.x += dx;
                    sprite.y += dy;
                }
        }
        layout.outline = style.outline;
    }

    FontLibrary& fonts;
    // Held by reference, so the style must outlive the builder; Layout's argument does.
    const TextStyle& style;
    TextBox box;
    std::vector<RichSpan> spans;
    std::vector<std::vector<FontId>> spanFonts;
    std::vector<std::vector<std::vector<uint32_t>>> spanScripts; // per span, per font: scripts it is made for
    std::vector<bool> spanFontsReady;
    TextLayout layout;
    float nextTop = 0;
    // The paragraph being laid out.
    const Paragraph* current = nullptr;
    const std::vector<Run>* currentRuns = nullptr;
    // For each character of the current paragraph, the index of its run in currentRuns.
    std::vector<int32_t> runOf;
    std::string scratch; // UTF-8 of the piece being measured, reused
};

} // namespace

TextLayout TextLayouter::Layout(std::string_view text, const TextStyle& style, TextBox box) const {
    // A new builder for each call means no state is carried from one label to the next.
    Builder builder(fonts, style, box);
    builder.SetText(text);
    return builder.Build();
}

TextBox TextLayouter::Measure(std::string_view text, const TextStyle& style, float maxWidth) const {
    // Does a complete layout and keeps only the content size. The height is unbounded, and a
    // maxWidth of zero or less becomes 0, which turns wrapping off.
    const TextLayout layout = Layout(text, style, {std::max(0.0f, maxWidth), 0});
    return {layout.contentWidth, layout.contentHeight};
}

} // namespace Engine
