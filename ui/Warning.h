// A floating one-line notice ("More levels coming soon"): the text is shown and the animation's trigger
// "active" plays it in and out. A scene singleton of the gameplay scene's canvas.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "quenmar/utilities/Singleton.h"

#include <string>

class Warning : public Quenmar::Utilities::SingletonComponent<Warning> {
public:
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::Text> warning;

    void TriggerText(const std::string& text);
    // A text id's text in the current language.
    void TriggerTextWithID(const std::string& id);

    static void Bind(Engine::ClassBuilder<Warning>& b) {
        b.Field("animator", &Warning::animator).Field("warning", &Warning::warning);
        b.Method("TriggerText", &Warning::TriggerText)
            .Method("TriggerTextWithID", &Warning::TriggerTextWithID);
    }
};
