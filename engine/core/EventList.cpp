/*
 * Reads event calls from JSON and runs them on scene objects. ReadEventCalls turns each array
 * entry into an EventCall; when the event is raised, RunAll takes the calls in order, and each Run
 * resolves its target, picks the receiving component and hands the method and argument to the
 * registry. A failed call does not stop the ones after it.
 */
#include "engine/core/EventList.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

// The component a call goes to: by registered type name, or the first one that has the operation.
Component* FindReceiver(SceneObject& target, const std::string& operation, std::string& method) {
    // Splits at the last dot because type names have dots too: "Demo.Spinner.Reverse" gives type
    // "Demo.Spinner" and method "Reverse", while "SetText" gives an empty type.
    size_t dot = operation.rfind('.');
    std::string type = dot == std::string::npos ? std::string() : operation.substr(0, dot);
    method = dot == std::string::npos ? operation : operation.substr(dot + 1);
    for (const auto& c : target.GetComponents()) {
        const TypeRecord* rec = c->GetTypeRecord();
        if (!rec || c->IsDestroyPending()) continue;
        // With a type given, only its name is compared; whether it has the method is left to the
        // registry's Invoke.
        if (!type.empty() ? rec->name == type : rec->info->FindMethod(method) != nullptr) return c.get();
    }
    return nullptr;
}

} // namespace

bool EventCall::Run(const Json& eventValue) const {
    SceneObject* object = target.Get();
    if (!object) {
        Log::Error("Event call '", operation, "': its target is gone");
        return false;
    }
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("Event call '", operation, "' on '", object->GetName(), "': no runtime");
        return false;
    }
    std::string method;
    Component* receiver = FindReceiver(*object, operation, method);
    if (!receiver) {
        Log::Error("Event call '", operation, "': '", object->GetName(), "' has no component that offers it");
        return false;
    }
    // A written "argument": null counts as no argument, so the event's value is passed.
    return rt->GetRegistry().Invoke(*receiver, method, argument.is_null() ? eventValue : argument);
}

void EventCallList::RunAll(const Json& eventValue) const {
    // A call may change the list (a response that rewires its own event); walk a copy.
    std::vector<EventCall> snapshot = calls;
    for (const EventCall& call : snapshot)
        call.Run(eventValue);
}

bool ReadEventCalls(const Json& v, std::vector<EventCall>& out, LoadContext& ctx) {
    if (!v.is_array()) return false;
    out.clear();
    // Reserve first: references resolve later into these slots, so they must not move.
    out.reserve(v.size());
    std::string saved = ctx.where;
    for (size_t i = 0; i < v.size(); ++i) {
        // Errors name the entry they come from: with "Response" as the outer place, the second
        // entry reports as "Response[1]", and its reference as "Response[1].target".
        ctx.where = saved + "[" + std::to_string(i) + "]";
        const Json& entry = v[i];
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("operation") ||
            !entry["operation"].is_string() || entry["operation"].get<std::string>().empty()) {
            ctx.Error("an event call needs a \"target\" reference and an \"operation\" name");
            continue;
        }
        // An unknown field is reported, but the call is still kept.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                ctx.Error("unknown field '" + it.key() + "'");
        out.emplace_back();
        EventCall& call = out.back();
        call.operation = entry["operation"].get<std::string>();
        if (entry.contains("argument")) call.argument = entry["argument"];
        ctx.where += ".target";
        // On failure the entry also stays in the list; only the error is added.
        if (!FieldCodec<Handle<SceneObject>>::Read(entry["target"], call.target, ctx))
            ctx.Error("value does not fit: " + entry["target"].dump());
    }
    ctx.where = saved;
    return true;
}

} // namespace Engine
