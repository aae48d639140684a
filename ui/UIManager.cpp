/*
 * Keeps a stack of views per layer and changes them one transition at a time. A request runs at
 * once when the manager is ready and otherwise waits as a command that Update replays. Pushes and
 * pops run as coroutines that hold isInTransition until their animations end, then clear it and
 * call back, so a callback may ask for the next change directly. Views are held by handles and
 * looked up again after each wait, because a view can be destroyed in the meantime. Screen fades
 * and coordinate conversions sit beside the stacks and do not touch them.
 */
#include "ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConfetti.h"
#include "engine/ui/UiSystem.h"

using Engine::Handle;
using Engine::Runtime;

namespace {
constexpr const char* TAG = "[UIManager] ";
} // namespace

// Queued commands go straight to the internal methods, since Update has already checked that no
// transition runs. The callback is moved out, so a command can run once.
void PushViewCommand::Run(UIManager& m) {
    m.PushView_Internal(path, layer, std::move(callback));
}
void PopViewCommand::Run(UIManager& m) {
    m.PopView_Internal(layer, std::move(callback));
}
void GetTopViewCommand::Run(UIManager& m) {
    m.GetTopView_Internal(layer, callback);
}

void UIManager::OnCreate() {
    SingletonPersistent<UIManager>::OnCreate();
    // A second instance stops here and leaves its own state unprepared.
    if (IsDuplicate()) return;
    resourceCache.clear();
    queueCommands.clear();
    for (auto& s : viewStacks)
        s.clear();
    isInTransition = false;
}

void UIManager::Update() {
    Runtime* rt = Runtime::Current();
    // Back goes to one view, the top of the highest layer that has any. It is handled before the
    // queue, so if the view starts a pop, the check below holds queued commands back until that
    // pop ends.
    if (rt && rt->GetInput().WasBackPressed() && IsReady())
        for (int l = int(UILayer::COUNT) - 1; l >= 0; --l)
            if (UIView* top = GetTopView(UILayer(l))) {
                top->OnBackPressed();
                break;
            }
    if (isInTransition || queueCommands.empty()) return;
    // Taken off the queue before it runs, because running it can call back into code that queues
    // more requests. One command goes per frame, and one that starts a transition holds up the
    // rest.
    std::unique_ptr<ViewCommand> command = std::move(queueCommands.front());
    queueCommands.pop_front();
    command->Run(*this);
}

// ---- Requests ----

void UIManager::PushView(const std::string& path, UILayer layer, ViewCallback callback) {
    if (IsReady())
        PushView_Internal(path, layer, std::move(callback));
    else
        queueCommands.push_back(std::make_unique<PushViewCommand>(path, layer, std::move(callback)));
}

void UIManager::PopView(UILayer layer, DoneCallback callback) {
    if (IsReady())
        PopView_Internal(layer, std::move(callback));
    else
        queueCommands.push_back(std::make_unique<PopViewCommand>(layer, std::move(callback)));
}

// The view serves to name the layer; what gets popped is the top of that layer, which is a
// different view if this one is covered. A null view does nothing, and the callback is not called.
void UIManager::PopView(UIView* view, DoneCallback callback) {
    if (view) PopView(view->GetLayer(), std::move(callback));
}

void UIManager::GetTopView(UILayer layer, ViewCallback callback) {
    if (IsReady())
        GetTopView_Internal(layer, callback);
    else
        queueCommands.push_back(std::make_unique<GetTopViewCommand>(layer, std::move(callback)));
}

// ---- Stacks ----

std::vector<Handle<UIView>>& UIManager::Stack(UILayer layer) {
    auto& s = viewStacks[Index(layer)];
    // Views can go with their scene behind the stack's back; forget them.
    std::erase_if(s, [](const Handle<UIView>& h) { return !h.Get(); });
    return s;
}

// Skips dead handles without erasing them, so it can stay const and be called while a coroutine is
// working on the stack.
UIView* UIManager::GetTopView(UILayer layer) const {
    const auto& s = viewStacks[Index(layer)];
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (UIView* v = it->Get()) return v;
    return nullptr;
}

int UIManager::GetViewCount(UILayer layer) const {
    int n = 0;
    for (const auto& h : viewStacks[Index(layer)])
        n += h.Get() ? 1 : 0;
    return n;
}

std::string UIManager::GetTopMenuName(UILayer layer) const {
    UIView* v = GetTopView(layer);
    return v ? v->GetName() : std::string();
}

Engine::Transform& UIManager::LayerParent(UILayer layer) {
    size_t i = Index(layer);
    // A layer with no parent assigned, or whose parent is gone, puts its views directly under the
    // manager.
    if (i < layerParents.size())
        if (Engine::SceneObject* p = layerParents[i].Get()) return p->GetTransform();
    return GetTransform();
}

