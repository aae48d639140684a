#include "heel/props/BreakableObstacle.h"

#include "heel/props/PropContact.h"
#include "engine/physics/scene/Rigidbody.h"

namespace Heel {

void BreakableObstacle::GetHit() {
    health -= 1;
    if (health <= 0) Explode();
}

void BreakableObstacle::Explode() {
    // A standing wall is static scenery (a moving shockwave finds it); it gets a body only to fly.
    if (!body) {
        body = GetSceneObject().AddComponent<Engine::Rigidbody>();
        body->SetMass(BODY_MASS);
    }
    if (Engine::Rigidbody* rb = body.Get()) {
        rb->SetKinematic(false);
        Engine::Vector3 centre = GetTransform().GetPosition() + Engine::Vector3{0, 0, -1};
        rb->AddExplosionForce(rb->GetMass() * EXPLOSION_FORCE_PER_MASS, centre, EXPLOSION_RADIUS, 0);
    }
    Invoke("Remove", REMOVE_DELAY, [this] { Delete(); });
}

void BreakableObstacle::Bind(Engine::ClassBuilder<BreakableObstacle>& b) {
    b.Base<Obstacle>().Field("maxHealth", &BreakableObstacle::maxHealth).Field("body", &BreakableObstacle::body);
    b.Method("GetHit", &BreakableObstacle::GetHit).Method("Explode", &BreakableObstacle::Explode);
}

} // namespace Heel
