/*
 * Shared contact handling for the launch triggers: subclasses supply the move in Launch, and
 * BeginLevel arms the trigger again.
 */
#include "heel/props/LaunchTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {

void LaunchTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive) return;
    // Cleared before Launch runs, so a further contact cannot launch her again.
    isActive = false;
    if (Character* c = FindCharacter(other)) Launch(*c);
}

void LaunchTrigger::Bind(Engine::ClassBuilder<LaunchTrigger>& b) {
    b.Base<LevelItem>();
    b.Field("isActive", &LaunchTrigger::isActive).Field("jumpVelY", &LaunchTrigger::jumpVelY);
    b.Field("jumpVelZ", &LaunchTrigger::jumpVelZ).Field("jumpType", &LaunchTrigger::jumpType);
}

} // namespace Heel
