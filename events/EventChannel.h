// Event channels: a shared data asset of one value type that code or a dispatcher raises, and the
// listener components pointing at it that run their scene-bound responses. Lets scene wiring
// (loading spinners, notification texts) connect parts that hold no reference to each other.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Quenmar {

template <class... Args> class EventChannelListener;

// A channel asset ("<path>.json" with "type": "Quenmar.BoolEvent"). Its listener list lives in memory only.
template <class... Args> class EventChannel : public Engine::Asset {
public:
    using Listener = EventChannelListener<Args...>;

    // Runs the listeners from the last registered to the first. Only listeners registered when the
    // raise began and still registered when their turn comes respond, so a response may disable or
    // destroy any listener, itself included, without another being skipped or run twice.
    void Raise(const Args&... values) {
        std::vector<Engine::Handle<Listener>> snapshot = eventListeners;
        for (size_t i = snapshot.size(); i-- > 0;) {
            Listener* listener = snapshot[i].Get();
            if (listener && IsRegistered(listener)) listener->OnEventRaised(values...);
        }
    }
    // Adds the listener unless it is already there.
    void RegisterListener(Listener* listener) {
        DropDestroyed();
        if (listener && !IsRegistered(listener)) eventListeners.emplace_back(listener);
    }
    // Removes the listener if it is there.
    void UnregisterListener(Listener* listener) {
        std::erase_if(eventListeners,
                      [&](const Engine::Handle<Listener>& h) { return !h || h.Get() == listener; });
    }
    bool IsRegistered(const Listener* listener) const {
        return std::any_of(eventListeners.begin(), eventListeners.end(),
                           [&](const Engine::Handle<Listener>& h) { return h.Get() == listener; });
    }
    // Listeners registered now, in registration order.
    std::vector<Listener*> GetListeners() const {
        std::vector<Listener*> out;
        for (const auto& h : eventListeners)
            if (Listener* l = h.Get()) out.push_back(l);
        return out;
    }

    static void Bind(Engine::ClassBuilder<EventChannel>&) {}

private:
    void DropDestroyed() {
        std::erase_if(eventListeners, [](const Engine::Handle<Listener>& h) { return !h; });
    }

    std::vector<Engine::Handle<Listener>> eventListeners;
};

// Listens to one channel while it is enabled and runs its response with the channel's value.
template <class... Args> class EventChannelListener : public Engine::Component {
public:
    std::shared_ptr<EventChannel<Args...>> Event;
    Engine::EventList<Args...> Response;

    // Runs the bound response with the value.
    virtual void OnEventRaised(const Args&... values) { Response.Invoke(values...); }

    void OnEnable() override {
        if (Event)
            Event->RegisterListener(this);
        else
            Engine::Log::Error("[Quenmar] Event listener on '", GetName(),
                               "' has no channel; it will never respond");
    }
    void OnDisable() override {
        if (Event) Event->UnregisterListener(this);
    }

    static void Bind(Engine::ClassBuilder<EventChannelListener>& b) {
        b.Field("Event", &EventChannelListener::Event).Field("Response", &EventChannelListener::Response);
    }
};

// Raises one channel when told to, from a button press or an animation event bound in the scene.
template <class... Args> class EventChannelDispatcher : public Engine::Component {
public:
    std::shared_ptr<EventChannel<Args...>> RaiseEvent;

    // Raises RaiseEvent with the value; does nothing while no channel is set.
    void OnTriggerEvent(Args... values) {
        if (RaiseEvent) RaiseEvent->Raise(values...);
    }

    static void Bind(Engine::ClassBuilder<EventChannelDispatcher>& b) {
        b.Field("RaiseEvent", &EventChannelDispatcher::RaiseEvent)
            .Method("OnTriggerEvent", &EventChannelDispatcher::OnTriggerEvent);
    }
};

} // namespace Quenmar
