// The view stack: three layers of screens, each a stack of views made from templates by path, pushed and
// popped one request at a time with their show and hide animations in a fixed order; the full-screen fade
// around scene loads, the confetti burst, and the UI's coordinate conversions. One instance for the
// process (kept across scene loads); main thread only.
#pragma once

#include "engine/core/Resources.h"
#include "engine/math/Vector.h"
#include "quenmar/utilities/Singleton.h"
#include "ui/UIView.h"
#include "ui/ViewCommand.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneCamera;
class UiConfetti;
class UiImage;
struct Camera;
} // namespace Engine

class UIManager : public Quenmar::Utilities::SingletonPersistent<UIManager> {
public:
    using ViewCallback = std::function<void(UIView*)>;
    using DoneCallback = std::function<void()>;

    // Fade duration in seconds.
    static constexpr float transitionTime = 0.25f;

    // Scene content
    Engine::Handle<Engine::SceneCamera> uiCamera; // the UI's camera; the scene's main camera when not set
    std::vector<Engine::Handle<Engine::SceneObject>> layerParents; // by UILayer; this object when missing
    Engine::Handle<Engine::UiConfetti> pConfetti;
    Engine::Handle<Engine::UiImage> transitionOverlay;
    Engine::Handle<Engine::UiImage> background; // full-screen backdrop switched by Show/HideBackground
    // Longest wait (real seconds) for one view's show or hide animation; an animation still running then is
    // stopped and logged, so a broken template cannot hold the stack.
    float animationTimeout = 5.0f;

    void OnCreate() override;
    // Starts the oldest queued request when nothing is in progress; at most one per frame.
    void Update() override;

    // Requests: run at once when ready, otherwise queued in order
    // Creates the view of the template at `path` on top of `layer`; the callback gets it when everything has
    // finished (null when the template is missing or has no view).
    void PushView(const std::string& path, UILayer layer, ViewCallback callback);
    // Hides and destroys the top view of `layer`, then calls the callback; nothing (no callback) when empty.
    void PopView(UILayer layer, DoneCallback callback);
    // Pops the top of the view's layer, whichever view that is.
    void PopView(UIView* view, DoneCallback callback);
    // Calls back with the top view of `layer`, or null when it is empty.
    void GetTopView(UILayer layer, ViewCallback callback);

    // Reads of the stacks as they are now (not queued)
    // The first view of type T from the bottom of the layer, or null.
    template <class T> T* GetActiveView(UILayer layer) const {
        for (const auto& h : viewStacks[Index(layer)])
            if (T* t = dynamic_cast<T*>(h.Get())) return t;
        return nullptr;
    }
    UIView* GetTopView(UILayer layer) const;
    int GetViewCount(UILayer layer) const;
    bool IsLayerEmpty(UILayer layer) const { return GetViewCount(layer) == 0; }
    // Object name of the layer's top view; "" when empty.
    std::string GetTopMenuName(UILayer layer) const;

    bool IsInTransition() const { return isInTransition; }
    // Nothing in progress and nothing queued.
    bool IsReady() const { return !isInTransition && queueCommands.empty(); }
    // Finishes in the first frame in which the manager is ready (at once when it is).
    Engine::Routine WaitForReady();

    // Fades
    // Covers the screen with the overlay in transitionTime; it stays up until FadeIn.
    Engine::Routine FadeOut();
    // Uncovers the screen again and clears NeedFadeIn.
    Engine::Routine FadeIn();
    // True from the start of a fade-out until a fade-in has finished.
    bool NeedFadeIn() const { return needFadeIn; }

    void TriggerConfetti();
    void ShowBackground();
    void HideBackground();

    // Conversions through the UI camera (x and y kept)
    Engine::Vector2 WorldToViewportPoint(Engine::Vector3 point) const;
    Engine::Vector2 WorldToScreenPoint(Engine::Vector3 point) const;
    Engine::Vector2 ScreenToViewportPoint(Engine::Vector2 point) const;
    // Screen pixels to units of this manager's canvas, and a world point straight to them.
    Engine::Vector2 ScreenToCanvasPoint(Engine::Vector2 point) const;
    Engine::Vector2 WorldToCanvasPoint(Engine::Vector3 point) const;
    // Size of the manager's own rect in canvas units; (0, 0) without one.
    Engine::Vector2 GetCanvasSize() const;

    // What the commands run
    void PushView_Internal(const std::string& path, UILayer layer, ViewCallback callback);
    void PopView_Internal(UILayer layer, DoneCallback callback);
    void GetTopView_Internal(UILayer layer, const ViewCallback& callback);

    static void Bind(Engine::ClassBuilder<UIManager>& b);

private:
    static size_t Index(UILayer layer) {
        int i = int(layer);
        return size_t(i < 0 || i >= int(UILayer::COUNT) ? int(UILayer::FOREGROUND) : i);
    }
    std::vector<Engine::Handle<UIView>>& Stack(UILayer layer);
    Engine::Transform& LayerParent(UILayer layer);
    bool MakeCamera(Engine::Camera& out) const;
    Engine::Routine PushView_Coroutine(std::shared_ptr<const Engine::TemplateResource> resource,
                                       std::string path, UILayer layer, ViewCallback callback);
    Engine::Routine PopView_Coroutine(UILayer layer, DoneCallback callback);
    // Waits while the view animates, at most animationTimeout real seconds.
    Engine::Routine WaitForAnimation(Engine::Handle<UIView> view, const char* which);
    void SetOverlayAlpha(float alpha);

    std::map<std::string, std::shared_ptr<const Engine::TemplateResource>> resourceCache;
    std::array<std::vector<Engine::Handle<UIView>>, size_t(UILayer::COUNT)> viewStacks;
    std::deque<std::unique_ptr<ViewCommand>> queueCommands;
    bool isInTransition = false;
    bool needFadeIn = false;
};
