/*
 * Pays out a gem on its first contact with the runner and then deletes it. OnCollide is a hook for
 * subclasses that runs on every entry, even when nothing was collected.
 */
#include "heel/props/Collectable.h"

#include "heel/props/PropContact.h"
#include "audio/SoundSystem.h"
#include "engine/particles/ParticleEmitter.h"
#include "heel/HeelGameData.h"

namespace Heel {

void Collectable::OnTriggerEnter(Engine::Collider& other) {
    if (!isHit && FindCharacter(other)) {
        HeelGameData::TriggerHaptic(UIFeedbackType::ImpactLight);
        if (hitFXTemplate)
            Engine::ParticleEmitter::Spawn(*hitFXTemplate, GetTransform().GetPosition(), Engine::Quaternion::Identity());
        if (Level* l = GetLevel()) {
            l->AddCash(1);
            l->gemCount += 1;
            if (enableChangeColor) l->TriggerColorChange();
        }
        SoundSystem::PlaySFX(SoundIDs::SFX_COIN);
        // Keeps the gem from paying twice should another of her colliders still enter.
        isHit = true;
        Delete();
    }
    OnCollide();
}

void Collectable::Bind(Engine::ClassBuilder<Collectable>& b) {
    b.Base<LevelItem>().Field("hitFXTemplate", &Collectable::hitFXTemplate);
    b.Field("enableChangeColor", &Collectable::enableChangeColor);
}

} // namespace Heel
