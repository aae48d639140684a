/*
 * Spends the pad on the first bounce of a jumping runner and reports whether it did; BeginLevel
 * arms it again.
 */
#include "heel/props/Bouncer.h"

#include "heel/props/PropContact.h"

namespace Heel {

bool Bouncer::Bounce(Character& character) {
    if (!character.IsJumping() || !isActive) return false;
    isActive = false;
    if (Engine::ParticleEmitter* fx = hitFX.Get()) fx->Play();
    if (Engine::SceneObject* d = display.Get()) d->SetActive(false);
    character.Bounce(jumpType);
    // Only z is snapped to the pad, after Bounce has run; x and y keep their values.
    Engine::Vector3 p = character.position;
    p.z = GetTransform().GetPosition().z;
    character.SetPosition(p);
    return true;
}

void Bouncer::Bind(Engine::ClassBuilder<Bouncer>& b) {
    b.Base<LevelItem>().Field("jumpType", &Bouncer::jumpType).Field("hitFX", &Bouncer::hitFX);
    b.Field("display", &Bouncer::display);
}

} // namespace Heel
