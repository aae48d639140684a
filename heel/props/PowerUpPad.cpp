/*
 * The first entry by a character sets isHit, plays the sound and has the level's character spawn
 * the shockwave; OnCollide runs on every entry, whatever entered.
 */
#include "heel/props/PowerUpPad.h"

#include "heel/props/PropContact.h"
#include "audio/SoundSystem.h"

namespace Heel {

void PowerUpPad::OnTriggerEnter(Engine::Collider& other) {
    Character* c = FindCharacter(other);
    if (c && !isHit) {
        isHit = true;
        SoundSystem::PlaySFX(SoundIDs::SFX_POWER_UP);
        if (Level* l = GetLevel())
            if (Character* runner = l->character.Get()) runner->SpawnShockwave();
    }
    OnCollide();
}

} // namespace Heel
