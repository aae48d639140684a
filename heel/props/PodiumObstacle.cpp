#include "heel/props/PodiumObstacle.h"

#include "heel/props/PropContact.h"
#include "engine/physics/scene/Collider.h"

namespace Heel {

void PodiumObstacle::OnCollisionEnter(const Engine::Collision& collision) {
    if (isHit) return;
    Engine::SceneObject& other = collision.GetSceneObject();
    if (HeelSegment* seg = other.GetComponentInParent<HeelSegment>()) {
        seg->Detach(false);
        OnCollide();
        return;
    }
    if (Character* c = FindCharacterAtRoot(other)) {
        c->SetState(Character::State::STAND);
        OnCollide();
        if (Level* l = GetLevel()) l->SetWinEnd(true);
    }
}

void PodiumObstacle::OnCollide() {
    isHit = true;
    PlayFX();
}

void PodiumObstacle::Bind(Engine::ClassBuilder<PodiumObstacle>& b) {
    b.Base<Obstacle>().Field("hitFX", &PodiumObstacle::hitFX).Method("PlayFX", &PodiumObstacle::PlayFX);
}

} // namespace Heel
