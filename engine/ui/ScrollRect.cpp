#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine {

bool ScrollRect::Rects(UiRect& viewport, UiRect& contentRect, bool* mirroredContent) const {
    RectTransform* self = GetComponent<RectTransform>();
    RectTransform* c = content.Get();
    if (!self || !c) return false;
    UiFrame frame = self->GetFrame();
    viewport = frame.rect;
    // The content is normally a direct child; objects without a rect between the two change nothing.
    contentRect = c->ComputeRect(viewport, frame.mirrored);
    if (mirroredContent) *mirroredContent = c->MirrorsIn(frame);
    return true;
}

namespace {
// How far the content may move along one axis: the range of offsets that keep it covering the viewport,
// or pin it to the start (left or bottom) when it is the smaller one.
void AxisRange(float viewMin, float viewMax, float contentMin, float contentMax, float& lo, float& hi) {
    hi = viewMin - contentMin; // content's start edge on the viewport's
    lo = viewMax - contentMax; // content's end edge on the viewport's
    if (lo > hi) lo = hi;
}
} // namespace

Vector2 ScrollRect::MoveContent(Vector2 delta) {
    UiRect view, rect;
    bool mirrored = false;
    RectTransform* c = content.Get();
    if (!c || !Rects(view, rect, &mirrored)) return {};
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    float lo, hi;
    Vector2 kept = delta;
    AxisRange(view.x, XMax(view), rect.x, XMax(rect), lo, hi);
    kept.x = horizontal ? std::clamp(delta.x, lo, hi) : 0;
    AxisRange(view.y, YMax(view), rect.y, YMax(rect), lo, hi);
    kept.y = vertical ? std::clamp(delta.y, lo, hi) : 0;
    // A mirrored content counts its offset from the right.
    c->anchoredPosition += Vector2{mirrored ? -kept.x : kept.x, kept.y};
    return kept;
}

void ScrollRect::BeginDrag() {
    dragging = true;
    velocity = {};
}

void ScrollRect::Drag(Vector2 delta, float dt) {
    Vector2 kept = MoveContent(delta);
    if (dt > 0) {
        // Smoothed, so the speed at release is that of the last few frames, not of one jittery event.
        Vector2 now = kept / dt;
        velocity = Vector2::Lerp(velocity, now, std::min(1.0f, dt * 10.0f));
    }
}

void ScrollRect::EndDrag() {
    dragging = false;
}

void ScrollRect::LateUpdate() {
    float dt = Time::UnscaledDeltaTime();
    if (dragging || dt <= 0) {
        MoveContent({});
        return;
    }
    if (!inertia || velocity.SqrMagnitude() < 1.0f) {
        velocity = {};
        MoveContent({}); // content that shrank or grew is brought back into bounds
        return;
    }
    velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    Vector2 wanted = velocity * dt;
    Vector2 kept = MoveContent(wanted);
    // Stopped at an edge: the coasting ends there.
    if (std::abs(kept.x - wanted.x) > 1e-4f) velocity.x = 0;
    if (std::abs(kept.y - wanted.y) > 1e-4f) velocity.y = 0;
}

Vector2 ScrollRect::GetNormalizedPosition() const {
    UiRect view, rect;
    if (!Rects(view, rect)) return {};
    auto axis = [](float vMin, float vMax, float cMin, float cMax) {
        float travel = (cMax - cMin) - (vMax - vMin);
        return travel > 0 ? std::clamp((vMin - cMin) / travel, 0.0f, 1.0f) : 0.0f;
    };
    return {axis(view.x, XMax(view), rect.x, XMax(rect)), axis(view.y, YMax(view), rect.y, YMax(rect))};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    UiRect view, rect;
    bool mirrored = false;
    RectTransform* c = content.Get();
    if (!c || !Rects(view, rect, &mirrored)) return;
    auto axis = [](float t, float vMin, float vMax, float cMin, float cMax) {
        float travel = std::max(0.0f, (cMax - cMin) - (vMax - vMin));
        float wantedMin = vMin - std::clamp(t, 0.0f, 1.0f) * travel;
        return wantedMin - cMin;
    };
    Vector2 d{horizontal ? axis(p.x, view.x, XMax(view), rect.x, XMax(rect)) : 0,
              vertical ? axis(p.y, view.y, YMax(view), rect.y, YMax(rect)) : 0};
    c->anchoredPosition += Vector2{mirrored ? -d.x : d.x, d.y};
    velocity = {};
}

} // namespace Engine
