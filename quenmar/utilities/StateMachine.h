// A stack of screen states: the top state is shown, states below are suspended. A framework facility for
// games whose screens are states; each state shows and hides the object that holds its screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "quenmar/utilities/Singleton.h"

#include <vector>

namespace Quenmar {

// One state of the stack. By default suspending and leaving hide guiMain; resuming and entering show it.
class IState : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> guiMain;

    virtual void onSuspend() { ShowScreen(false); }
    virtual void onResume() { ShowScreen(true); }
    virtual void onEnter() { ShowScreen(true); }
    virtual void onExit() { ShowScreen(false); }

    static void Bind(Engine::ClassBuilder<IState>& b) { b.Field("guiMain", &IState::guiMain); }

private:
    void ShowScreen(bool show) {
        if (Engine::SceneObject* gui = guiMain.Get()) gui->SetActive(show);
    }
};

// A state that is also reachable through a static instance while it lives.
template <class T> class IStateInstance : public IState {
public:
    static T* Instance() { return _instance.Get(); }

    void OnCreate() override { _instance = static_cast<T*>(this); }
    void OnDestroy() override { Clear(); }
    void OnApplicationQuit() override { Clear(); }

private:
    void Clear() {
        if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
    }
    static inline Engine::Handle<T> _instance;
};

class StateMachine : public Utilities::SingletonComponent<StateMachine> {
public:
    // Suspends the top state when asked, then pushes and enters the new one.
    void PushState(IState* state, bool suspendCurrState = true);
    // Pops and leaves the top state, then resumes the one below if it still lives.
    void PopState();
    // Leaves every state, then enters the new one alone. useLoading has no effect.
    void SwitchState(IState* state, bool useLoading = true);
    // Leaves the top state and enters the new one in its place.
    void ReplaceState(IState* state);
    // Leaves every state (without suspending them), then enters the new one alone.
    void RefreshWithState(IState* state);

    int Count() const { return int(stateStack.size()); }
    // The top state, or null when the stack is empty or the top state was destroyed.
    IState* CurrentState() const { return stateStack.empty() ? nullptr : stateStack.back().Get(); }

private:
    // Pops the top and returns it while it still lives.
    IState* Pop();
    void PushAndEnter(IState* state);

    std::vector<Engine::Handle<IState>> stateStack;
};

} // namespace Quenmar
