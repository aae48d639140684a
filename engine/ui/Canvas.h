// Canvases: the roots of UI trees, drawn over the 3D scene in screen space (scaled from a reference
// resolution) or placed in the world; and canvas groups, which fade and switch off input for a subtree.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiGeometry.h"

#include <cstdint>

namespace Engine {

enum class CanvasRenderMode : int32_t { SCREEN_SPACE = 0, WORLD_SPACE = 1 };

// A screen-space canvas is authored at referenceResolution (portrait 1080x1920) and scaled to the window:
// matchWidthOrHeight 0 keeps the width, 1 the height, values between blend the two (in log space, so a
// window twice as wide and half as high scales by 1 at 0.5). Its rect is the whole screen in canvas units.
// A world-space canvas has the size of its RectTransform; its object's transform places canvas units in
// the world (a scale of 0.01 makes 100 canvas units one metre) and the scene camera draws it.
// A canvas under another one draws with its parent unless overrideSorting is set; canvases that sort on
// their own draw by sortOrder, lower first, and the top-most one is hit first.
class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::SCREEN_SPACE;
    int sortOrder = 0;
    bool overrideSorting = false;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    // Keeps the whole reference resolution on screen whatever the window's shape (the smaller of the two
    // ratios wins), instead of matchWidthOrHeight: a portrait layout stays whole in a landscape window.
    bool expand = false;

    // Screen pixels per canvas unit (screen space); 1 for world space.
    float GetScaleFactor() const;
    // Canvas size in canvas units: the screen divided by the scale factor, or the rect's size in the world.
    Vector2 GetCanvasSize() const;
    // The frame that the canvas's own rect has: the whole canvas with its origin at the bottom-left.
    UiFrame GetRootFrame() const;
    // Top of a UI tree: no canvas above it.
    bool IsRootCanvas() const;
    // Whether it draws as its own unit (root canvases always do).
    bool SortsOnItsOwn() const { return IsRootCanvas() || overrideSorting; }
    // Screen-space conversions between pixels and canvas units.
    Vector2 ScreenToCanvasPoint(Vector2 screen) const { return screen / GetScaleFactor(); }
    Vector2 CanvasToScreenPoint(Vector2 canvas) const { return canvas * GetScaleFactor(); }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<Canvas>& b) {
        b.Field("renderMode", &Canvas::renderMode).Field("sortOrder", &Canvas::sortOrder);
        b.Field("overrideSorting", &Canvas::overrideSorting);
        b.Field("referenceResolution", &Canvas::referenceResolution);
        b.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Field("expand", &Canvas::expand);
    }
};

// Multiplies the alpha of everything below it; with blocksRaycasts off the pointer passes through the
// subtree to whatever lies beneath, with interactable off its buttons still catch the pointer but do not
// react. Groups nest: alphas multiply, a switched-off flag anywhere above wins.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The combined alpha of every group at and above an object.
    static float EffectiveAlpha(const SceneObject& object);

    static void Bind(ClassBuilder<CanvasGroup>& b) {
        b.Field("alpha", &CanvasGroup::alpha).Field("interactable", &CanvasGroup::interactable);
        b.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};

} // namespace Engine
