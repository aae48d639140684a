#include "ui/UIManager.h"

#include "engine/core/Resources.h"

using Engine::Runtime;

void UIManager::PushView(const std::string& path, UILayer layer, ViewCallback callback) {
    queue.push_back({true, path, layer, std::move(callback)});
}

void UIManager::PopView(UILayer layer, ViewCallback callback) { queue.push_back({false, "", layer, std::move(callback)}); }

void UIManager::Update() {
    // One request per frame keeps pushes and pops strictly ordered.
    if (busy || queue.empty()) return;
    Command c = std::move(queue.front());
    queue.pop_front();
    busy = true;
    Run(c);
    busy = false;
}

void UIManager::Run(Command& c) {
    Runtime* rt = Runtime::Current();
    auto& stack = layers[int(c.layer)];
    if (c.push) {
        UIView* view = nullptr;
        if (auto tmpl = rt->GetResources().LoadTemplate(c.path)) {
            Engine::SceneObject* obj = rt->Instantiate(*tmpl, &GetTransform());
            view = obj ? obj->GetComponent<UIView>() : nullptr;
            if (obj && !view) Engine::Log::Error("View '", c.path, "' has no view component");
        } else {
            Engine::Log::Error("No view template '", c.path, "'; the push is skipped");
        }
        if (view) {
            stack.push_back(view);
            view->OnViewLoaded();
        }
        if (c.callback) c.callback(view);
        return;
    }
    while (!stack.empty() && !stack.back().Get()) stack.pop_back();
    UIView* top = stack.empty() ? nullptr : stack.back().Get();
    if (top) {
        stack.pop_back();
        top->OnViewUnloaded();
        rt->Destroy(&top->GetSceneObject());
    }
    if (c.callback) c.callback(top);
}

Engine::Routine UIManager::WaitForReady() {
    co_await Engine::WaitWhile{[this] { return IsBusy(); }};
}

Engine::Routine UIManager::FadeOut() {
    co_await Engine::WaitForSecondsRealtime{FADE_SECONDS};
    needFadeIn = true;
}

Engine::Routine UIManager::FadeIn() {
    co_await Engine::WaitForSecondsRealtime{FADE_SECONDS};
    needFadeIn = false;
}

UIView* UIManager::GetTopView(UILayer layer) const {
    auto& stack = layers[int(layer)];
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (UIView* v = it->Get()) return v;
    return nullptr;
}

int UIManager::GetViewCount(UILayer layer) const {
    int n = 0;
    for (auto& h : layers[int(layer)]) n += h.Get() ? 1 : 0;
    return n;
}
