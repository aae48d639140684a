// A full-screen cross-fade curtain for screens that bind it: fade in to opaque, run a callback, fade out.
// One transition at a time; a second request while one runs is refused and its callback never runs. Fades
// run in real time. A scene singleton.
#pragma once

#include "engine/ui/Graphic.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>

class Transition : public Quenmar::Utilities::SingletonComponent<Transition> {
public:
    Engine::Handle<Engine::UiImage> Screen;
    float fadeTime = 1;

    bool IsInTransition() const { return isInTransition; }
    // A speed of -1 takes fadeTime.
    void TriggerTransitionIn(std::function<void()> callback, float speed = -1);
    void TriggerTransitionOut(std::function<void()> callback);

    void OnCreate() override;

    static void Bind(Engine::ClassBuilder<Transition>& b) {
        b.Field("Screen", &Transition::Screen).Field("fadeTime", &Transition::fadeTime);
    }

private:
    Engine::Routine Fade(float from, float to, float seconds, bool catchInputAfter,
                         std::function<void()> callback);
    void SetAlpha(float alpha);

    bool isInTransition = false;
};
