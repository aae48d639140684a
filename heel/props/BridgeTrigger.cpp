/*
 * Switches bridge and runner together: the way in starts her walk, hands her to the bridge and
 * then activates it, and the way out undoes this.
 */
#include "heel/props/BridgeTrigger.h"

#include "heel/props/PropContact.h"
#include "heel/props/Bridge.h"

namespace Heel {

void BridgeTrigger::OnTriggerEnter(Engine::Collider& other) {
    Bridge* bridge = pole.Get();
    if (isActivated || !bridge) return;
    Character* c = FindCharacter(other);
    if (!c) return;
    // Set only once both bridge and runner are found, so other colliders do not use it up.
    isActivated = true;
    Level* l = GetLevel();
    if (active) {
        c->BeginBridgeWalk(GetTransform().GetPosition().x, bridge);
        bridge->SetActiveCharacter(c);
        bridge->SetActive(true);
        if (l) l->TriggerTutorial(Level::TUTORIAL_MOVES);
    } else {
        c->SetState(Character::State::WALK);
        bridge->SetActiveCharacter(nullptr);
        bridge->SetActive(false);
        if (l) l->DismissTutorial(Level::TUTORIAL_MOVES);
    }
}

} // namespace Heel
