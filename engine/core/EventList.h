// Responses wired in data: a list of calls to named operations on scene objects, run when something
// happens (an event channel is raised, a button is pressed), plus listeners added in code.
//
//   "Response": [ { "target": "#spinner", "operation": "Demo.Spinner.Reverse" },
//                 { "target": "#label", "operation": "SetText", "argument": "Ready" } ]
//
// "operation" is "<registered type>.<operation>", or a bare operation name for the first component of
// the target that has it. A call without "argument" passes the event's value when it has one.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <string>
#include <vector>

namespace Engine {

class SceneObject;

// How an event's value is written as the argument of a data-bound call; null when it has no data form.
template <class T> struct EventValue {
    static Json ToJson(const T& value) {
        if constexpr (std::is_constructible_v<Json, const T&>)
            return Json(value);
        else
            return nullptr;
    }
};

// One data-bound call.
struct EventCall {
    Handle<SceneObject> target;
    std::string operation;
    Json argument; // null: pass the event's value (or nothing)

    // Runs the call with the given argument; false (logged) when the target is gone or the call fails.
    bool Run(const Json& eventValue) const;
};

// The part of an event list that does not depend on the value type.
class EventCallList {
public:
    std::vector<EventCall> calls;

    // Runs every call in order; a call that fails is logged and the rest still run.
    void RunAll(const Json& eventValue) const;
};

template <class... Args> class EventList {
    static_assert(sizeof...(Args) <= 1, "event lists carry at most one value");

public:
    // Runs the data-bound calls in order, then the code listeners.
    void Invoke(const Args&... values) const {
        Json value = nullptr;
        if constexpr (sizeof...(Args) == 1) value = (EventValue<std::decay_t<Args>>::ToJson(values), ...);
        calls.RunAll(value);
        listeners.Invoke(values...);
    }
    // Code listeners; the id removes one again.
    int AddListener(std::function<void(const Args&...)> callback) {
        return listeners.Add(std::move(callback));
    }
    void RemoveListener(int id) { listeners.Remove(id); }

    const std::vector<EventCall>& GetCalls() const { return calls.calls; }
    void AddCall(EventCall call) { calls.calls.push_back(std::move(call)); }
    size_t Count() const { return calls.calls.size() + listeners.Count(); }

private:
    template <class M, class E> friend struct FieldCodec;
    EventCallList calls;
    mutable Event<const Args&...> listeners;
};

// Reads an array of calls; a malformed call is reported and left out.
bool ReadEventCalls(const Json& v, std::vector<EventCall>& out, LoadContext& ctx);

template <class... Args> struct FieldCodec<EventList<Args...>> {
    static bool Read(const Json& v, EventList<Args...>& out, LoadContext& ctx) {
        return ReadEventCalls(v, out.calls.calls, ctx);
    }
};

} // namespace Engine