Engine::Routine UIManager::WaitForReady() {
    // The condition holds a handle and not this, so a manager destroyed during the wait ends the
    // wait instead of being read.
    Handle<UIManager> self = this;
    // A named awaiter: the compiler destroys braced temporaries of co_await twice, and this one owns a
    // handle.
    Engine::WaitUntil ready([self] { return !self.Get() || self->IsReady(); });
    co_await ready;
}

// ---- Push ----

void UIManager::PushView_Internal(const std::string& path, UILayer layer, ViewCallback callback) {
    // Raised before the template loads, so a request made from here on sees a transition under
    // way.
    isInTransition = true;
    auto cached = resourceCache.find(path);
    // A failed load is stored as null as well, so later pushes of the same path are refused
    // without loading again.
    if (cached == resourceCache.end()) {
        Runtime* rt = Runtime::Current();
        auto loaded = rt ? rt->GetResources().LoadTemplate(path) : nullptr;
        cached = resourceCache.emplace(path, std::move(loaded)).first;
    }
    if (!cached->second) {
        // Nothing to create: the stack stays as it was and the caller still hears back.
        Engine::Log::Error(TAG, "No view template '", path, "'; the push of layer ", int(layer),
                           " is skipped");
        // Lowered before the callback, which may want to push another view in place of this one.
        isInTransition = false;
        if (callback) callback(nullptr);
        return;
    }
    StartRoutine(PushView_Coroutine(cached->second, path, layer, std::move(callback)));
}

// Keeps a view whose animation never finishes from blocking the stack for good: past
// animationTimeout the animation is stopped and the caller carries on. A view destroyed meanwhile
// ends the wait too, so callers must check the handle afterwards.
Engine::Routine UIManager::WaitForAnimation(Handle<UIView> view, const char* which) {
    float waited = 0;
    while (UIView* v = view.Get()) {
        if (!v->IsInAnimation()) co_return;
        if (waited >= animationTimeout) {
            Engine::Log::Warning(TAG, "The ", which, " animation of view '", v->GetName(),
                                 "' did not end within ", animationTimeout,
                                 " s; it is stopped and the stack goes on");
            v->StopAnimation();
            co_return;
        }
        co_await Engine::NextFrame{};
        // Real time, so the limit still runs out when the game is paused.
        waited += Engine::Time::UnscaledDeltaTime();
    }
}

// Creates the view, loads it, plays its show animation, then swaps activation with the view below
// and hides what a full-screen view covers. The view joins the stack last, so until then
// GetTopView still gives the one beneath. Each early exit lowers the flag and calls back with
// null.
Engine::Routine UIManager::PushView_Coroutine(std::shared_ptr<const Engine::TemplateResource> resource,
                                              std::string path, UILayer layer, ViewCallback callback) {
    isInTransition = true;
    Runtime* rt = Runtime::Current();
    Engine::SceneObject* obj = rt ? rt->Instantiate(*resource, &LayerParent(layer)) : nullptr;
    UIView* created = obj ? obj->GetComponent<UIView>() : nullptr;
    if (!created) {
        Engine::Log::Error(TAG, "View template '", path, "' ",
                           obj ? "has no view component" : "could not be made", "; the push is skipped");
        // The instance exists but is no view, so it is removed here; no stack would ever pop it.
        if (obj) rt->Destroy(obj);
        isInTransition = false;
        if (callback) callback(nullptr);
        co_return;
    }
    Handle<UIView> view = created;
    // Set before OnLoaded, so the view can already ask for its layer there.
    created->SetLayer(layer);
    created->OnLoaded();
    // OnLoaded is the view's own code and may have destroyed it, hence the fresh look through the
    // handle.
    if (UIView* v = view.Get()) v->PlayShowAnimation();
    co_await WaitForAnimation(view, "show");
    if (!view.Get()) {
        Engine::Log::Error(TAG, "View '", path, "' was destroyed during its push");
        isInTransition = false;
        if (callback) callback(nullptr);
        co_return;
    }
    view->OnShown();
    std::vector<Handle<UIView>>& stack = Stack(layer);
    // The new view is not on the stack yet, so the last entry is the one it covers; -1 means the
    // layer was empty.
    int pos = int(stack.size()) - 1;
    view->OnActivated();
    if (pos >= 0)
        if (UIView* previous = stack[size_t(pos)].Get()) previous->OnDeactivated();
    if (UIView* v = view.Get(); v && v->isFullscreen) {
        // Covered views go one after another, top first, down to and including the first full-screen one.
        std::vector<Handle<UIView>> covered(Stack(layer).rbegin(), Stack(layer).rend());
        // Works on a copy, because the stack can lose entries during the waits. With a full-screen
        // A under popups B and C, a full-screen push hides C, B and then A, and stops; whatever
        // lies under A was dealt with when A was pushed.
        for (Handle<UIView>& h : covered) {
            UIView* c = h.Get();
            if (!c) continue;
            // Read now, since the view may be gone once its animation has been waited for.
            bool stop = c->isFullscreen;
            // Views with showDefault are switched off and on directly, without an animation to
            // wait for.
            if (c->showDefault) {
                c->SetActive(false);
            } else {
                c->PlayHideAnimation();
                co_await WaitForAnimation(h, "hide");
            }
            if (stop) break;
        }
    }
    if (view.Get()) Stack(layer).push_back(view);
    isInTransition = false;
    if (callback) callback(view.Get());
}

