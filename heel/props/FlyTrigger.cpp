/*
 * Starts the runner's flight with the authored velocities and shows the moves tutorial, or ends
 * both, depending on isTriggerIn.
 */
#include "heel/props/FlyTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {

void FlyTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive) return;
    // Cleared before the runner is looked up, so the first collider of any kind uses the trigger
    // up until BeginLevel arms it again.
    isActive = false;
    Character* c = FindCharacter(other);
    if (!c) return;
    Level* l = GetLevel();
    if (isTriggerIn) {
        if (Engine::ParticleEmitter* fx = explosionFX.Get()) fx->Play();
        c->BeginFly(flyVelY, flyVelZ);
        if (l) l->TriggerTutorial(Level::TUTORIAL_MOVES);
    } else {
        c->SetState(Character::State::WALK);
        if (l) l->DismissTutorial(Level::TUTORIAL_MOVES);
    }
}

void FlyTrigger::Bind(Engine::ClassBuilder<FlyTrigger>& b) {
    b.Base<LevelItem>().Field("isTriggerIn", &FlyTrigger::isTriggerIn).Field("isActive", &FlyTrigger::isActive);
    b.Field("flyVelY", &FlyTrigger::flyVelY).Field("flyVelZ", &FlyTrigger::flyVelZ);
    b.Field("explosionFX", &FlyTrigger::explosionFX);
}

} // namespace Heel
