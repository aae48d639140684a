#include "heel/props/Pole.h"

#include "engine/physics/scene/Rigidbody.h"
#include "heel/props/PropContact.h"

namespace Heel {

void Pole::ShowDisplay(bool show) {
    if (Engine::SceneObject* d = display.Get()) d->SetActive(show);
}

void Pole::UpdateLevel(float dt) {
    if (!active) return;
    Rotate(dt);
    Character* c = activeCharacter.Get();
    Engine::SceneObject* tip = poleTip.Get();
    if (!c || !tip || c->state != Character::State::SWING) return;
    Engine::Vector3 p = tip->GetTransform().GetPosition();
    c->SetPosition({p.x, p.y - c->heelHeight, p.z});
    // The pole holds her: she must not gather fall speed while carried, or the release throws her down.
    if (Engine::Rigidbody* b = c->body.Get()) b->SetVelocity(Engine::Vector3::Zero());
}

void Pole::Bind(Engine::ClassBuilder<Pole>& b) {
    b.Base<Bridge>().Field("poleTip", &Pole::poleTip);
}

} // namespace Heel
