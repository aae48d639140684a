// The view stack: three layers of screens, pushed and popped one request at a time, with a full-screen fade.
// This first version places and removes views at once and fades in a fixed time; screens grow it later.
#pragma once

#include "quenmar/utilities/Singleton.h"
#include "ui/UIView.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class UIManager : public Quenmar::Utilities::SingletonPersistent<UIManager> {
public:
    using ViewCallback = std::function<void(UIView*)>;

    static constexpr float FADE_SECONDS = 0.25f;

    // Queues a push of the view template at `path` onto `layer`; the callback gets the new view (or null).
    void PushView(const std::string& path, UILayer layer, ViewCallback callback);
    // Queues a pop of the top view of `layer`.
    void PopView(UILayer layer, ViewCallback callback);
    // Waits until no push or pop is pending or in progress.
    Engine::Routine WaitForReady();
    Engine::Routine FadeOut();
    Engine::Routine FadeIn();
    // True after a fade-out until the next fade-in: the screen is dark.
    bool NeedFadeIn() const { return needFadeIn; }
    bool IsBusy() const { return !queue.empty() || busy; }
    UIView* GetTopView(UILayer layer) const;
    int GetViewCount(UILayer layer) const;

    void Update() override;

private:
    struct Command {
        bool push;
        std::string path;
        UILayer layer;
        ViewCallback callback;
    };
    void Run(Command& c);

    std::deque<Command> queue;
    std::vector<Engine::Handle<UIView>> layers[3];
    bool busy = false;
    bool needFadeIn = false;
};
