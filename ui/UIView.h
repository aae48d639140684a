// A screen: the component on the root of a view template ("UI/Views/Home"), pushed by path onto a layer
// of the view stack. Its show and hide animations are authored on the template as a fade and/or scale
// with a duration; each ends with its end hook, which the view stack waits for.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <cstdint>

enum class UILayer : int32_t { BACKGROUND = 0, FOREGROUND = 1, OVERLAY = 2, COUNT = 3 };

enum class ViewAnimationKind : int32_t { NONE = 0, FADE = 1, SCALE = 2, FADE_SCALE = 3 };

// One show or hide animation of a view. Showing fades in from alpha 0 and/or grows from `scale`; hiding
// fades out to 0 and/or shrinks to `scale`. An animation with `endEvent` off never calls its end hook, like
// an authored clip that lacks its end event: the view stays in transition (the stack waits a bounded time).
struct ViewAnimation {
    ViewAnimationKind kind = ViewAnimationKind::NONE;
    float duration = 0.25f; // real seconds
    float scale = 0.85f;
    bool endEvent = true;

    bool IsSet() const { return kind != ViewAnimationKind::NONE; }
    static void Bind(Engine::ClassBuilder<ViewAnimation>& b) {
        b.Field("kind", &ViewAnimation::kind).Field("duration", &ViewAnimation::duration);
        b.Field("scale", &ViewAnimation::scale).Field("endEvent", &ViewAnimation::endEvent);
    }
};

class UIView : public Engine::Component {
public:
    // Authored per template
    bool isFullscreen = false; // views beneath are hidden while this one is on top
    bool showDefault = true;   // covered and uncovered by switching off and on, without animations
    ViewAnimation showAnimation;
    ViewAnimation hideAnimation;
    bool closeOnBack = false; // the back button (Escape) closes it when it is the top view
    // State
    bool isInMenuTransision = false; // a show or hide animation runs
    UILayer layer = UILayer::FOREGROUND;

    bool CanClose() const { return canClose; }
    void SetCanClose(bool value) { canClose = value; }

    // Animations
    virtual bool IsInAnimation() const { return isInMenuTransision; }
    // Plays the show animation when the template has one; without one the view counts as shown at once.
    virtual void PlayShowAnimation();
    virtual void OnStartPlayingAnimShow() {}
    virtual void OnEndPlayingAnimShow() { isInMenuTransision = false; }
    virtual void PlayHideAnimation();
    virtual void OnStartPlayingAnimHide() {}
    virtual void OnEndPlayingAnimHide() { isInMenuTransision = false; }
    // Life on the stack
    virtual void OnLoaded() {}      // once, right after the push created it
    virtual void OnShown() {}       // once, when its show animation has ended
    virtual void OnUnloaded() {}    // once, just before the pop destroys it
    virtual void OnActivated() {}   // it became the top of its layer
    virtual void OnDeactivated() {} // it stopped being the top of its layer
    // Asks the view stack to pop the top of this view's layer.
    virtual void OnClose();
    // The back button while this is the top view of the top-most layer that has one: closes it when the
    // template says so; screens with their own idea of "back" override it.
    virtual void OnBackPressed();

    // Stops a running animation where it is and leaves the transition (the stack's guard against an
    // animation that never ends).
    void StopAnimation();

    bool IsActive() const;
    void SetActive(bool active);
    void SetLayer(UILayer l) { layer = l; }
    UILayer GetLayer() const { return layer; }
    // Destroys the view's object (at the end of the frame).
    void Destroy();

    static void Bind(Engine::ClassBuilder<UIView>& b) {
        b.Field("isFullscreen", &UIView::isFullscreen).Field("showDefault", &UIView::showDefault);
        b.Field("showAnimation", &UIView::showAnimation).Field("hideAnimation", &UIView::hideAnimation);
        b.Field("canClose", &UIView::canClose).Field("closeOnBack", &UIView::closeOnBack);
        b.Method("OnClose", &UIView::OnClose);
    }

private:
    Engine::Routine Animate(ViewAnimation animation, bool show);
    // Puts the view at point t (0..1) of an animation.
    void ApplyAnimation(const ViewAnimation& animation, bool show, float t);

    bool canClose = true;
    Engine::RoutineHandle running;
};
