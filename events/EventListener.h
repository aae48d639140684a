// The game's two plain in-code events: the language changed (texts and fonts refresh) and the reset
// button. A scene singleton; subscribers that subscribe at their first frame unsubscribe when destroyed.
#pragma once

#include "engine/core/Event.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>

class EventListener : public Quenmar::Utilities::SingletonComponent<EventListener> {
public:
    using Action = std::function<void()>;

    // Language changed
    // Subscribes an action; the id unsubscribes it again. Subscribing twice runs it twice.
    int SubscribeLanguageChanged(Action action);
    void UnsubscribeLanguageChanged(int id);
    // Runs the subscribed actions in the order of subscription.
    void DispatchLanguageChanged();

    // Reset button
    int SubscribeResetButton(Action action);
    void UnsubscribeResetButton(int id);
    void DispatchResetButton();

    // Shortcut for raisers that may run without the scene: nothing happens when there is no instance.
    static void RaiseLanguageChanged();

private:
    Engine::Event<> LanguageChangedEvents;
    Engine::Event<> ResetButtonEvents;
};
