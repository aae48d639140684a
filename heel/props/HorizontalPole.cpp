/*
 * Holds the runner at the bar for swingTime once Swing accepts her. Swing starts the timer, and
 * LateUpdateLevel repositions her each frame until it runs out, then drops the handle to her.
 */
#include "heel/props/HorizontalPole.h"

#include "heel/props/PropContact.h"

namespace Heel {

void HorizontalPole::BeginLevel() {
    LevelItem::BeginLevel();
    isSwing = false;
    isActive = true;
}

bool HorizontalPole::Swing(Character& character) {
    if (!character.IsHorizontalPoleSwing() || !isActive) return false;
    swingTimer = 0;
    isActive = false;
    isSwing = true;
    activeCharacter = &character;
    character.Swing(jumpType);
    return true;
}

void HorizontalPole::LateUpdateLevel(float dt) {
    if (!isSwing) return;
    swingTimer += dt;
    Character* c = activeCharacter.Get();
    if (swingTimer < swingTime && c) {
        Engine::Vector3 bar = GetTransform().GetPosition();
        Engine::Vector3 hand = c->GetHandDistanceToBody();
        // Puts her hand on the bar: with bar.y 5, heelHeight 1 and hand.y 1.5 her y becomes 2.5,
        // while x is left alone.
        c->SetPosition({c->position.x, bar.y - c->heelHeight - hand.y, bar.z - hand.z});
        return;
    }
    activeCharacter.Reset();
    isSwing = false;
}

void HorizontalPole::Bind(Engine::ClassBuilder<HorizontalPole>& b) {
    b.Base<LevelItem>().Field("jumpType", &HorizontalPole::jumpType).Field("swingTime", &HorizontalPole::swingTime);
}

} // namespace Heel
