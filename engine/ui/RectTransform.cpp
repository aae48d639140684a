/*
 * Turns anchors, pivot and offsets into rects by working from the top of the hierarchy down.
 * GetFrame gathers the chain of parent rects, takes the starting frame from the canvas if the top
 * object has one, and applies ChildFrame once per level. ChildFrame uses ComputeRect for the place
 * and folds local scale into the map to the canvas. Results are computed on each call, not stored.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <vector>

namespace Engine {

namespace {
// The horizontal placement as laid out: authored, or its mirror image for a right-to-left layout.
struct Horizontal {
    float anchorMin, anchorMax, pivot, position;
};
Horizontal HorizontalOf(const RectTransform& r, bool mirrored) {
    if (!mirrored || r.keepLeftToRight)
        return {r.anchorMin.x, r.anchorMax.x, r.pivot.x, r.anchoredPosition.x};
    // Mirroring swaps the anchors' roles as well as their values: 0..0.25 becomes 0.75..1, and a
    // position of 10 becomes -10.
    return {1 - r.anchorMax.x, 1 - r.anchorMin.x, 1 - r.pivot.x, -r.anchoredPosition.x};
}
} // namespace

UiRect RectTransform::ComputeRect(const UiRect& parent, bool mirrored) const {
    Horizontal h = HorizontalOf(*this, mirrored);
    Vector2 pmin = RectMin(parent), psize = RectSize(parent);
    Vector2 amin{pmin.x + h.anchorMin * psize.x, pmin.y + anchorMin.y * psize.y};
    Vector2 amax{pmin.x + h.anchorMax * psize.x, pmin.y + anchorMax.y * psize.y};
    Vector2 span = amax - amin;
    Vector2 size = span + sizeDelta;
    // The pivot is placed within the anchored span first, then the rect is hung around it. With a
    // parent 200 wide at x 0, anchors 0..1, sizeDelta -20 and pivot 0.5, the pivot lands at 100
    // and the rect runs from 10 to 190.
    Vector2 pivotPos{amin.x + span.x * h.pivot + h.position, amin.y + span.y * pivot.y + anchoredPosition.y};
    return {pivotPos.x - size.x * h.pivot, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Vector2 RectTransform::PivotPoint(const UiRect& r, bool mirrored) const {
    float px = HorizontalOf(*this, mirrored).pivot;
    return {r.x + r.width * px, r.y + r.height * pivot.y};
}

Vector2 RectTransform::AnchoredPositionFor(const UiFrame& parent, Vector2 point) const {
    bool mirrored = MirrorsIn(parent);
    Horizontal h = HorizontalOf(*this, mirrored);
    const UiRect& p = parent.rect;
    float ax0 = p.x + h.anchorMin * p.width, ax1 = p.x + h.anchorMax * p.width;
    float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
    Vector2 anchored{ax0 + (ax1 - ax0) * h.pivot, ay0 + (ay1 - ay0) * pivot.y};
    Vector2 offset = point - anchored;
    // HorizontalOf negates the position when mirrored, so the offset is negated back into its
    // authored sense.
    return {mirrored ? -offset.x : offset.x, offset.y};
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform& child) {
    UiFrame f;
    // Once an element keeps left to right this flag is false, and so it stays for everything below
    // it.
    f.mirrored = child.MirrorsIn(parent);
    // Takes the parent's flag, since HorizontalOf checks keepLeftToRight itself.
    f.rect = child.ComputeRect(parent.rect, parent.mirrored);
    Vector3 s = child.GetTransform().GetLocalScale();
    f.toCanvas = parent.toCanvas;
    // Scale goes only into the map; f.rect stays unscaled, which is why GetSize reports the size
    // before scales.
    if (s.x != 1 || s.y != 1)
        f.toCanvas =
            parent.toCanvas.Then(UiMatrix::ScaleAbout(child.PivotPoint(f.rect, parent.mirrored), {s.x, s.y}));
    return f;
}

UiFrame RootFrameOf(const SceneObject& object) {
    if (Canvas* c = object.GetComponent<Canvas>()) return c->GetRootFrame();
    return {};
}

UiFrame RectTransform::GetFrame() const {
    // The chain from the top-most rect down to this one.
    std::vector<const RectTransform*> chain{this};
    for (RectTransform* p = GetParentRect(); p; p = p->GetParentRect())
        chain.push_back(p);
    const RectTransform* top = chain.back();
    UiFrame frame;
    if (Canvas* c = top->GetSceneObject().GetComponent<Canvas>()) {
        frame = c->GetRootFrame();
    } else {
        frame.rect = top->ComputeRect({});
    }
    // The top frame is already set, so the first index used is size - 2 and the last is 0, this
    // element. A chain of one skips the loop.
    for (size_t i = chain.size() - 1; i-- > 0;)
        frame = ChildFrame(frame, *chain[i]);
    return frame;
}

UiRect RectTransform::GetScreenRect() const {
    UiRect r = GetCanvasRect();
    Canvas* root = GetRootCanvas();
    if (!root || root->renderMode == CanvasRenderMode::SCREEN_SPACE) {
        float s = root ? root->GetScaleFactor() : 1.0f;
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }
    UiSystem* ui = UiSystem::Get();
    std::optional<Camera> cam = ui ? ui->GetSceneCamera() : std::nullopt;
    // Without a scene camera a world-space rect cannot be projected, so the result is a default
    // rect.
    if (!cam) return {};
    UiProjector proj = UiProjector::World(root->GetTransform(), *cam);
    Vector2 corners[4] = {{r.x, r.y}, {r.x, YMax(r)}, {XMax(r), YMax(r)}, {XMax(r), r.y}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 c : corners) {
        Vector2 s;
        // One corner behind the camera discards the whole rect, as bounds from the remaining
        // corners would be misleading.
        if (!proj.ToScreen(c, s)) return {};
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform* RectTransform::GetParentRect() const {
    // A root canvas ends the chain even when something above it has a rect.
    if (Canvas* c = GetSceneObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) return nullptr;
    for (SceneObject* o = GetSceneObject().GetParent(); o; o = o->GetParent())
        if (RectTransform* r = o->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return GetSceneObject().GetComponentInParent<Canvas>();
}

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* found = nullptr;
    for (SceneObject* o = &GetSceneObject(); o; o = o->GetParent())
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // Each canvas found higher up replaces the last, so if none reports itself as root the
            // outermost one is returned.
            found = c;
            if (c->IsRootCanvas()) break;
        }
    return found;
}

} // namespace Engine
