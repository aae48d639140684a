/*
 * Supplies the scale and root frame that a UI tree is measured from, registers canvases with the
 * UI system while they are enabled, and combines group alphas up the parent chain. GetRootFrame
 * divides the screen by GetScaleFactor, and GetCanvasSize reads the result. Without a current
 * runtime the reference resolution stands in for the screen.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject().GetParent(); o; o = o->GetParent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::GetScaleFactor() const {
    if (renderMode == CanvasRenderMode::WORLD_SPACE) return 1;
    Runtime* rt = Runtime::Current();
    Vector2 screen = rt ? rt->GetScreenSize() : Vector2{referenceResolution};
    // An empty screen or reference gives 1, which keeps zero out of the logarithms here and out of
    // the division in GetRootFrame.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2160x1920 window against 1080x1920 has logs 1 and 0, so m = 0.5 gives exp2(0.5), about
    // 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::GetCanvasSize() const {
    return RectSize(GetRootFrame().rect);
}

UiFrame Canvas::GetRootFrame() const {
    UiFrame f;
    // A nested canvas without a RectTransform falls through and is framed like a root.
    if (!IsRootCanvas()) {
        if (RectTransform* r = GetComponent<RectTransform>()) return r->GetFrame();
    }
    if (renderMode == CanvasRenderMode::WORLD_SPACE) {
        RectTransform* r = GetComponent<RectTransform>();
        Vector2 size = r ? r->sizeDelta : Vector2{100, 100};
        Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
        // Puts the pivot at the origin: 100x100 with pivot 0.5 starts at (-50, -50).
        f.rect = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
        return f;
    }
    Runtime* rt = Runtime::Current();
    Vector2 screen = rt ? rt->GetScreenSize() : referenceResolution;
    float s = GetScaleFactor();
    f.rect = {0, 0, screen.x / s, screen.y / s};
    // Screens follow the reading direction; world-space canvases are part of the scene and stay as built.
    UiSystem* ui = rt ? UiSystem::Get() : nullptr;
    RectTransform* own = GetComponent<RectTransform>();
    f.mirrored = ui && ui->IsRightToLeft() && !(own && own->keepLeftToRight);
    return f;
}

void Canvas::OnEnable() {
    if (Runtime* rt = Runtime::Current()) UiSystem::Ensure(*rt).Register(this);
}

void Canvas::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (UiSystem* ui = rt->GetSystem<UiSystem>()) ui->Unregister(this);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    for (const SceneObject* o = &object; o; o = o->GetParent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsEnabled()) a *= g->alpha;
    return a;
}

} // namespace Engine
