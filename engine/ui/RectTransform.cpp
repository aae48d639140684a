#include "engine/ui/RectTransform.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <vector>

namespace Engine {

UiRect RectTransform::ComputeRect(const UiRect& parent) const {
    Vector2 pmin = RectMin(parent), psize = RectSize(parent);
    Vector2 amin{pmin.x + anchorMin.x * psize.x, pmin.y + anchorMin.y * psize.y};
    Vector2 amax{pmin.x + anchorMax.x * psize.x, pmin.y + anchorMax.y * psize.y};
    Vector2 span = amax - amin;
    Vector2 size = span + sizeDelta;
    Vector2 pivotPos{amin.x + span.x * pivot.x + anchoredPosition.x,
                     amin.y + span.y * pivot.y + anchoredPosition.y};
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Vector2 RectTransform::PivotPoint(const UiRect& r) const {
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform& child) {
    UiFrame f;
    f.rect = child.ComputeRect(parent.rect);
    Vector3 s = child.GetTransform().GetLocalScale();
    f.toCanvas = parent.toCanvas;
    if (s.x != 1 || s.y != 1)
        f.toCanvas = parent.toCanvas.Then(UiMatrix::ScaleAbout(child.PivotPoint(f.rect), {s.x, s.y}));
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
    if (!cam) return {};
    UiProjector proj = UiProjector::World(root->GetTransform(), *cam);
    Vector2 corners[4] = {{r.x, r.y}, {r.x, YMax(r)}, {XMax(r), YMax(r)}, {XMax(r), r.y}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 c : corners) {
        Vector2 s;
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
            found = c;
            if (c->IsRootCanvas()) break;
        }
    return found;
}

} // namespace Engine
