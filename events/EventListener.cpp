/*
 * Keeps two separate callback lists behind matching subscribe, unsubscribe and dispatch calls; an
 * id belongs to the list that returned it and must go back to that list's unsubscribe.
 */
#include "events/EventListener.h"

int EventListener::SubscribeLanguageChanged(Action action) {
    // Moved on, so the action's captures are not copied again here.
    return LanguageChangedEvents.Add(std::move(action));
}

void EventListener::UnsubscribeLanguageChanged(int id) {
    LanguageChangedEvents.Remove(id);
}

void EventListener::DispatchLanguageChanged() {
    LanguageChangedEvents.Invoke();
}

int EventListener::SubscribeResetButton(Action action) {
    return ResetButtonEvents.Add(std::move(action));
}

void EventListener::UnsubscribeResetButton(int id) {
    ResetButtonEvents.Remove(id);
}

void EventListener::DispatchResetButton() {
    ResetButtonEvents.Invoke();
}

void EventListener::RaiseLanguageChanged() {
    if (EventListener* listener = Instance()) listener->DispatchLanguageChanged();
}
