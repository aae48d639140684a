// Small 2D helpers of the UI toolkit: rectangles in canvas units and the scale-and-offset maps that take
// an element's own frame to its canvas. Used by the layout, drawing and hit tests of engine/ui.
#pragma once

#include "engine/math/Vector.h"
#include "engine/render/UiBatch.h"

#include <algorithm>

namespace Engine {

inline float XMax(const UiRect& r) {
    return r.x + r.width;
}
inline float YMax(const UiRect& r) {
    return r.y + r.height;
}
inline Vector2 RectMin(const UiRect& r) {
    return {r.x, r.y};
}
inline Vector2 RectSize(const UiRect& r) {
    return {r.width, r.height};
}
inline Vector2 RectCenter(const UiRect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
// Edges count as inside, so two touching rects share their border.
inline bool RectContains(const UiRect& r, Vector2 p) {
    return p.x >= r.x && p.x <= XMax(r) && p.y >= r.y && p.y <= YMax(r);
}

// p -> scale * p + offset, per axis. Element frames nest by composing these (no rotation in the UI).
struct UiMatrix {
    Vector2 scale{1, 1};
    Vector2 offset;

    Vector2 Apply(Vector2 p) const { return {scale.x * p.x + offset.x, scale.y * p.y + offset.y}; }
    UiRect Apply(const UiRect& r) const {
        Vector2 a = Apply(RectMin(r));
        Vector2 b = Apply(Vector2{XMax(r), YMax(r)});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // False when a scale is zero (a collapsed element has no inside).
    bool Invert(Vector2 p, Vector2& out) const {
        if (std::abs(scale.x) < 1e-8f || std::abs(scale.y) < 1e-8f) return false;
        out = {(p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y};
        return true;
    }
    // This map after `inner`: Then(inner)(p) = Apply(inner.Apply(p)).
    UiMatrix Then(const UiMatrix& inner) const {
        return {{scale.x * inner.scale.x, scale.y * inner.scale.y},
                {scale.x * inner.offset.x + offset.x, scale.y * inner.offset.y + offset.y}};
    }
    // Scaling about a point.
    static UiMatrix ScaleAbout(Vector2 pivot, Vector2 s) {
        return {s, {pivot.x - s.x * pivot.x, pivot.y - s.y * pivot.y}};
    }
};

// Where an element lies: its rect in its own (unscaled) frame and the map from that frame to its canvas.
// mirrored: the element is laid out right to left (its children's horizontal anchors, pivots and offsets
// count from the right, texts align to the other side, horizontal fills start at the right).
struct UiFrame {
    UiRect rect;
    UiMatrix toCanvas;
    bool mirrored = false;
    UiRect CanvasRect() const { return toCanvas.Apply(rect); }
};

} // namespace Engine
