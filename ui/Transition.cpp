/*
 * Drives the curtain image's alpha with one shared coroutine, guarded by a flag that both triggers
 * test and the coroutine clears at its end.
 */
#include "ui/Transition.h"

#include "engine/core/Time.h"
#include "quenmar/utilities/Logger.h"

#include <algorithm>

void Transition::OnCreate() {
    SingletonComponent<Transition>::OnCreate();
    SetAlpha(0);
}

void Transition::SetAlpha(float alpha) {
    if (Engine::UiImage* s = Screen.Get()) s->color.a = alpha;
}

void Transition::TriggerTransitionIn(std::function<void()> callback, float speed) {
    if (isInTransition) {
        Quenmar::Logger::Warning(
            "You should not call TriggerTransitionIn when transition progress is running, bro!");
        return;
    }
    isInTransition = true;
    if (Engine::UiImage* s = Screen.Get()) {
        // Input is caught from the start of the fade, before the curtain is opaque.
        s->raycastTarget = true;
        if (!s->GetSceneObject().GetActiveSelf()) s->GetSceneObject().SetActive(true);
    }
    // Despite its name, speed is a length in seconds: 2 gives a two-second fade.
    StartRoutine(Fade(0, 1, speed == -1 ? fadeTime : speed, true, std::move(callback)));
}

void Transition::TriggerTransitionOut(std::function<void()> callback) {
    if (isInTransition) {
        Quenmar::Logger::Warning(
            "You should not call TriggerTransitionOut when transition progress is running, bro!");
        return;
    }
    isInTransition = true;
    StartRoutine(Fade(1, 0, fadeTime, false, std::move(callback)));
}

// A length of 0 skips the loop and sets the end alpha directly.
Engine::Routine Transition::Fade(float from, float to, float seconds, bool catchInputAfter,
                                 std::function<void()> callback) {
    float t = 0;
    SetAlpha(from);
    while (t < seconds) {
        co_await Engine::NextFrame{};
        t += Engine::Time::UnscaledDeltaTime();
        SetAlpha(from + (to - from) * std::min(t / std::max(seconds, 1e-6f), 1.0f));
    }
    SetAlpha(to);
    // Cleared before the callback, so that the callback can itself trigger the fade out. The
    // raycast flag is set first too, and that order keeps a follow-up fade's setting from being
    // overwritten.
    isInTransition = false;
    if (Engine::UiImage* s = Screen.Get()) s->raycastTarget = catchInputAfter;
    if (callback) callback();
}
