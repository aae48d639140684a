/*
 * Grows a trigger volume over a fixed lifetime and hits the walls it meets. OnCreate makes this
 * object the proxy's target, so entries seen by the proxy arrive in OnEntered, while UpdateLevel
 * scales the volume.
 */
#include "heel/props/Shockwave.h"

#include "heel/props/PropContact.h"
#include "heel/props/BreakableObstacle.h"

namespace Heel {

void Shockwave::OnCreate() {
    hitItems.clear();
    if (TriggerProxy* proxy = triggerProxy.Get()) proxy->SetTarget(this);
}

void Shockwave::UpdateLevel(float dt) {
    timer += dt;
    // Tested before the division below, so a lifetime of zero deletes the object instead of
    // dividing by zero.
    if (timer >= lifetime) {
        Delete();
        return;
    }
    // Growth is linear: with lifetime 1 and radius 10, a timer of 0.25 gives a local scale of 2.5
    // on each axis.
    if (Engine::SceneObject* c = colliderTransform.Get())
        c->GetTransform().SetLocalScale(Engine::Vector3::One() * (timer / lifetime) * radius);
}

void Shockwave::OnEntered(Engine::Collider& collider) {
    BreakableObstacle* wall = collider.GetComponentInParent<BreakableObstacle>();
    if (!wall) return;
    // A wall may be entered through more than one collider, so walls already hit are skipped.
    for (auto& h : hitItems)
        if (h.Get() == wall) return;
    hitItems.push_back(wall);
    wall->GetHit();
}

void Shockwave::Bind(Engine::ClassBuilder<Shockwave>& b) {
    b.Base<LevelItem>().Field("lifetime", &Shockwave::lifetime).Field("radius", &Shockwave::radius);
    b.Field("colliderTransform", &Shockwave::colliderTransform).Field("triggerProxy", &Shockwave::triggerProxy);
}

} // namespace Heel
