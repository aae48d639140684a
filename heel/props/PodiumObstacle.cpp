#include "heel/props/PodiumObstacle.h"

#include "engine/physics/scene/Collider.h"
#include "heel/props/PropContact.h"

namespace Heel {

void PodiumObstacle::OnTriggerEnter(Engine::Collider& other) {
    // Heel segments carry trigger volumes, so their strikes arrive here rather than as collisions.
    if (HeelSegment* seg = FindSegment(other)) Strike(*seg);
}

void PodiumObstacle::OnCollisionEnter(const Engine::Collision& collision) {
    if (isHit) return;
    Engine::SceneObject& other = collision.GetSceneObject();
    if (HeelSegment* seg = other.GetComponentInParent<HeelSegment>()) {
        Strike(*seg);
        return;
    }
    if (Character* c = FindCharacterAtRoot(other)) {
        c->SetState(Character::State::STAND);
        OnCollide();
        if (Level* l = GetLevel()) l->SetWinEnd(true);
    }
}

void PodiumObstacle::Strike(HeelSegment& segment) {
    if (isHit) return;
    // A cut heel does not spend the podium: the runner herself must still be able to step up and win.
    segment.Detach(false);
    PlayFX();
}

void PodiumObstacle::OnCollide() {
    isHit = true;
    PlayFX();
}

void PodiumObstacle::Bind(Engine::ClassBuilder<PodiumObstacle>& b) {
    b.Base<Obstacle>().Field("hitFX", &PodiumObstacle::hitFX).Method("PlayFX", &PodiumObstacle::PlayFX);
}

} // namespace Heel
