// Where a UI element sits inside its parent: anchors, pivot, size delta and anchored position, and the
// rects computed from them. Every widget of engine/ui lives on an object with one of these.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiGeometry.h"

namespace Engine {

class Canvas;

// Anchors are fractions of the parent's rect (0..1, origin bottom-left). Equal min and max anchors pin
// the element to a point and sizeDelta is its size; apart, the element stretches with the parent and
// sizeDelta is what it adds to the anchored span. anchoredPosition moves the pivot from its anchored spot.
// The object's local scale (x, y) scales the element and its children about the pivot; rotation is
// ignored by the UI.
//
// In a right-to-left layout (UiSystem::SetRightToLeft, screen-space canvases only) every element is placed
// as the mirror image of its authored place inside its parent: left anchors become right ones, the pivot
// and anchoredPosition.x count from the other side. Pictures are not flipped, only moved. keepLeftToRight
// keeps an element and everything under it as authored (things placed by code in canvas units, pictures
// whose parts must not change sides).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;
    bool keepLeftToRight = false;

    // This element's rect, given its parent's rect, in the parent's frame; mirrored places it right to
    // left (unless it keeps left to right).
    UiRect ComputeRect(const UiRect& parentRect, bool mirrored = false) const;
    // Whether this element is laid out mirrored inside a parent frame that is.
    bool MirrorsIn(const UiFrame& parent) const { return parent.mirrored && !keepLeftToRight; }
    // Where the pivot lands for a given rect (mirrored: the pivot counts from the right).
    Vector2 PivotPoint(const UiRect& rect, bool mirrored = false) const;
    // The anchoredPosition that puts the pivot on a point of the parent's frame, mirrored or not.
    Vector2 AnchoredPositionFor(const UiFrame& parent, Vector2 point) const;
    // The child's frame inside a parent's frame (its rect and the map with every scale up to the canvas).
    static UiFrame ChildFrame(const UiFrame& parent, const RectTransform& child);

    // Computed placement, walking up to the canvas
    UiFrame GetFrame() const;
    // Rect in canvas units (origin bottom-left of the canvas), parents' scales applied.
    UiRect GetCanvasRect() const { return GetFrame().CanvasRect(); }
    // Rect in screen pixels for screen-space canvases (world-space ones: the projected bounds).
    UiRect GetScreenRect() const;
    // Size of the computed rect, before scales.
    Vector2 GetSize() const { return RectSize(GetFrame().rect); }

    // The nearest RectTransform above this one, skipping objects without one; null at the top.
    RectTransform* GetParentRect() const;
    // The canvas this element is drawn by: the nearest canvas at or above it.
    Canvas* GetCanvas() const;
    // The top-most canvas above (the one whose scale and screen mapping apply).
    Canvas* GetRootCanvas() const;

    // Layout helpers
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent exactly.
    void Stretch() {
        SetAnchors({0, 0}, {1, 1});
        sizeDelta = {};
        anchoredPosition = {};
    }
    // Size of an element pinned to a point (equal anchors); the pivot stays where it is.
    void SetSize(Vector2 size) { sizeDelta = size; }

    static void Bind(ClassBuilder<RectTransform>& b) {
        b.Field("anchorMin", &RectTransform::anchorMin).Field("anchorMax", &RectTransform::anchorMax);
        b.Field("pivot", &RectTransform::pivot).Field("sizeDelta", &RectTransform::sizeDelta);
        b.Field("anchoredPosition", &RectTransform::anchoredPosition);
        b.Field("keepLeftToRight", &RectTransform::keepLeftToRight);
    }
};

// The parent frame for elements at the top of a canvas (or with no canvas at all).
UiFrame RootFrameOf(const SceneObject& object);

} // namespace Engine
