// Drawable UI elements: the Graphic base with colour and raycast flag, how graphics emit quads (the draw
// context, mapping an element's frame to screen pixels), sprites, images with fills, and raw images.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class RectTransform;
class Texture;
class Transform;

// Maps canvas units to screen pixels and back: a scale for screen-space canvases, the canvas object's
// transform and the scene camera for world-space ones.
class UiProjector {
public:
    static UiProjector Screen(float scaleFactor);
    static UiProjector World(const Transform& canvasTransform, const Camera& camera);

    // False when the point lies behind the camera.
    bool ToScreen(Vector2 canvasPoint, Vector2& out) const;
    // The canvas point under a screen point (world space: where the view ray meets the canvas plane).
    bool ToCanvas(Vector2 screenPoint, Vector2& out) const;
    // Screen pixels per canvas unit (world space: near the canvas origin).
    float PixelsPerUnit() const { return pixelsPerUnit; }
    bool IsWorld() const { return world; }

private:
    bool world = false;
    float pixelsPerUnit = 1;
    Matrix4x4 canvasToWorld, worldToCanvas;
    Camera camera;
};

// What a graphic draws into: the batch, the map from its own frame to the screen and the alpha of the
// canvas groups above it.
struct UiDrawContext {
    UiBatch& batch;
    const UiProjector& projector;
    UiMatrix toCanvas;
    float alpha = 1;
    bool mirrored = false; // laid out right to left: texts and horizontal fills start at the right

    // A rect of the element's frame; uv in 0..1, origin bottom-left of the texture.
    void AddQuad(const Texture* texture, const UiRect& rect, const UiRect& uv, Color color) const;
    // Four corners of the element's frame (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Texture* texture, const Vector2 corners[4], const UiRect& uv, Color color) const;
    // Screen pixels per unit of the element's frame (text picks its raster size from it).
    float PixelsPerUnit() const { return projector.PixelsPerUnit() * std::abs(toCanvas.scale.y); }
};

// Base of everything the UI draws. The colour tints, stateTint is the pressed or disabled tint a button
// lays over it; raycastTarget says whether the pointer can hit it.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    Color stateTint = Color::White();

    // Emits the quads for the element's rect (in its own frame).
    virtual void Populate(const UiDrawContext& ctx, const UiRect& rect) = 0;
    // Whether a point of the element's frame hits it.
    virtual bool HitTest(const UiRect& rect, Vector2 point) const { return RectContains(rect, point); }
    // Colour as drawn: tint, button state and the groups' alpha.
    Color DrawColor(float alpha) const {
        Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }
    RectTransform* GetRectTransform() const;

    static void Bind(ClassBuilder<Graphic>& b) {
        b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

// A picture: a texture file of content ("UI/Sprites/Coin", ".png" implied) or a sub-rect of one (an atlas
// cell, in pixels from the texture's top-left: [x, y, width, height]; zero width takes the whole file).
struct UiSprite {
    std::string texture;
    Vector4 rect;

    bool IsSet() const { return !texture.empty(); }
    static void Bind(ClassBuilder<UiSprite>& b) {
        b.Field("texture", &UiSprite::texture).Field("rect", &UiSprite::rect);
    }
};

// A sprite as loaded: the texture, its uv rect and its size in pixels.
struct ResolvedSprite {
    std::shared_ptr<Texture> texture;
    UiRect uv{0, 0, 1, 1};
    Vector2 size;
};
// Loads through the UI system's texture cache; a missing file gives the (logged) fallback texture.
ResolvedSprite ResolveSprite(const UiSprite& sprite);

enum class ImageType : int32_t { SIMPLE = 0, FILLED = 1, SLICED = 2 };
enum class FillMethod : int32_t { HORIZONTAL = 0, VERTICAL = 1, RADIAL_360 = 2 };

// One piece of a filled image: a rect, or a right triangle filling half of its box with the right angle
// at `rightCorner` (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right).
struct UiFillPiece {
    UiRect box;
    bool triangle = false;
    int32_t rightCorner = 3;
    float Area() const { return box.width * box.height * (triangle ? 0.5f : 1.0f); }
};

// A sprite (or plain colour without one) in the element's rect. Filled images show only fillAmount of it:
// horizontal from the left (fillOrigin 0) or right (1), the other way round when laid out mirrored, vertical
// from the bottom (0) or top (1), radial around the centre starting at the bottom (0), right (1), top (2) or
// left (3), clockwise or not. Sliced images keep the sprite's border (left, bottom, right, top, in sprite
// pixels) at its size times borderScale canvas units and stretch only the middle, so a small rounded sprite
// makes panels of any size; borders shrink evenly when the rect is smaller than both together. A sliced image
// shows fillAmount of its width from the left (mirrored: from the right), its round ends kept (a progress
// bar).
class UiImage : public Graphic {
public:
    UiSprite sprite;
    ImageType imageType = ImageType::SIMPLE; // "type" names the component in files
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    int32_t fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    Vector4 border;        // sliced: left, bottom, right, top in sprite pixels
    float borderScale = 1; // sliced: canvas units per border pixel

    // Changes the fill, clamped to 0..1.
    void SetFillAmount(float amount);
    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();
    void SetSprite(const UiSprite& s) { sprite = s; }
    const ResolvedSprite& GetResolvedSprite();

    // Where the drawn picture lies in the rect (preserveAspect shrinks it to the sprite's shape).
    UiRect DrawRect(const UiRect& rect);
    // The shown part of the rect as pieces; the whole rect for simple images.
    void BuildFill(const UiRect& rect, std::vector<UiFillPiece>& out, bool mirrored = false) const;

    void Populate(const UiDrawContext& ctx, const UiRect& rect) override;

    static void Bind(ClassBuilder<UiImage>& b);

private:
    void PopulateSliced(const UiDrawContext& ctx, const UiRect& rect, const ResolvedSprite& s, Color c);

    ResolvedSprite resolved;
    std::string resolvedKey;
    std::vector<UiFillPiece> pieces; // scratch
};

// A texture shown through a uv rect, for pictures that are not sprites (downloaded tiles, render targets).
class RawImage : public Graphic {
public:
    std::string texture;        // content path, ".png" implied
    Vector4 uvRect{0, 0, 1, 1}; // x, y, width, height in 0..1

    // A texture made in code replaces the file.
    void SetTexture(std::shared_ptr<Texture> t) { own = std::move(t); }
    const Texture* GetTexture();

    void Populate(const UiDrawContext& ctx, const UiRect& rect) override;
    static void Bind(ClassBuilder<RawImage>& b);

private:
    std::shared_ptr<Texture> own;
    std::shared_ptr<Texture> loaded;
    std::string loadedPath;
};

} // namespace Engine
