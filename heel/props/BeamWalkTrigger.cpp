/*
 * Acts anew for each entering collider that FindCharacter resolves to a runner, since no used flag
 * is kept.
 */
#include "heel/props/BeamWalkTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {

void BeamWalkTrigger::OnTriggerEnter(Engine::Collider& other) {
    Character* c = FindCharacter(other);
    if (!c) return;
    if (active) c->BeginBeamWalk(GetTransform().GetPosition().x);
    else c->SetState(Character::State::WALK);
}

} // namespace Heel