// ---- Pop ----

void UIManager::PopView_Internal(UILayer layer, DoneCallback callback) {
    if (Stack(layer).empty()) return; // nothing to pop: no callback, still ready
    isInTransition = true;
    StartRoutine(PopView_Coroutine(layer, std::move(callback)));
}

// Reverses a push: the view leaves the stack first, the one below is activated, covered views come
// back, and only then does the popped view hide and get destroyed. Showing the lower views first
// means they are already in place when the upper one clears.
Engine::Routine UIManager::PopView_Coroutine(UILayer layer, DoneCallback callback) {
    isInTransition = true;
    std::vector<Handle<UIView>>& stack = Stack(layer);
    if (stack.empty()) {
        isInTransition = false;
        co_return;
    }
    Handle<UIView> view = stack.back();
    stack.pop_back();
    if (!stack.empty())
        if (UIView* top = stack.back().Get()) top->OnActivated();
    if (UIView* v = view.Get()) v->OnDeactivated();
    if (UIView* v = view.Get(); v && v->isFullscreen) {
        // The popped view is off the stack by now, so the list holds just the views beneath it. As
        // in a push, it runs from the top down to the first full-screen view, which restores the
        // same range that was hidden.
        std::vector<Handle<UIView>> uncovered(Stack(layer).rbegin(), Stack(layer).rend());
        for (Handle<UIView>& h : uncovered) {
            UIView* c = h.Get();
            if (!c) continue;
            bool stop = c->isFullscreen;
            if (c->showDefault) {
                c->SetActive(true);
            } else {
                c->PlayShowAnimation();
                co_await WaitForAnimation(h, "show");
            }
            if (stop) break;
        }
    }
    if (UIView* v = view.Get()) v->PlayHideAnimation();
    co_await WaitForAnimation(view, "hide");
    if (UIView* v = view.Get()) {
        v->OnUnloaded();
        // Looked up once more, because OnUnloaded may already have destroyed the view.
        if (UIView* still = view.Get()) still->Destroy();
    }
    isInTransition = false;
    if (callback) callback();
}

void UIManager::GetTopView_Internal(UILayer layer, const ViewCallback& callback) {
    // An empty layer still calls back, with null.
    if (callback) callback(GetTopView(layer));
}

// ---- Fades ----

void UIManager::SetOverlayAlpha(float alpha) {
    if (Engine::UiImage* o = transitionOverlay.Get()) o->color.a = alpha;
}

// Timed in real seconds: a paused game (time scale 0) must not freeze the screen behind a half-done fade.
Engine::Routine UIManager::FadeOut() {
    // Without an overlay the fade ends at once and needFadeIn keeps its value.
    if (!transitionOverlay.Get()) co_return;
    needFadeIn = true;
    float timer = 0;
    transitionOverlay->GetSceneObject().SetActive(true);
    while (timer < transitionTime) {
        // With a transitionTime of 1 and a timer of 0.25 the alpha is 0.25 here and 0.75 in
        // FadeIn. A time of 0 skips the loop, so nothing is divided by it.
        SetOverlayAlpha(timer / transitionTime);
        co_await Engine::NextFrame{};
        timer += Engine::Time::UnscaledDeltaTime();
    }
    // The last step of the loop stops short of full cover, so the end value is set outright and
    // held for one more frame before the caller goes on.
    SetOverlayAlpha(1);
    co_await Engine::NextFrame{};
}

Engine::Routine UIManager::FadeIn() {
    if (!transitionOverlay.Get()) co_return;
    float timer = 0;
    transitionOverlay->GetSceneObject().SetActive(true);
    while (timer < transitionTime) {
        SetOverlayAlpha(1 - timer / transitionTime);
        co_await Engine::NextFrame{};
        timer += Engine::Time::UnscaledDeltaTime();
    }
    // Switching the object off finishes the fade, whatever small alpha the last step left.
    if (Engine::UiImage* o = transitionOverlay.Get()) o->GetSceneObject().SetActive(false);
    co_await Engine::NextFrame{};
    // Lowered a frame after the overlay is gone, so until then the flag still reports a fade-in as
    // due.
    needFadeIn = false;
}

