/*
 * Draws text labels, and labels that follow a point of the scene, through the layouter and
 * rasterizer that UiSystem shares out. Fit first picks the string and size for the box; Populate
 * then lays that out at screen scale, paints it into a texture and adds one quad for it and one
 * for each inline sprite. GetLayout keeps a second layout at scale 1 for callers. Each stage
 * stores a string key of its inputs and does its work again when the key differs. For a WorldText,
 * Follow must run before Populate, as it sets both the position and the flag that Populate tests.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace Engine {

Text::~Text() {
    // GetSystem is asked rather than UiSystem::Get, which would create a UI system just to hand a
    // texture back.
    if (Runtime* rt = Runtime::Current())
        if (UiSystem* ui = rt->GetSystem<UiSystem>()) ui->RecycleTexture(std::move(texture));
}

TextStyle Text::MakeStyle(float scale) const {
    return StyleAt(fontSize, scale);
}

TextStyle Text::StyleAt(int32_t size, float scale) const {
    TextStyle s;
    s.fontSet = fontSet;
    // Whole pixels, at least 1: size 40 at scale 1.25 gives 50, and size 1 at 0.25 would round to
    // 0 but gives 1.
    s.size = std::max(1, int32_t(std::lround(float(size) * scale)));
    s.bold = bold;
    // Painted in: markup colours replace it, so it is not laid over the label as a tint.
    s.color = color;
    s.outline.color = outlineColor;
    // Scaled like the glyphs, so the outline keeps its proportion at any raster scale.
    s.outline.width = outlineWidth * scale;
    s.horizontalAlign = horizontalAlign;
    s.verticalAlign = verticalAlign;
    s.lineSpacing = lineSpacing;
    s.wrap = wrap;
    s.direction = direction;
    s.richText = richText;
    return s;
}

// The separator keeps neighbouring fields from running together. Callers append fittedText, since
// the same text can be shown cut at different places.
std::string Text::LayoutKey(const TextStyle& style, TextBox box) const {
    std::string key = text;
    key += '\x1f';
    key += style.Key();
    key += '\x1f' + std::to_string(box.width) + 'x' + std::to_string(box.height);
    return key;
}

// Tries the full size, then searches the smaller sizes, then cuts the text at the smallest.
// Everything is measured at scale 1, so the window's resolution never changes the choice.
void Text::Fit(TextBox box) {
    if (minFontSize <= 0) { // the common case, every frame: nothing to fit
        if (fittedText != text) fittedText = text;
        fittedSize = fontSize;
        return;
    }
    UiSystem* ui = UiSystem::Get();
    std::string key = text + '\x1f' + std::to_string(fontSize) + '/' + std::to_string(minFontSize) + '\x1f' +
                      StyleAt(fontSize, 1).Key() + '\x1f' + std::to_string(box.width) + 'x' +
                      std::to_string(box.height);
    if (key == fitKey) return;
    fitKey = std::move(key);
    // Set before the early returns below, so that they leave the whole text at its full size.
    fittedText = text;
    fittedSize = fontSize;
    if (minFontSize >= fontSize || !ui || text.empty() || box.width <= 0) return;
    const TextLayouter& layouter = ui->GetLayouter();
    auto fits = [&](const std::string& t, int32_t size) {
        return !layouter.Layout(t, StyleAt(size, 1), box).overflows;
    };
    if (fits(text, fontSize)) return;
    // The largest size that fits (a smaller size never needs more room).
    int32_t lo = minFontSize, hi = fontSize - 1;
    // fontSize itself has just failed, so hi starts one below it. With sizes 20 to 40 the first
    // try is (20 + 39 + 1) / 2 = 30.
    while (lo < hi) {
        // Rounded up: with lo 20 and hi 21, rounding down would try 20 again and lo would never
        // move.
        int32_t mid = (lo + hi + 1) / 2;
        if (fits(text, mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // The search can end on minFontSize without having tried it, hence one more test.
    fittedSize = lo;
    if (fits(text, lo)) return;
    // Still too long at the smallest size: the longest start of it (whole characters) that fits with "...".
    std::vector<size_t> cuts; // byte offsets where a character starts
    // UTF-8 continuation bytes start with the bits 10. Skipping them means a cut never splits a
    // character.
    for (size_t i = 0; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    // keepLo counts the characters kept. The whole text is known not to fit, so at least the last
    // one goes; 0 is accepted untested and leaves just the dots.
    size_t keepLo = 0, keepHi = cuts.size() - 1;
    while (keepLo < keepHi) {
        size_t mid = (keepLo + keepHi + 1) / 2;
        if (fits(text.substr(0, cuts[mid]) + "...", lo))
            keepLo = mid;
        else
            keepHi = mid - 1;
    }
    // "Hello wide wo" has its last space at 10, past half its 13 bytes, so it becomes "Hello
    // wide". "A wonderf" has it at 1, so the cut stays inside the word.
    std::string start = text.substr(0, cuts[keepLo]);
    // Whole words read better, unless that would throw away most of what fits.
    if (size_t space = start.rfind(' '); space != std::string::npos && space > start.size() / 2)
        start.resize(space);
    // The dots should follow a letter, and either kind of cut can leave spaces at the end.
    while (!start.empty() && start.back() == ' ')
        start.pop_back();
    fittedText = start + "...";
}

// The reference is to the member that Fit rewrites, so copy the string before asking about another
// box.
const std::string& Text::GetShownText(TextBox box) {
    Fit(box);
    return fittedText;
}

int32_t Text::GetShownFontSize(TextBox box) {
    Fit(box);
    return fittedSize;
}

const TextLayout& Text::GetLayout() {
    RectTransform* rt = GetRectTransform();
    Vector2 size = rt ? rt->GetSize() : Vector2{};
    TextBox box{std::max(0.0f, size.x), std::max(0.0f, size.y)};
    Fit(box);
    TextStyle style = StyleAt(fittedSize, 1);
    std::string key = LayoutKey(style, box) + '\x1f' + fittedText;
    if (key != layoutKey) {
        UiSystem* ui = UiSystem::Get();
        layout = ui ? ui->GetLayouter().Layout(fittedText, style, box) : TextLayout{};
        layoutKey = std::move(key);
    }
    return layout;
}

// Measures the full text at fontSize; the shrinking and cutting done by Fit are not applied.
TextBox Text::Measure(float maxWidth) const {
    UiSystem* ui = UiSystem::Get();
    return ui ? ui->GetLayouter().Measure(text, MakeStyle(1), maxWidth) : TextBox{};
}

void Text::Populate(const UiDrawContext& ctx, const UiRect& rect) {
    // The label's own colour is painted into the bitmap, so the quad carries just the state tint
    // and the inherited alpha. Fading a label therefore needs no repaint.
    Color c = stateTint;
    c.a *= ctx.alpha;
    if (c.a <= 0 || text.empty() || rect.width <= 0 || rect.height <= 0) return;
    UiSystem* ui = UiSystem::Get();
    if (!ui) return;
    // Painted at the screen's resolution so the label stays sharp on any window; a quarter-pixel step
    // keeps tiny scale changes from painting it again.
    float scale = std::max(0.25f, std::round(ctx.PixelsPerUnit() * 4.0f) / 4.0f);
    // The box goes in unscaled, as Fit works in canvas units. The raster scale enters with the
    // style: 1.3 pixels per unit rounds to 1.25, which paints size 40 at 50 pixels.
    Fit({rect.width, rect.height});
    TextStyle style = StyleAt(fittedSize, scale);
    // A mirrored layout reads from the right: a label aligned to one side aligns to the other.
    if (ctx.mirrored && style.horizontalAlign != HorizontalAlign::CENTER)
        style.horizontalAlign =
            style.horizontalAlign == HorizontalAlign::LEFT ? HorizontalAlign::RIGHT : HorizontalAlign::LEFT;
    // Rounded up so the pixel box is never smaller than the scaled rect, which could wrap a line
    // that fitted.
    TextBox box{std::ceil(rect.width * scale), std::ceil(rect.height * scale)};
    std::string key = LayoutKey(style, box) + '\x1f' + fittedText;
    if (key != renderKey) {
        renderLayout = ui->GetLayouter().Layout(fittedText, style, box);
        TextBitmap bitmap = ui->GetRasterizer().Render(renderLayout);
        renderKey = std::move(key);
        ++renderCount;
        originX = bitmap.originX;
        originY = bitmap.originY;
        if (!texture && !bitmap.Empty()) texture = ui->TakeRecycledTexture();
        // An empty bitmap gives the texture up, and the null pointer then skips the quad below.
        if (bitmap.Empty()) {
            ui->RecycleTexture(std::move(texture));
            texture.reset();
        } else if (texture) {
            Engine::Image img;
            img.width = bitmap.width, img.height = bitmap.height, img.pixels = std::move(bitmap.pixels);
            texture->SetPixels(std::move(img));
        } else {
            texture =
                Texture::FromPixels(bitmap.width, bitmap.height, bitmap.pixels.data(), "text:" + GetName());
            texture->premultiplied = true;
            texture->wrap = TextureWrap::CLAMP;
        }
        inlineSprites.clear();
        for (const UiSprite& s : sprites)
            inlineSprites.push_back(ResolveSprite(s));
    }
    // With the rect's top at 100, scale 2, originY 4 and a bitmap 44 pixels high, the quad runs
    // from 80 to 102: two units above the rect.
    if (texture) {
        // The layout's top-left corner is the rect's; the bitmap reaches past it by the outline's room.
        UiRect quad{rect.x - float(originX) / scale, YMax(rect) - float(texture->Height() - originY) / scale,
                    float(texture->Width()) / scale, float(texture->Height()) / scale};
        ctx.AddQuad(texture.get(), quad, {0, 0, 1, 1}, c);
    }
    for (const SpritePlaceholder& p : renderLayout.sprites) {
        if (p.sprite < 0 || size_t(p.sprite) >= inlineSprites.size()) continue; // nothing to show: a gap
        const ResolvedSprite& s = inlineSprites[size_t(p.sprite)];
        // Placeholders are in layout pixels counted down from the top, while canvas y grows
        // upward, so the lower edge is found first.
        UiRect r{rect.x + p.x / scale, YMax(rect) - (p.y + p.height) / scale, p.width / scale,
                 p.height / scale};
        // Inline sprites keep their own colours and take just the alpha.
        Color sc = Color::White();
        sc.a = c.a;
        ctx.AddQuad(s.texture.get(), r, s.uv, sc);
    }
}

void Text::Bind(ClassBuilder<Text>& b) {
    b.Base<Graphic>();
    b.Field("text", &Text::text).Field("fontSet", &Text::fontSet).Field("fontSize", &Text::fontSize);
    b.Field("bold", &Text::bold).Field("horizontalAlign", &Text::horizontalAlign);
    b.Field("verticalAlign", &Text::verticalAlign).Field("direction", &Text::direction);
    b.Field("outlineColor", &Text::outlineColor).Field("outlineWidth", &Text::outlineWidth);
    b.Field("lineSpacing", &Text::lineSpacing).Field("richText", &Text::richText).Field("wrap", &Text::wrap);
    b.Field("minFontSize", &Text::minFontSize);
    b.Field("sprites", &Text::sprites);
    b.Method("SetText", &Text::SetText);
}

// ---- WorldText ----

Vector3 WorldText::GetWorldPoint() const {
    if (SceneObject* t = target.Get()) return t->GetTransform().GetPosition() + worldOffset;
    return worldPosition + worldOffset;
}

void WorldText::Follow(const UiFrame& parent, float scaleFactor) {
    RectTransform* rt = GetRectTransform();
    UiSystem* ui = UiSystem::Get();
    std::optional<Camera> cam = ui ? ui->GetSceneCamera() : std::nullopt;
    // Without a camera the label keeps its last position and visibility.
    if (!rt || !cam) return;
    Vector3 s = cam->WorldToScreenPoint(GetWorldPoint());
    // Behind the camera the projected x and y mean nothing, so the position is left alone and
    // Populate draws nothing.
    onScreen = s.z > 0;
    if (!onScreen) return;
    // Screen pixels to canvas units: x 960 at a scale factor of 1.5 is 640.
    Vector2 canvasPoint = Vector2{s.x, s.y} / (scaleFactor > 0 ? scaleFactor : 1.0f);
    Vector2 local;
    // A parent collapsed to zero scale has no inverse, and the label stays where it was.
    if (!parent.toCanvas.Invert(canvasPoint, local)) return;
    rt->anchoredPosition = rt->AnchoredPositionFor(parent, local);
}

void WorldText::Populate(const UiDrawContext& ctx, const UiRect& rect) {
    if (onScreen) Text::Populate(ctx, rect);
}

void WorldText::Bind(ClassBuilder<WorldText>& b) {
    b.Base<Text>();
    b.Field("target", &WorldText::target).Field("worldOffset", &WorldText::worldOffset);
    b.Field("worldPosition", &WorldText::worldPosition);
}

} // namespace Engine
