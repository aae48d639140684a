// A scroll view: its rect is the viewport, `content` is dragged inside it with the pointer, kept within
// bounds (the content never uncovers the viewport) and coasts after release. Horizontal by default.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiGeometry.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Component {
public:
    Handle<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    // Fraction of the velocity left after one second of coasting.
    float decelerationRate = 0.135f;
    // Children outside the viewport are not drawn nor hit.
    bool clipContent = true;

    // Pointer travel (screen pixels) after which a press inside becomes a drag of the content.
    static constexpr float DRAG_THRESHOLD = 12.0f;

    // Dragging, in canvas units of the viewport
    void BeginDrag();
    void Drag(Vector2 delta, float dt);
    void EndDrag();
    bool IsDragging() const { return dragging; }
    Vector2 GetVelocity() const { return velocity; }

    // Moves the content by `delta` and clamps it; returns the part of the move that was kept.
    Vector2 MoveContent(Vector2 delta);
    // 0 with the content's left (bottom) edge at the viewport's, 1 with its right (top) edge at the
    // viewport's.
    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);

    // Inertia, in real time (the UI keeps moving while the game is paused).
    void LateUpdate() override;

    static void Bind(ClassBuilder<ScrollRect>& b) {
        b.Field("content", &ScrollRect::content).Field("horizontal", &ScrollRect::horizontal);
        b.Field("vertical", &ScrollRect::vertical).Field("inertia", &ScrollRect::inertia);
        b.Field("decelerationRate", &ScrollRect::decelerationRate)
            .Field("clipContent", &ScrollRect::clipContent);
    }

private:
    // Content rect and viewport rect, both in the viewport's frame.
    bool Rects(UiRect& viewport, UiRect& contentRect, bool* mirroredContent = nullptr) const;

    bool dragging = false;
    Vector2 velocity;
};

} // namespace Engine