void UIManager::TriggerConfetti() {
    if (Engine::UiConfetti* c = pConfetti.Get()) c->Play();
}

void UIManager::ShowBackground() {
    if (Engine::UiImage* b = background.Get()) b->GetSceneObject().SetActive(true);
}

void UIManager::HideBackground() {
    if (Engine::UiImage* b = background.Get()) b->GetSceneObject().SetActive(false);
}

// ---- Conversions ----

bool UIManager::MakeCamera(Engine::Camera& out) const {
    Runtime* rt = Runtime::Current();
    // The assigned UI camera wins over the scene's camera, and its settings are copied on each
    // call, so a moved or resized view is picked up.
    if (Engine::SceneCamera* c = uiCamera.Get()) {
        out = Engine::Camera{};
        out.position = c->GetTransform().GetPosition();
        out.rotation = c->GetTransform().GetRotation();
        out.projection = c->orthographic ? Engine::Projection::ORTHOGRAPHIC : Engine::Projection::PERSPECTIVE;
        out.fieldOfView = c->fieldOfView;
        out.orthographicSize = c->orthographicSize;
        out.nearClip = c->nearClip;
        out.farClip = c->farClip;
        Engine::Vector2 screen = rt ? rt->GetScreenSize() : Engine::Vector2{720, 1280};
        // At least one pixel each way, so a screen size of zero does not give the camera an empty
        // target.
        out.targetWidth = std::max(1, int(screen.x));
        out.targetHeight = std::max(1, int(screen.y));
        return true;
    }
    Engine::UiSystem* ui = rt ? Engine::UiSystem::Get() : nullptr;
    std::optional<Engine::Camera> cam = ui ? ui->GetSceneCamera() : std::nullopt;
    if (!cam) return false;
    out = *cam;
    return true;
}

Engine::Vector2 UIManager::WorldToViewportPoint(Engine::Vector3 point) const {
    Engine::Camera c;
    // No camera gives (0, 0), which a caller cannot tell from a point that really lies there.
    if (!MakeCamera(c)) return {};
    Engine::Vector3 v = c.WorldToViewportPoint(point);
    return {v.x, v.y};
}

Engine::Vector2 UIManager::WorldToScreenPoint(Engine::Vector3 point) const {
    Engine::Camera c;
    if (!MakeCamera(c)) return {};
    Engine::Vector3 v = c.WorldToScreenPoint(point);
    return {v.x, v.y};
}

Engine::Vector2 UIManager::ScreenToViewportPoint(Engine::Vector2 point) const {
    Engine::Camera c;
    if (!MakeCamera(c)) {
        // Without a camera the viewport is the whole screen.
        Runtime* rt = Runtime::Current();
        Engine::Vector2 s = rt ? rt->GetScreenSize() : Engine::Vector2{1, 1};
        // On a 720 by 1280 screen the point (360, 640) gives (0.5, 0.5); an axis of size 0 gives 0
        // and avoids the division.
        return {s.x > 0 ? point.x / s.x : 0, s.y > 0 ? point.y / s.y : 0};
    }
    Engine::Vector3 v = c.ScreenToViewportPoint({point.x, point.y, 0});
    return {v.x, v.y};
}

Engine::Vector2 UIManager::ScreenToCanvasPoint(Engine::Vector2 point) const {
    // The canvas is reached through the manager's own rect transform; without one the point comes
    // back unchanged, still in screen pixels.
    Engine::RectTransform* r = GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = r ? r->GetRootCanvas() : nullptr;
    return canvas ? canvas->ScreenToCanvasPoint(point) : point;
}

// Goes from world to screen to canvas, so with no camera the result is the canvas position of
// screen point (0, 0).
Engine::Vector2 UIManager::WorldToCanvasPoint(Engine::Vector3 point) const {
    return ScreenToCanvasPoint(WorldToScreenPoint(point));
}

Engine::Vector2 UIManager::GetCanvasSize() const {
    Engine::RectTransform* r = GetComponent<Engine::RectTransform>();
    // Gives the size of the manager's own rect, or zero when it has none.
    return r ? r->GetSize() : Engine::Vector2{};
}

// The scene data sets these by name; the stacks, the queue and the template cache are run-time
// state and stay unbound.
void UIManager::Bind(Engine::ClassBuilder<UIManager>& b) {
    b.Field("uiCamera", &UIManager::uiCamera).Field("layerParents", &UIManager::layerParents);
    b.Field("pConfetti", &UIManager::pConfetti).Field("transitionOverlay", &UIManager::transitionOverlay);
    b.Field("background", &UIManager::background).Field("animationTimeout", &UIManager::animationTimeout);
    b.Method("TriggerConfetti", &UIManager::TriggerConfetti);
}
