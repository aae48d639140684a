// Runs started routines: resumes each when its wait is over, stops them with their owner. Runtime-internal.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Component;
struct Clock;

enum class WaitKind : int32_t {
    NONE = 0,
    NEXT_FRAME = 1,
    SECONDS = 2,
    REALTIME = 3,
    END_OF_FRAME = 4,
    FIXED_STEP = 5,
    CONDITION = 6,
    OPERATION = 7,
};

struct RoutineTask {
    Component* owner = nullptr;
    Handle<Component> ownerHandle;
    bool hasOwner = false;
    Routine::Handle top;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::NONE;
    double until = 0;
    uint64_t waitFrame = 0;
    std::function<bool()> condition;
    AsyncOperationPtr operation;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock(clock) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    // Resumes routines whose frame, time, condition or operation wait is over.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();
    void ResumeFixedStep();
    size_t GetRunningCount() const;

    // Named delayed calls of components.
    void Invoke(Component* owner, const std::string& name, float delay, std::function<void()> call);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;
    void RunDueInvokes();

    // The task whose code is running now; waits register on it.
    static RoutineTask* Current();
    // Used by the waits.
    static void Suspend(std::coroutine_handle<> h, WaitKind kind);

private:
    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Finish(RoutineTask& task);
    void ResumeWhere(const std::function<bool(RoutineTask&)>& ready);
    void Compact();

    struct InvokeEntry {
        Component* owner;
        Handle<Component> ownerHandle;
        std::string name;
        double at;
        std::function<void()> call;
        bool cancelled = false;
    };

    const Clock& clock;
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    std::vector<InvokeEntry> invokes;
    int resumeDepth = 0;
};

} // namespace Engine
