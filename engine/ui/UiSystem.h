// The UI toolkit's runtime service: keeps the canvases, lays them out, builds the frame's UI batch and
// draws it after the 3D scene, and hit-tests the pointer against raycast targets before the level's touch
// surface gets it. Made on first use by a canvas; headless runs lay out and hit-test the same and only
// skip drawing.
#pragma once

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/UiBatch.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Button;
class Canvas;
class FontLibrary;
class Graphic;
class ScrollRect;
class TextLayouter;
class TextRasterizer;
class Texture;

// A graphic under the pointer, with what the canvas groups above it allow.
struct UiHit {
    Graphic* graphic = nullptr;
    bool interactable = true;
};

class UiSystem : public RuntimeSystem, public PointerReceiver {
public:
    // Above screens' own receivers at 0 and the touch surface at -100.
    static constexpr int POINTER_PRIORITY = 100;

    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    // The current runtime's UI system, made when there is none yet; null without a runtime.
    static UiSystem* Get();
    static UiSystem& Ensure(Runtime& runtime);

    // Canvases register while enabled.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Canvases that draw as their own unit, back to front.
    std::vector<Canvas*> SortedCanvases() const;

    // Runs the layout pass (grids, world texts, scroll bounds) over every canvas.
    void UpdateLayout();
    // Appends this frame's UI, every canvas back to front, in screen pixels.
    void BuildBatch(UiBatch& batch);
    // Raycast targets under a screen point, top-most first; stops below the first that blocks.
    std::vector<UiHit> Raycast(Vector2 screenPoint);
    // Whether any UI element would take a press at that point.
    bool IsPointerOverUi(Vector2 screenPoint) { return !Raycast(screenPoint).empty(); }

    // Right-to-left layout: screen-space canvases place their elements mirrored (see RectTransform). The
    // game sets it with the reading direction of the player's language.
    void SetRightToLeft(bool on) { rightToLeft = on; }
    bool IsRightToLeft() const { return rightToLeft; }

    // The scene camera the 3D pass draws through (highest depth), sized to the screen; none without one.
    std::optional<Camera> GetSceneCamera() const;

    // Shared resources
    FontLibrary& GetFonts();
    const TextLayouter& GetLayouter();
    const TextRasterizer& GetRasterizer();
    // A PNG of content by path (".png" implied), loaded once; the fallback texture when it is missing.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);

    // Label textures outlive their labels here and are painted over by the next label that needs one:
    // deleting textures that were drawn in the frame loop makes some drivers lose track of their memory.
    void RecycleTexture(std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> TakeRecycledTexture();

    // Where Render draws; the window's framebuffer at screen size when not set (tests draw offscreen).
    void SetTarget(std::function<FrameTarget()> t) { target = std::move(t); }

    // Frame hooks
    void LateUpdate(float dt) override;
    void Render() override;
    bool OnPointerEvent(const PointerEvent& e) override;
    int GetPointerPriority() const override { return POINTER_PRIORITY; }

    // The batch of the last Render (tests look into it).
    const UiBatch& GetLastBatch() const { return batch; }

private:
    struct Visit;
    struct PointerState {
        int id = 0;
        Handle<Button> button;
        Handle<ScrollRect> scroll;
        bool dragging = false;
        bool consumed = false; // the press went to the UI, so its drags and release do too
    };
    template <class Fn> void Walk(Canvas& canvas, Fn&& fn);
    PointerState& State(int id);
    Button* FindButton(Graphic& g) const;
    ScrollRect* FindScroll(Graphic& g) const;

    Runtime& runtime;
    std::vector<Handle<Canvas>> canvases;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextLayouter> layouter;
    std::unique_ptr<TextRasterizer> rasterizer;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<Texture>> spareTextures;
    std::function<FrameTarget()> target;
    std::vector<PointerState> pointers;
    UiBatch batch;
    bool rightToLeft = false;
};

} // namespace Engine
