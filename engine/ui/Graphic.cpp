/*
 * Turns image components into textured quads in screen pixels. Populate finds the texture, splits
 * the rect into fill pieces or nine slices where the image type asks for it, and hands each box to
 * UiDrawContext::AddQuad, which applies toCanvas and then the projector. The projector serves both
 * flat screen canvases and ones placed in the world, and also runs backwards from a screen point
 * to canvas units. Resolved sprites and loaded textures stay on the component and are looked up
 * again only when the fields that name them change.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace Engine {

// ---- Projection ----

UiProjector UiProjector::Screen(float scaleFactor) {
    UiProjector p;
    p.pixelsPerUnit = scaleFactor;
    return p;
}

UiProjector UiProjector::World(const Transform& canvasTransform, const Camera& camera) {
    UiProjector p;
    p.world = true;
    p.camera = camera;
    p.canvasToWorld = canvasTransform.GetLocalToWorld();
    // Kept beside the forward matrix because ToCanvas needs it to bring pointer rays into canvas
    // space.
    p.worldToCanvas = p.canvasToWorld.Inverse();
    // Pixels per unit where the canvas origin is: the projected length of one canvas unit along x.
    Vector3 o = camera.WorldToScreenPoint(p.canvasToWorld.MultiplyPoint3x4({0, 0, 0}));
    Vector3 x = camera.WorldToScreenPoint(p.canvasToWorld.MultiplyPoint3x4({1, 0, 0}));
    float ppu = Vector2{x.x - o.x, x.y - o.y}.Magnitude();
    // Falls back to 1 when the origin is not in front of the camera or the projected unit is not
    // finite or nearly zero. The figure holds only at the canvas origin; in world mode ToScreen
    // and ToCanvas use the camera instead.
    p.pixelsPerUnit = o.z > 0 && std::isfinite(ppu) && ppu > 1e-4f ? ppu : 1.0f;
    return p;
}

bool UiProjector::ToScreen(Vector2 c, Vector2& out) const {
    if (!world) {
        out = c * pixelsPerUnit;
        return true;
    }
    Vector3 s = camera.WorldToScreenPoint(canvasToWorld.MultiplyPoint3x4({c.x, c.y, 0}));
    // A point level with or behind the camera has no usable pixel position, so the caller gets
    // false and out stays unset.
    if (s.z <= 0) return false;
    out = {s.x, s.y};
    return true;
}

bool UiProjector::ToCanvas(Vector2 screen, Vector2& out) const {
    if (!world) {
        out = screen / pixelsPerUnit;
        return true;
    }
    // Moves the pointer ray into canvas space, where the canvas is the plane z = 0, and solves for
    // the crossing. An origin at z = -5 with direction z = 0.5 gives t = 10. A ray parallel to the
    // plane, or one that would meet it behind its origin, returns false.
    Ray ray = camera.ScreenPointToRay(screen);
    Vector3 o = worldToCanvas.MultiplyPoint3x4(ray.origin);
    Vector3 d = worldToCanvas.MultiplyVector(ray.direction);
    if (std::abs(d.z) < 1e-8f) return false;
    float t = -o.z / d.z;
    if (t < 0) return false;
    out = {o.x + d.x * t, o.y + d.y * t};
    return true;
}

void UiDrawContext::AddQuad(const Texture* texture, const UiRect& r, const UiRect& uv, Color color) const {
    // Corners run bottom-left, top-left, top-right, bottom-right, the same numbering that
    // rightCorner uses for fill triangles.
    Vector2 corners[4] = {{r.x, r.y}, {r.x, YMax(r)}, {XMax(r), YMax(r)}, {XMax(r), r.y}};
    AddQuad(texture, corners, uv, color);
}

void UiDrawContext::AddQuad(const Texture* texture, const Vector2 corners[4], const UiRect& uv,
                            Color color) const {
    if (color.a <= 0) return;
    Vector2 screen[4];
    // One corner that cannot be projected drops the whole quad; it is not clipped against the
    // camera.
    for (int i = 0; i < 4; ++i)
        if (!projector.ToScreen(toCanvas.Apply(corners[i]), screen[i])) return;
    batch.AddQuad(texture, screen, uv, color);
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

// ---- Sprites ----

ResolvedSprite ResolveSprite(const UiSprite& sprite) {
    ResolvedSprite r;
    // An unset sprite returns the default result, whose texture SetNativeSize tests before using
    // the size.
    if (!sprite.IsSet()) return r;
    UiSystem* ui = UiSystem::Get();
    r.texture = ui ? ui->LoadTexture(sprite.texture) : Texture::Fallback();
    float w = float(r.texture->Width()), h = float(r.texture->Height());
    Vector4 px = sprite.rect;
    // Without a cell size the sprite is the whole texture. The fallback texture is treated the
    // same way, since the cell's pixels were measured on a different image.
    if (px.z <= 0 || px.w <= 0 || r.texture->IsFallback()) {
        r.size = {w, h};
        return r;
    }
    // Atlas cells are authored from the top-left; uvs count from the bottom-left.
    r.uv = {px.x / w, 1.0f - (px.y + px.w) / h, px.z / w, px.w / h};
    // The size stays in texture pixels for aspect and border sums. In a 256x256 texture, a 64x64
    // cell at the top-left has uv y = 1 - 64/256 = 0.75 and uv height 0.25.
    r.size = {px.z, px.w};
    return r;
}

// ---- Image ----

void UiImage::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

const ResolvedSprite& UiImage::GetResolvedSprite() {
    // The key joins the path and the cell, so editing either field directly takes effect on the
    // next call with no setter. The returned reference is to the cached member, which a later call
    // may overwrite.
    std::string key = sprite.texture;
    if (sprite.IsSet()) {
        key += '@';
        for (float f : {sprite.rect.x, sprite.rect.y, sprite.rect.z, sprite.rect.w})
            key += std::to_string(f) + ",";
    }
    if (key != resolvedKey) {
        resolved = ResolveSprite(sprite);
        resolvedKey = std::move(key);
    }
    return resolved;
}

void UiImage::SetNativeSize() {
    const ResolvedSprite& s = GetResolvedSprite();
    if (!s.texture) return;
    if (RectTransform* r = GetRectTransform()) r->sizeDelta = s.size;
}

// Fits the sprite's shape inside the rect and centres it. A 200x100 sprite in a 100x100 rect has
// aspect 2 against 1, so the height becomes 50 and y moves up by 25.
UiRect UiImage::DrawRect(const UiRect& rect) {
    if (!preserveAspect || !sprite.IsSet()) return rect;
    Vector2 size = GetResolvedSprite().size;
    if (size.x <= 0 || size.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float spriteAspect = size.x / size.y, rectAspect = rect.width / rect.height;
    UiRect r = rect;
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * 0.5f;
    }
    return r;
}

namespace {

// Direction of a radial origin (0 bottom, 1 right, 2 top, 3 left).
Vector2 OriginDirection(int origin) {
    // The remainder of a negative int is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3, left.
    switch (((origin % 4) + 4) % 4) {
    case 0:
        return {0, -1};
    case 1:
        return {1, 0};
    case 2:
        return {0, 1};
    default:
        return {-1, 0};
    }
}

// One quadrant of a radial fill, worked out in a frame where the centre is (0, 0), the sweep starts along
// +x and turns towards +y, and the quadrant is the unit square; e1 and e2 take that frame to the rect.
void RadialQuadrant(float degrees, Vector2 e1, Vector2 e2, const UiRect& rect,
                    std::vector<UiFillPiece>& out) {
    // The sweep has not reached this quadrant; BuildFill passes zero or negative degrees for
    // those.
    if (degrees <= 0) return;
    Vector2 centre = RectCenter(rect), half{rect.width * 0.5f, rect.height * 0.5f};
    auto toRect = [&](Vector2 q) {
        Vector2 n = e1 * q.x + e2 * q.y;
        return Vector2{centre.x + n.x * half.x, centre.y + n.y * half.y};
    };
    // e1 and e2 can turn or flip the quadrant, so the two corners are sorted again to keep width
    // and height positive.
    auto boxOf = [&](Vector2 a, Vector2 b) {
        Vector2 p = toRect(a), q = toRect(b);
        return UiRect{std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
    };
    auto triangle = [&](Vector2 a, Vector2 b, Vector2 right) {
        UiFillPiece piece{boxOf(a, b), true, 0};
        if (piece.box.width <= 0 || piece.box.height <= 0) return;
        Vector2 r = toRect(right);
        // Finds which corner of the sorted box holds the right angle by the nearer side on each
        // axis, as the turn may have moved it.
        bool isLeft = std::abs(r.x - piece.box.x) < std::abs(r.x - XMax(piece.box));
        bool isBottom = std::abs(r.y - piece.box.y) < std::abs(r.y - YMax(piece.box));
        piece.rightCorner = isLeft ? (isBottom ? 0 : 1) : (isBottom ? 3 : 2);
        out.push_back(piece);
    };
    constexpr float DEG = 3.14159265358979f / 180.0f;
    if (degrees >= 90) {
        out.push_back({boxOf({0, 0}, {1, 1}), false, 0});
    } else if (degrees <= 45) {
        // Up to 45 degrees the sweep's edge leaves through the side x = 1 at height tan(degrees).
        // At 30 degrees the piece is the triangle (0, 0), (1, 0.58), (1, 0).
        float t = std::tan(degrees * DEG);
        triangle({0, 0}, {1, t}, {1, 0});
    } else {
        // Past 45 degrees the edge leaves through y = 1 at x = c. At 60 degrees c is about 0.58:
        // the strip from c to 1 is fully covered, and a triangle fills the part between the centre
        // and c.
        float c = std::tan((90 - degrees) * DEG);
        UiFillPiece rest{boxOf({c, 0}, {1, 1}), false, 0};
        if (rest.box.width > 0) out.push_back(rest);
        triangle({0, 0}, {c, 1}, {c, 0});
    }
}

} // namespace

// Clears out first, so a fill amount of zero leaves no pieces, and the caller can reuse one
// vector. Types other than FILLED give the whole rect; SLICED never comes here from Populate.
void UiImage::BuildFill(const UiRect& rect, std::vector<UiFillPiece>& out, bool mirrored) const {
    out.clear();
    if (imageType != ImageType::FILLED) {
        out.push_back({rect, false, 0});
        return;
    }
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    switch (fillMethod) {
    case FillMethod::HORIZONTAL: {
        UiRect r = rect;
        r.width = rect.width * amount;
        // Mirroring swaps the anchored side: origin 1 normally fills from the right, and from the
        // left when mirrored.
        if ((fillOrigin == 1) != mirrored) r.x = XMax(rect) - r.width;
        out.push_back({r, false, 0});
        return;
    }
    case FillMethod::VERTICAL: {
        UiRect r = rect;
        r.height = rect.height * amount;
        if (fillOrigin == 1) r.y = YMax(rect) - r.height;
        out.push_back({r, false, 0});
        return;
    }
    case FillMethod::RADIAL_360: {
        float degrees = amount * 360.0f;
        Vector2 d = OriginDirection(fillOrigin);
        // Each quadrant gets the sweep less the 90 degrees per quadrant before it. An amount of
        // 0.4 is 144 degrees: the first is full, the second gets 54, the other two nothing.
        // Setting d to e2 starts each quadrant where the last one ended.
        for (int k = 0; k < 4; ++k) {
            // Clockwise on screen (y up) turns (x, y) into (y, -x).
            Vector2 e2 = fillClockwise ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x};
            RadialQuadrant(degrees - 90.0f * float(k), d, e2, rect, out);
            d = e2;
        }
        return;
    }
    }
}

void UiImage::Populate(const UiDrawContext& ctx, const UiRect& rect) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    const ResolvedSprite& s = GetResolvedSprite();
    const Texture* tex = s.texture.get();
    // Sliced images take the full rect, so preserveAspect and the fill method do not apply to
    // them.
    if (imageType == ImageType::SLICED) {
        PopulateSliced(ctx, rect, s, c);
        return;
    }
    UiRect draw = DrawRect(rect);
    BuildFill(draw, pieces, ctx.mirrored);
    // Guards the divisions by draw's width and height below.
    if (draw.width <= 0 || draw.height <= 0) return;
    // Cutting the uvs in proportion crops the sprite instead of squeezing it: a quarter fill from
    // the left shows the left quarter of the picture.
    for (const UiFillPiece& p : pieces) {
        // The piece's share of the sprite's uv rect.
        UiRect uv{s.uv.x + (p.box.x - draw.x) / draw.width * s.uv.width,
                  s.uv.y + (p.box.y - draw.y) / draw.height * s.uv.height,
                  p.box.width / draw.width * s.uv.width, p.box.height / draw.height * s.uv.height};
        if (!p.triangle) {
            ctx.AddQuad(tex, p.box, uv, c);
            continue;
        }
        // A right triangle is a quad whose first corner sits on its second: the batch draws the corners
        // (0, 1, 2) and (0, 2, 3), so with the right angle in slot 3 only the second triangle has area, and
        // its uvs are the box's. Mirroring the box puts any right angle into slot 3.
        bool mx = p.rightCorner == 0 || p.rightCorner == 1;
        bool my = p.rightCorner == 1 || p.rightCorner == 2;
        float left = mx ? XMax(p.box) : p.box.x, right = mx ? p.box.x : XMax(p.box);
        float bottom = my ? YMax(p.box) : p.box.y, top = my ? p.box.y : YMax(p.box);
        Vector2 corners[4] = {{left, bottom}, {left, bottom}, {right, top}, {right, bottom}};
        // Swapped edges need swapped uvs: starting at the far side with a negative size makes each
        // corner sample the same point of the picture as in the unmirrored box.
        UiRect muv{mx ? uv.x + uv.width : uv.x, my ? uv.y + uv.height : uv.y, mx ? -uv.width : uv.width,
                   my ? -uv.height : uv.height};
        ctx.AddQuad(tex, corners, muv, c);
    }
}

// The fill amount narrows the whole frame before it is sliced, so a half-full bar still has both
// end borders. Mirrored canvases keep the right edge fixed instead of the left.
void UiImage::PopulateSliced(const UiDrawContext& ctx, const UiRect& full, const ResolvedSprite& s, Color c) {
    UiRect rect = full;
    rect.width = full.width * std::clamp(fillAmount, 0.0f, 1.0f);
    if (ctx.mirrored) rect.x = XMax(full) - rect.width;
    if (rect.width <= 0 || rect.height <= 0) return;
    Vector2 px = s.size.x > 0 && s.size.y > 0 ? s.size : Vector2{1, 1};
    // Border widths in canvas units, shrunk evenly on an axis where they would overlap.
    float l = std::max(0.0f, border.x) * borderScale, b = std::max(0.0f, border.y) * borderScale;
    float r = std::max(0.0f, border.z) * borderScale, t = std::max(0.0f, border.w) * borderScale;
    if (l + r > rect.width) {
        // Borders of 30 and 30 in a width of 40 get k = 2/3 and become 20 each, leaving a middle
        // column of width 0 that the loop skips.
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    // Cut lines across the rect and the matching ones across the sprite's uv rect.
    float xs[4] = {rect.x, rect.x + l, XMax(rect) - r, XMax(rect)};
    float ys[4] = {rect.y, rect.y + b, YMax(rect) - t, YMax(rect)};
    // The uv cuts use the border in sprite pixels, without borderScale or the shrinking above, so
    // a smaller corner shows its whole picture scaled down.
    float us[4] = {s.uv.x, s.uv.x + border.x / px.x * s.uv.width, s.uv.x + s.uv.width * (1 - border.z / px.x),
                   s.uv.x + s.uv.width};
    float vs[4] = {s.uv.y, s.uv.y + border.y / px.y * s.uv.height,
                   s.uv.y + s.uv.height * (1 - border.w / px.y), s.uv.y + s.uv.height};
    const Texture* tex = s.texture.get();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiRect box{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Zero borders and fully squeezed middles give empty cells, which need no quad.
            if (box.width <= 0 || box.height <= 0) continue;
            ctx.AddQuad(tex, box, UiRect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
        }
}

void UiImage::Bind(ClassBuilder<UiImage>& b) {
    b.Base<Graphic>();
    b.Field("sprite", &UiImage::sprite)
        .Field("imageType", &UiImage::imageType)
        .Field("fillMethod", &UiImage::fillMethod);
    b.Field("fillOrigin", &UiImage::fillOrigin).Field("fillAmount", &UiImage::fillAmount);
    b.Field("fillClockwise", &UiImage::fillClockwise).Field("preserveAspect", &UiImage::preserveAspect);
    b.Field("border", &UiImage::border).Field("borderScale", &UiImage::borderScale);
    b.Method("SetFillAmount", &UiImage::SetFillAmount).Method("SetNativeSize", &UiImage::SetNativeSize);
}

// ---- RawImage ----

const Texture* RawImage::GetTexture() {
    // A texture held in own takes precedence over the path. Otherwise the path is compared with
    // the last one loaded, so changing the field swaps the texture on the next draw.
    if (own) return own.get();
    if (texture.empty()) return nullptr;
    if (texture != loadedPath) {
        UiSystem* ui = UiSystem::Get();
        loaded = ui ? ui->LoadTexture(texture) : Texture::Fallback();
        loadedPath = texture;
    }
    return loaded.get();
}

void RawImage::Populate(const UiDrawContext& ctx, const UiRect& rect) {
    // uvRect is read as x, y, width and height, and the image is stretched over the whole rect.
    // AddQuad itself drops it when the alpha is zero.
    ctx.AddQuad(GetTexture(), rect, UiRect{uvRect.x, uvRect.y, uvRect.z, uvRect.w}, DrawColor(ctx.alpha));
}

void RawImage::Bind(ClassBuilder<RawImage>& b) {
    b.Base<Graphic>();
    b.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

} // namespace Engine
