// Labels: text in the element's rect through the text engine (font sets, rich text, right-to-left,
// outline), with inline sprites for "<sprite=N>" drawn from the label's own sprite list; and world texts,
// labels that follow a point of the 3D scene. A label is laid out and painted again only when its text,
// style, rect or raster scale changed.
#pragma once

#include "engine/core/Object.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneObject;
class Texture;

class Text : public Graphic {
public:
    std::string text;
    std::string fontSet = "default";
    int32_t fontSize = 40; // canvas units
    bool bold = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::LEFT;
    VerticalAlign verticalAlign = VerticalAlign::TOP;
    TextDirection direction = TextDirection::AUTO;
    Color outlineColor = Color::Black();
    float outlineWidth = 0; // canvas units; 0 draws none
    float lineSpacing = 1;
    bool richText = true;
    bool wrap = true;
    // Above 0: a text that does not fit its box is drawn smaller, down to this size, and one still too
    // long at it is cut and ends with "..." (names from outside, whose length nobody controls).
    int32_t minFontSize = 0;
    std::vector<UiSprite> sprites; // what "<sprite=N>" shows

    Text() { raycastTarget = false; }
    ~Text() override;

    void SetText(const std::string& value) { text = value; }
    const std::string& GetText() const { return text; }

    // The style as the text engine takes it, at a raster scale (screen pixels per canvas unit).
    TextStyle MakeStyle(float scale = 1) const;
    // The layout in the current rect at canvas scale (sizes in canvas units); cached until something changes.
    const TextLayout& GetLayout();
    // Size the text needs without a width limit, or within maxWidth when that is > 0, in canvas units.
    TextBox Measure(float maxWidth = 0) const;
    // What is drawn in a box (canvas units): the text, or its fitted form and size with minFontSize.
    const std::string& GetShownText(TextBox box);
    int32_t GetShownFontSize(TextBox box);
    // How many times the label was painted (each change of text, style, size or scale paints it once).
    int GetRenderCount() const { return renderCount; }
    // The painted label, or null before the first draw.
    const Texture* GetTexture() const { return texture.get(); }

    void Populate(const UiDrawContext& ctx, const UiRect& rect) override;

    static void Bind(ClassBuilder<Text>& b);

private:
    std::string LayoutKey(const TextStyle& style, TextBox box) const;
    // Picks the size and text that fit the box, once per change of text, size or box.
    void Fit(TextBox box);
    TextStyle StyleAt(int32_t size, float scale) const;

    std::string fitKey, fittedText;
    int32_t fittedSize = 0;

    std::string layoutKey;
    TextLayout layout;
    std::string renderKey;
    TextLayout renderLayout;
    std::shared_ptr<Texture> texture;
    int originX = 0, originY = 0;
    std::vector<ResolvedSprite> inlineSprites;
    int renderCount = 0;
};

// A label over a point of the 3D scene: each frame its pivot is moved to where the scene camera sees the
// target (plus worldOffset), and it is hidden while that point is behind the camera. Lives under a
// screen-space canvas; without a target it follows worldPosition.
class WorldText : public Text {
public:
    Handle<SceneObject> target;
    Vector3 worldOffset;
    Vector3 worldPosition;

    // Whether the followed point was in front of the camera at the last layout.
    bool IsOnScreen() const { return onScreen; }
    // The world point followed.
    Vector3 GetWorldPoint() const;
    // Called by the layout with the parent's frame and the canvas's screen scale.
    void Follow(const UiFrame& parent, float scaleFactor);

    void Populate(const UiDrawContext& ctx, const UiRect& rect) override;

    static void Bind(ClassBuilder<WorldText>& b);

private:
    bool onScreen = true;
};

} // namespace Engine
