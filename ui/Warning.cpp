/*
 * Shows notices; ids are resolved to text first.
 */
#include "ui/Warning.h"

#include "localization/Localization.h"

void Warning::TriggerText(const std::string& text) {
    // Each handle is checked separately, so either may be empty.
    if (Engine::Animator* a = animator.Get()) a->SetTrigger("active");
    if (Engine::Text* t = warning.Get()) t->SetText(text);
}

void Warning::TriggerTextWithID(const std::string& id) {
    TriggerText(Localization::GetTextWithID(id));
}
