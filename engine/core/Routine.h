// Cooperative routines: C++ coroutines resumed once per frame by the runtime, with the usual waits.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};   // game time
//       co_await NextFrame{};
//       co_await Fade();                 // a nested routine, run to completion
//   }
//   RoutineHandle h = component.StartRoutine(Blink());   // runs at once up to its first wait
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

class Component;
struct RoutineTask;

// A long operation (scene load, resource release, web request) that a routine can wait for.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return done; }
    float GetProgress() const { return done ? 1.0f : progress; }
    // Called by whoever runs the operation.
    void Complete() { done = true; }
    void SetProgress(float p) { progress = p; }

private:
    bool done = false;
    float progress = 0.0f;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = o.handle;
            o.handle = nullptr;
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }
    // Gives the frame to the scheduler.
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

    // Awaiting a routine runs it inside the caller's task until it finishes.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume();

private:
    Handle handle;
};

// Waits, for use with co_await inside a routine. Each has a constructor on purpose: a braced aggregate
// awaited as a temporary is destroyed twice by some compilers, and these hold owning members.
struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Seconds of game time (scaled; time scale 0 holds it).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// After rendering, before deferred destruction.
struct WaitForEndOfFrame {
    WaitForEndOfFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// The next physics step.
struct WaitForFixedUpdate {
    WaitForFixedUpdate() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Checked once per frame from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Waits for an async operation; a null operation does not wait.
struct WaitFor {
    explicit WaitFor(AsyncOperationPtr op) : operation(std::move(op)) {}
    AsyncOperationPtr operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine; tells whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task(std::move(t)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { task.reset(); }

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineTask> task;
};

} // namespace Engine
