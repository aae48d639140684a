/*
 * Puts a character who is not dead into the END state and hands isPlayWinCam to the level's win.
 */
#include "heel/props/WinZone.h"

#include "heel/props/PropContact.h"

namespace Heel {

void WinZone::OnTriggerEnter(Engine::Collider& other) {
    Character* c = FindCharacter(other);
    if (!c || c->IsDead()) return;
    c->SetState(Character::State::END);
    if (Level* l = GetLevel()) l->SetWinEnd(isPlayWinCam);
}

} // namespace Heel
