/*
 * Asks the level for its win camera on each entry by a character's collider.
 */
#include "heel/props/WinZoneTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {

void WinZoneTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!FindCharacter(other)) return;
    if (Level* l = GetLevel()) l->PlayWinCam();
}

} // namespace Heel
