/*
 * Runs coroutine routines and named delayed calls on behalf of components. Start wraps a routine
 * in a task and runs it up to its first wait, where the wait's await_suspend uses Suspend to note
 * on the current task what to continue and when. Later passes go through ResumeWhere, which picks
 * the tasks whose wait is over and hands them to Resume. The thread-local currentTask joins the
 * two sides, so a wait can only register while Resume is running a task. Frames are destroyed on
 * finish, on stop, when the owner is gone or with the scheduler.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {
namespace {
// Set by Resume and put back afterwards, so it names the innermost task being run on this thread.
thread_local RoutineTask* currentTask = nullptr;
}

// ---- Routine and the waits ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control straight back to the routine that awaited it, within the same
    // task.
    if (h.promise().continuation) return h.promise().continuation;
    // Only the outermost routine has no continuation, so its end is the end of the task. The no-op
    // handle returns control to Resume, which frees the frame.
    if (currentTask) currentTask->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    // Returning the child's handle starts it at once. Its waits then overwrite the task's
    // resumePoint, so later passes continue the innermost routine and not the top one.
    handle.promise().continuation = parent;
    return handle;
}

void Routine::await_resume() {
    // Carries an exception from the nested routine to its awaiter. If nobody catches it on the way
    // up, Finish logs it.
    if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

static const Clock* CurrentClock() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetClock() : nullptr;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Suspend(h, WaitKind::NEXT_FRAME); }

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::SECONDS);
    // Waiting 0.5 at game time 10 gives 10.5. A zero or negative wait still lasts until a later
    // frame because of waitFrame.
    if (RoutineTask* t = RoutineScheduler::Current(); t && CurrentClock()) t->until = CurrentClock()->time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::REALTIME);
    if (RoutineTask* t = RoutineScheduler::Current(); t && CurrentClock())
        t->until = CurrentClock()->realtimeSinceStartup + seconds;
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::END_OF_FRAME);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::FIXED_STEP);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::CONDITION);
    // Has to follow Suspend, which clears the condition and operation of the previous wait.
    if (RoutineTask* t = RoutineScheduler::Current()) t->condition = condition;
}

void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::CONDITION);
    // Stored inverted, so a CONDITION wait is over when its function gives true, for both kinds of
    // wait.
    if (RoutineTask* t = RoutineScheduler::Current()) t->condition = [c = condition] { return !c(); };
}

void WaitFor::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, WaitKind::OPERATION);
    if (RoutineTask* t = RoutineScheduler::Current()) t->operation = operation;
}

bool RoutineHandle::IsRunning() const {
    auto t = task.lock();
    return t && !t->finished && !t->stopped;
}

// ---- Scheduler ----

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks)
        if (t->top) {
            // Nested Routine objects live inside their parent's frame, so destroying the top frame
            // frees them too.
            t->top.destroy();
            t->top = nullptr;
        }
}

RoutineTask* RoutineScheduler::Current() { return currentTask; }

void RoutineScheduler::Suspend(std::coroutine_handle<> h, WaitKind kind) {
    RoutineTask* t = currentTask;
    if (!t) {
        Log::Error("A routine waited without being started through StartRoutine; it will never resume");
        return;
    }
    const Clock* clock = CurrentClock();
    t->resumePoint = h;
    t->wait = kind;
    // Lets ResumeFrameWaits skip waits made in the current frame: one begun in frame 7 is looked
    // at again in frame 8.
    t->waitFrame = clock ? clock->frameCount : 0;
    t->condition = nullptr;
    t->operation.reset();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto task = std::make_shared<RoutineTask>();
    task->owner = owner;
    task->ownerHandle = owner;
    // Tells a routine started without an owner from one whose owner has died, since the handle is
    // null in both cases.
    task->hasOwner = owner != nullptr;
    task->top = routine.Release();
    if (!task->top) {
        task->finished = true;
        return RoutineHandle(task);
    }
    task->resumePoint = task->top;
    // Listed before it first runs, so StopAll called from inside the routine can find it.
    tasks.push_back(task);
    Resume(task);
    return RoutineHandle(task);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    // A routine may start another one, which nests Resume; the outer task must be current again
    // afterwards.
    RoutineTask* saved = currentTask;
    currentTask = task.get();
    task->running = true;
    task->wait = WaitKind::NONE;
    ++resumeDepth;
    task->resumePoint.resume();
    --resumeDepth;
    task->running = false;
    currentTask = saved;
    // A frame cannot be destroyed while it executes, so Stop only sets a flag on a running task
    // and the frame is freed here.
    if (task->top && task->top.done()) Finish(*task);
    else if (task->stopped && task->top) {
        task->top.destroy();
        task->top = nullptr;
    }
}

void RoutineScheduler::Finish(RoutineTask& task) {
    task.finished = true;
    if (task.top.promise().error) {
        try {
            std::rethrow_exception(task.top.promise().error);
        } catch (const std::exception& e) {
            Log::Error("A routine failed: ", e.what());
        } catch (...) {
            Log::Error("A routine failed with an unknown error");
        }
    }
    task.top.destroy();
    task.top = nullptr;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto task = handle.task.lock();
    if (!task || task->finished || task->stopped) return;
    task->stopped = true;
    if (!task->running && task->top) {
        task->top.destroy();
        task->top = nullptr;
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        // Destroying a frame runs destructors that may start routines and grow the vector, hence
        // the index loop and the held pointer.
        auto task = tasks[i];
        if (task->owner != owner || task->finished || task->stopped) continue;
        task->stopped = true;
        if (!task->running && task->top) {
            task->top.destroy();
            task->top = nullptr;
        }
    }
}

void RoutineScheduler::ResumeWhere(const std::function<bool(RoutineTask&)>& ready) {
    // Tasks started during the pass already ran to their first wait and are left for a later pass.
    size_t count = tasks.size();
    for (size_t i = 0; i < count && i < tasks.size(); ++i) {
        auto task = tasks[i];
        if (task->finished || task->stopped || task->running || !task->top) continue;
        if (task->hasOwner && !task->ownerHandle.Get()) {
            task->stopped = true;
            task->top.destroy();
            task->top = nullptr;
            continue;
        }
        if (ready(*task)) Resume(task);
    }
    // A pass begun from inside a routine must not compact, as the outer loop still walks the list
    // by index.
    if (resumeDepth == 0) Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeWhere([this](RoutineTask& t) {
        if (clock.frameCount <= t.waitFrame) return false;
        switch (t.wait) {
        case WaitKind::NEXT_FRAME: return true;
        case WaitKind::SECONDS: return clock.time >= t.until;
        case WaitKind::REALTIME: return clock.realtimeSinceStartup >= t.until;
        case WaitKind::CONDITION: return !t.condition || t.condition();
        case WaitKind::OPERATION: return !t.operation || t.operation->IsDone();
        default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](RoutineTask& t) { return t.wait == WaitKind::END_OF_FRAME; });
}

void RoutineScheduler::ResumeFixedStep() {
    // There is no frame test, so with several fixed steps in one frame a routine can continue in
    // each of them.
    ResumeWhere([](RoutineTask& t) { return t.wait == WaitKind::FIXED_STEP; });
}

size_t RoutineScheduler::GetRunningCount() const {
    return size_t(std::count_if(tasks.begin(), tasks.end(), [](auto& t) { return !t->finished && !t->stopped; }));
}

void RoutineScheduler::Compact() {
    std::erase_if(tasks, [](auto& t) { return (t->finished || t->stopped) && !t->running && !t->top; });
}

void RoutineScheduler::Invoke(Component* owner, const std::string& name, float delay, std::function<void()> call) {
    invokes.push_back({owner, owner, name, clock.time + std::max(0.0f, delay), std::move(call)});
}

void RoutineScheduler::CancelInvoke(const Component* owner, const std::string* name) {
    // Entries are only marked, because RunDueInvokes may be walking the list; it erases them at
    // its end.
    for (auto& e : invokes)
        if (e.owner == owner && (!name || e.name == *name)) e.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes.begin(), invokes.end(),
                       [&](auto& e) { return !e.cancelled && e.owner == owner && e.name == name; });
}

void RoutineScheduler::RunDueInvokes() {
    size_t count = invokes.size();
    for (size_t i = 0; i < count && i < invokes.size(); ++i) {
        if (invokes[i].cancelled || clock.time < invokes[i].at) continue;
        // Marked before the call, so the callback sees itself as no longer pending and may
        // schedule the same name again.
        invokes[i].cancelled = true;
        if (invokes[i].ownerHandle.Get()) {
            // Moved out first, since a callback that adds an invoke can reallocate the vector.
            // Entries added now wait for the next run.
            auto call = std::move(invokes[i].call);
            call();
        }
    }
    std::erase_if(invokes, [](auto& e) { return e.cancelled; });
}

} // namespace Engine
