/*
 * Starts or ends the runner's kneel, chosen by the active flag, with a matching sound.
 */
#include "heel/props/KneelTrigger.h"

#include "heel/props/PropContact.h"
#include "audio/SoundSystem.h"

namespace Heel {

void KneelTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (isActivated) return;
    Character* c = FindCharacter(other);
    if (!c || c->IsDead()) return;
    // Reached only for a living runner, so other colliders leave the trigger unused.
    isActivated = true;
    if (active) {
        SoundSystem::PlaySFX(SoundIDs::SFX_WHOOSH_2);
        c->BeginKneel();
    } else {
        SoundSystem::PlaySFX(SoundIDs::SFX_WHOOSH_3);
        c->EndKneel();
    }
}

} // namespace Heel
