/*
 * Sets the runner to DEAD on contact, once heel segments have been ruled out.
 */
#include "heel/props/DeadZone.h"

#include "heel/props/PropContact.h"

namespace Heel {

void DeadZone::OnTriggerEnter(Engine::Collider& other) {
    if (FindSegment(other)) return;
    if (Character* c = FindCharacter(other)) c->SetState(Character::State::DEAD);
}

} // namespace Heel
