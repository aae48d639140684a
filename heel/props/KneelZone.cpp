#include "heel/props/KneelZone.h"

#include "heel/props/PropContact.h"

namespace Heel {

void KneelZone::OnTriggerEnter(Engine::Collider& other) {
    if (triggerIn) return;
    // Her heels swing with her stride, in and out across the zone's edges; only her own colliders say
    // whether she is inside.
    if (FindSegment(other)) return;
    Character* c = FindCharacter(other);
    if (!c) return;
    triggerIn = true;
    c->TriggerEnterKneelZone(true);
    if (Level* l = GetLevel()) l->TriggerTutorial(Level::TUTORIAL_KNEEL);
}

void KneelZone::OnTriggerExit(Engine::Collider& other) {
    if (!triggerIn || triggerOut) return;
    // A collider switched off inside the zone (her standing collider, as she kneels) has not left it.
    if (!other.IsActiveAndEnabled() || FindSegment(other)) return;
    Character* c = FindCharacter(other);
    if (!c) return;
    triggerOut = true;
    c->TriggerEnterKneelZone(false);
    if (c->state == Character::State::KNEEL) c->EndKneel();
    if (Level* l = GetLevel()) l->DismissTutorial(Level::TUTORIAL_KNEEL);
}

} // namespace Heel
