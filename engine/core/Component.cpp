/*
 * Turns a component's own calls into work for the current runtime: switching it on or off runs the
 * enable hooks, while routines and delayed calls go to the runtime's scheduler with this component
 * as their owner. Each method looks the runtime up afresh and copes with there being none; then
 * nothing is scheduled and IsInvoking answers false.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"

namespace Engine {

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    Runtime* rt = Runtime::Current();
    // The new flag is already stored, so it holds even when no hook can run yet.
    if (!rt || !owner || !owner->IsActiveInHierarchy() || !created) return;
    if (value && !enabledCalled) {
        // Set before the hook, so a nested SetEnabled(false) inside OnEnable still gets its
        // OnDisable.
        enabledCalled = true;
        OnEnable();
        rt->QueueStart(*this);
    } else if (!value && enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !owner || !owner->IsActiveInHierarchy() || destroyed) {
        Log::Error("StartRoutine on '", owner ? owner->GetName() : std::string("?"),
                   "': the object is inactive or destroyed");
        return {};
    }
    return rt->GetRoutines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (Runtime* rt = Runtime::Current()) rt->GetRoutines().Stop(handle);
    // Cleared even without a runtime, so the caller keeps no stale handle.
    handle.Reset();
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->GetRoutines().StopAll(this);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> call) {
    if (Runtime* rt = Runtime::Current()) rt->GetRoutines().Invoke(this, name, delay, std::move(call));
}

void Component::CancelInvoke(const std::string& name) {
    if (Runtime* rt = Runtime::Current()) rt->GetRoutines().CancelInvoke(this, &name);
}

void Component::CancelInvoke() {
    if (Runtime* rt = Runtime::Current()) rt->GetRoutines().CancelInvoke(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const {
    Runtime* rt = Runtime::Current();
    return rt && rt->GetRoutines().IsInvoking(this, name);
}

} // namespace Engine
