/*
 * Ties a character to a pole or releases her, according to isTriggerIn. The way in hands her to
 * the pole and begins the swing; the way out returns her to walking and switches the pole off.
 */
#include "heel/props/SwingTrigger.h"

#include "heel/props/PropContact.h"
#include "engine/core/Log.h"
#include "heel/props/Pole.h"

namespace Heel {

void SwingTrigger::Launch(Character& c) {
    Pole* p = pole.Get();
    // Without a pole neither branch runs, so her state stays as it was.
    if (!p) {
        Engine::Log::Error("SwingTrigger '", GetName(), "' has no pole");
        return;
    }
    Level* l = GetLevel();
    if (isTriggerIn) {
        p->SetActiveCharacter(&c);
        c.BeginSwing(jumpType, jumpVelY, jumpVelZ);
        c.SetPoleX(p->GetTransform().GetPosition().x);
        if (l) l->TriggerTutorial(Level::TUTORIAL_MOVES);
    } else {
        // Pole::UpdateLevel moves her only in the SWING state, so this change alone ends the
        // carrying.
        c.SetState(Character::State::WALK);
        p->SetActiveCharacter(nullptr);
        p->SetActive(false);
        p->ShowDisplay(false);
        if (l) l->DismissTutorial(Level::TUTORIAL_MOVES);
    }
}

void SwingTrigger::Bind(Engine::ClassBuilder<SwingTrigger>& b) {
    b.Base<LaunchTrigger>().Field("isTriggerIn", &SwingTrigger::isTriggerIn).Field("pole", &SwingTrigger::pole);
}

} // namespace Heel
