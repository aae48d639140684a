/*
 * Lays out, draws and hit-tests the canvases, and routes pointer events to buttons and scroll
 * views. Layout, drawing and raycasts all go through Walk, which visits a canvas depth first,
 * parents before children, and hands a small visitor the state inherited so far; this keeps what
 * is drawn and what is hit in step. Pointer state lives from DOWN to UP, so a gesture stays with
 * the elements it began on. Fonts, layouter and rasterizer are created on first use, and textures
 * are cached or pooled here for the graphics.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Engine {

// What a node hands down to its children while a canvas is walked.
struct UiSystem::Visit {
    // Each node works on its own copy, so what it changes reaches its children but not its
    // siblings.
    UiFrame frame;
    float alpha = 1;
    bool blocks = true;
    // Unlike blocks, false here still lets the element take the hit; the press just does not reach
    // a button.
    bool interactable = true;
    bool clipped = false;
    UiRect clip; // screen pixels
};

UiSystem::UiSystem(Runtime& rt) : runtime(rt) {
    // The input keeps calling this object until the destructor removes it.
    runtime.GetInput().AddReceiver(this);
}

UiSystem::~UiSystem() {
    runtime.GetInput().RemoveReceiver(this);
}

UiSystem* UiSystem::Get() {
    Runtime* rt = Runtime::Current();
    return rt ? &Ensure(*rt) : nullptr;
}

UiSystem& UiSystem::Ensure(Runtime& rt) {
    if (UiSystem* s = rt.GetSystem<UiSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<UiSystem>(rt));
}

void UiSystem::Register(Canvas* canvas) {
    // A canvas listed twice would be walked, and so drawn, twice.
    for (auto& h : canvases)
        if (h.Get() == canvas) return;
    canvases.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    // Handles whose canvas is already gone are dropped in the same pass.
    std::erase_if(canvases, [canvas](const Handle<Canvas>& h) { return !h.Get() || h.Get() == canvas; });
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (auto& h : canvases)
        if (Canvas* c = h.Get(); c && c->IsActiveAndEnabled() && c->SortsOnItsOwn()) out.push_back(c);
    // Stable, so canvases of equal sortOrder keep their registration order and the later one is
    // drawn on top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

namespace {

Canvas* RootCanvasOf(Canvas& c) {
    // Climbs all the way up rather than stopping at the first canvas found, since render mode and
    // scale factor are read from the outermost one.
    Canvas* root = &c;
    for (SceneObject* o = c.GetSceneObject().GetParent(); o; o = o->GetParent())
        if (Canvas* above = o->GetComponent<Canvas>()) root = above;
    return root;
}

// What the canvas groups above an object (not on it) allow.
void GroupsAbove(const SceneObject& object, float& alpha, bool& blocks, bool& interactable) {
    // Multiplies into the caller's values, which must start at 1 and true: two groups of alpha 0.5
    // give 0.25. A canvas walked on its own starts below these groups and would otherwise miss
    // them.
    for (const SceneObject* o = object.GetParent(); o; o = o->GetParent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
            interactable = interactable && g->interactable;
        }
}

} // namespace

std::optional<Camera> UiSystem::GetSceneCamera() const {
    SceneCamera* best = nullptr;
    if (RenderSystem* rs = runtime.GetSystem<RenderSystem>()) {
        best = rs->FindMainCamera();
    } else {
        // Without a render system the enabled camera of greatest depth is taken, the first found
        // winning a tie.
        for (SceneCamera* c : runtime.FindObjectsOfType<SceneCamera>())
            if (c->IsEnabled() && (!best || c->depth > best->depth)) best = c;
    }
    if (!best) return std::nullopt;
    Camera camera;
    camera.position = best->GetTransform().GetPosition();
    camera.rotation = best->GetTransform().GetRotation();
    camera.projection = best->orthographic ? Projection::ORTHOGRAPHIC : Projection::PERSPECTIVE;
    camera.fieldOfView = best->fieldOfView;
    camera.orthographicSize = best->orthographicSize;
    camera.nearClip = best->nearClip;
    camera.farClip = best->farClip;
    Vector2 screen = runtime.GetScreenSize();
    // At least one pixel each way, so the camera never gets an empty target.
    camera.targetWidth = std::max(1, int(screen.x));
    camera.targetHeight = std::max(1, int(screen.y));
    return camera;
}

// Walks one canvas unit in draw order. The visitor gets Graphic(g, visit), PushClip(rect) and PopClip();
// grids are applied and world texts moved on the way down, so every walk sees a fresh layout.
template <class Fn> void UiSystem::Walk(Canvas& canvas, Fn&& fn) {
    Canvas* root = RootCanvasOf(canvas);
    UiProjector projector;
    if (root->renderMode == CanvasRenderMode::WORLD_SPACE) {
        std::optional<Camera> cam = GetSceneCamera();
        if (!cam) return; // nothing sees a world canvas without a camera
        projector = UiProjector::World(root->GetTransform(), *cam);
    } else {
        projector = UiProjector::Screen(root->GetScaleFactor());
    }
    float scale = root->GetScaleFactor();
    Visit start;
    start.frame = canvas.GetRootFrame();
    // The groups on the canvas object itself are left to the walk, so none is counted twice.
    GroupsAbove(canvas.GetSceneObject(), start.alpha, start.blocks, start.interactable);

    // A lambda cannot name itself, so it is passed to itself as the first argument to recurse.
    auto node = [&](auto& self, SceneObject& obj, const Visit& parent, bool isRoot) -> void {
        if (!obj.IsActiveInHierarchy()) return;
        // A nested canvas with its own sorting is left out along with its children. The start node
        // is exempt, or the walk of such a canvas would end at once.
        if (!isRoot)
            if (Canvas* c = obj.GetComponent<Canvas>(); c && c->IsEnabled() && c->overrideSorting) return;
        Visit v = parent;
        RectTransform* rt = obj.GetComponent<RectTransform>();
        // Follow changes anchoredPosition, so it must run before ChildFrame or the label would
        // trail the camera by a walk. An object without a rect passes its parent's frame on
        // unchanged.
        if (!isRoot && rt) {
            if (WorldText* wt = obj.GetComponent<WorldText>(); wt && wt->IsEnabled())
                wt->Follow(parent.frame, scale);
            v.frame = RectTransform::ChildFrame(parent.frame, *rt);
        }
        // Applied before the graphics are visited, so a group also affects those on its own
        // object.
        for (CanvasGroup* g : obj.GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            v.alpha *= g->alpha;
            v.blocks = v.blocks && g->blocksRaycasts;
            v.interactable = v.interactable && g->interactable;
        }
        // Must come before the children are visited, as their frames are computed from the places
        // the grid gives them.
        if (GridLayoutGroup* grid = obj.GetComponent<GridLayoutGroup>(); grid && grid->IsEnabled())
            grid->Apply(v.frame.rect);
        // Visited before the clip is pushed and before the children: a scroll view's own
        // background lies beneath its content and is not cut by its own viewport.
        for (Graphic* g : obj.GetComponents<Graphic>())
            if (g->IsEnabled()) fn.Graphic(*g, v, projector);
        bool clips = false;
        if (ScrollRect* s = obj.GetComponent<ScrollRect>();
            s && s->IsEnabled() && s->clipContent && rt && !projector.IsWorld()) {
            // Clips are in screen pixels: x 10 and width 100 at 2 pixels per unit become 20 and
            // 200. The intersection with outer clips is kept in the visit for Raycast, while the
            // visitor gets this view's own rect.
            UiRect c = v.frame.CanvasRect();
            float f = projector.PixelsPerUnit();
            UiRect screen{c.x * f, c.y * f, c.width * f, c.height * f};
            v.clip = v.clipped ? UiRect::Intersect(v.clip, screen) : screen;
            v.clipped = clips = true;
            fn.PushClip(screen);
        }
        for (const auto& child : obj.GetChildren())
            self(self, *child, v, false);
        // Tests the local flag, because v.clipped can be inherited, and popping for that would end
        // the parent's clip too early.
        if (clips) fn.PopClip();
    };
    node(node, canvas.GetSceneObject(), start, true);
}

namespace {
struct LayoutOnly {
    // Nothing to do here: Walk itself applies the grids and moves the world texts.
    void Graphic(Graphic&, const auto&, const UiProjector&) {}
    void PushClip(const UiRect&) {}
    void PopClip() {}
};
} // namespace

void UiSystem::UpdateLayout() {
    LayoutOnly v;
    for (Canvas* c : SortedCanvases())
        Walk(*c, v);
}

void UiSystem::BuildBatch(UiBatch& out) {
    struct Emit {
        UiBatch& batch;
        void Graphic(Engine::Graphic& g, const Visit& v, const UiProjector& p) {
            // Skips drawing alone; the collector in Raycast does not look at alpha.
            if (v.alpha <= 0) return;
            UiDrawContext ctx{batch, p, v.frame.toCanvas, v.alpha, v.frame.mirrored};
            g.Populate(ctx, v.frame.rect);
        }
        void PushClip(const UiRect& r) { batch.PushClip(r); }
        void PopClip() { batch.PopClip(); }
    } emit{out};
    for (Canvas* c : SortedCanvases())
        Walk(*c, emit);
}

// Collects targets in draw order and tests them backwards, canvases included, so the first hit is
// the topmost one.
std::vector<UiHit> UiSystem::Raycast(Vector2 screenPoint) {
    struct Candidate {
        Graphic* graphic;
        Visit visit;
    };
    std::vector<UiHit> hits;
    std::vector<Canvas*> units = SortedCanvases();
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        std::vector<Candidate> found;
        struct Collect {
            std::vector<Candidate>& out;
            UiProjector& proj;
            void Graphic(Engine::Graphic& g, const Visit& v, const UiProjector& p) {
                proj = p; // the same for every graphic of one walk
                if (g.raycastTarget && v.blocks) out.push_back({&g, v});
            }
            void PushClip(const UiRect&) {}
            void PopClip() {}
        };
        UiProjector proj;
        Collect collect{found, proj};
        Walk(**it, collect);
        Vector2 canvasPoint;
        // The projector is set while graphics are visited, so an empty list must be ruled out
        // before it is used.
        if (found.empty() || !proj.ToCanvas(screenPoint, canvasPoint)) continue;
        for (auto c = found.rbegin(); c != found.rend(); ++c) {
            // The clip is in screen pixels, so it is compared with the point before any
            // conversion.
            if (c->visit.clipped && !RectContains(c->visit.clip, screenPoint)) continue;
            Vector2 local;
            if (!c->visit.frame.toCanvas.Invert(canvasPoint, local)) continue;
            if (c->graphic->HitTest(c->visit.frame.rect, local))
                hits.push_back({c->graphic, c->visit.interactable});
        }
        if (!hits.empty()) break; // a canvas that took the point hides the ones beneath
    }
    return hits;
}

// The nearest active button on the graphic or above it, so a label finds the button it sits on.
// The climb ends at a canvas that sorts on its own, after looking at that object. Whether the
// button is interactable is left to the caller.
Button* UiSystem::FindButton(Graphic& g) const {
    for (SceneObject* o = &g.GetSceneObject(); o; o = o->GetParent()) {
        if (Button* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->SortsOnItsOwn()) break;
    }
    return nullptr;
}

ScrollRect* UiSystem::FindScroll(Graphic& g) const {
    for (SceneObject* o = &g.GetSceneObject(); o; o = o->GetParent()) {
        if (ScrollRect* s = o->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) return s;
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->SortsOnItsOwn()) break;
    }
    return nullptr;
}

// The reference points into a vector that grows when a new id arrives, so do not hold it across a
// call with another id.
UiSystem::PointerState& UiSystem::State(int id) {
    for (auto& p : pointers)
        if (p.id == id) return p;
    pointers.push_back({});
    pointers.back().id = id;
    return pointers.back();
}

namespace {
// Screen pixels per unit of a scroll view's own frame.
float PixelsPerUnitOf(ScrollRect& s) {
    RectTransform* rt = s.GetComponent<RectTransform>();
    Canvas* root = rt ? rt->GetRootCanvas() : nullptr;
    float f = root ? root->GetScaleFactor() : 1.0f;
    float k = rt ? std::abs(rt->GetFrame().toCanvas.scale.x) : 1.0f;
    // A scale factor of 1.5 and a frame scale of 2 give 3, so 30 pixels of travel are 10 units.
    // The lower limit keeps the caller's division finite when the view is collapsed.
    return std::max(1e-4f, f * k);
}
} // namespace

bool UiSystem::OnPointerEvent(const PointerEvent& e) {
    PointerState& s = State(e.pointerId);
    switch (e.phase) {
    case PointerPhase::DOWN: {
        // Clears whatever an earlier press with this id left behind if its UP never came.
        s = PointerState{};
        s.id = e.pointerId;
        std::vector<UiHit> hits = Raycast(e.position);
        if (hits.empty()) return false; // nothing of the UI here: the level gets the touch
        // Remembered until UP, so the rest of the gesture is reported as taken even after the
        // pointer leaves the UI.
        s.consumed = true;
        Graphic& top = *hits.front().graphic;
        // The topmost hit decides alone. Scroll view and button may both be set, as it is not yet
        // known whether this is a click or a drag.
        s.scroll = FindScroll(top);
        if (Button* b = FindButton(top); b && hits.front().interactable && b->interactable) {
            s.button = b;
            b->PointerDown();
        }
        return true;
    }
    case PointerPhase::DRAG: {
        if (!s.consumed) return false;
        ScrollRect* scroll = s.scroll.Get();
        // Travel is measured from the press: (8, 8) is about 11.3 pixels and still a press, (9, 9)
        // is about 12.7 and starts the drag.
        if (scroll && !s.dragging &&
            Vector2::Distance(e.position, e.pressPosition) > ScrollRect::DRAG_THRESHOLD) {
            s.dragging = true;
            if (Button* b = s.button.Get()) b->CancelPress();
            // Forgotten, so that UP does not click a button whose press became a drag.
            s.button.Reset();
            scroll->BeginDrag();
        }
        if (scroll && s.dragging) scroll->Drag(e.delta / PixelsPerUnitOf(*scroll), Time::UnscaledDeltaTime());
        return true;
    }
    case PointerPhase::UP: {
        // Copied now, because the state s refers to is erased before the return.
        bool tracked = s.consumed;
        if (Button* b = s.button.Get()) {
            // Looks again at the release point: the click counts if the topmost element there
            // leads to the same button.
            std::vector<UiHit> hits = Raycast(e.position);
            bool inside = !hits.empty() && FindButton(*hits.front().graphic) == b;
            b->PointerUp(inside);
        }
        if (ScrollRect* scroll = s.scroll.Get(); scroll && s.dragging) scroll->EndDrag();
        std::erase_if(pointers, [&](const PointerState& p) { return p.id == e.pointerId; });
        return tracked;
    }
    }
    return false;
}

void UiSystem::LateUpdate(float) {
    UpdateLayout();
}

void UiSystem::Render() {
    RenderSystem* rs = runtime.GetSystem<RenderSystem>();
    Renderer* renderer = rs ? rs->GetRenderer() : nullptr;
    if (!renderer) return;
    batch.Clear();
    BuildBatch(batch);
    // With nothing to draw, the frame is not noted as drawn either.
    if (batch.Empty()) return;
    Vector2 screen = runtime.GetScreenSize();
    FrameTarget frame = target ? target() : FrameTarget{0, int(screen.x), int(screen.y)};
    renderer->RenderUi(batch, frame);
    rs->NotePictureDrawn();
}

FontLibrary& UiSystem::GetFonts() {
    if (!fonts) {
        fonts = std::make_unique<FontLibrary>();
        // The font configuration is optional; without it the library stays as constructed.
        if (runtime.GetResources().Exists("Fonts/fonts", ".json"))
            if (auto file = runtime.GetResources().ResolveFile("Fonts/fonts", ".json"))
                fonts->LoadConfig(*file);
    }
    return *fonts;
}

// Uses the same font library as the rasterizer, so text is measured with the fonts it is painted
// with.
const TextLayouter& UiSystem::GetLayouter() {
    if (!layouter) layouter = std::make_unique<TextLayouter>(GetFonts());
    return *layouter;
}

const TextRasterizer& UiSystem::GetRasterizer() {
    if (!rasterizer) rasterizer = std::make_unique<TextRasterizer>(GetFonts());
    return *rasterizer;
}

void UiSystem::RecycleTexture(std::shared_ptr<Texture> t) {
    constexpr size_t MAX_SPARE = 64;
    // A count of 1 means the caller moved in the last owner, so repainting the texture cannot
    // change a picture someone else still shows. Past 64 spares it is simply released.
    if (t && t.use_count() == 1 && spareTextures.size() < MAX_SPARE) spareTextures.push_back(std::move(t));
}

std::shared_ptr<Texture> UiSystem::TakeRecycledTexture() {
    // Null tells the caller to make a new one.
    if (spareTextures.empty()) return nullptr;
    std::shared_ptr<Texture> t = std::move(spareTextures.back());
    spareTextures.pop_back();
    return t;
}

std::shared_ptr<Texture> UiSystem::LoadTexture(const std::string& path) {
    auto it = textures.find(path);
    if (it != textures.end()) return it->second;
    auto file = runtime.GetResources().ResolveFile(path, ".png");
    std::shared_ptr<Texture> t = file ? Texture::Load(*file) : Texture::Fallback();
    // The fallback is stored as well, so a missing file is looked up once and not on every
    // request.
    textures.emplace(path, t);
    return t;
}

} // namespace Engine
