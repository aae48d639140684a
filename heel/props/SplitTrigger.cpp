/*
 * Each entry by a character's collider sets SPLIT while active is true, and WALK otherwise.
 */
#include "heel/props/SplitTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {

void SplitTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (Character* c = FindCharacter(other)) c->SetState(active ? Character::State::SPLIT : Character::State::WALK);
}

} // namespace Heel
