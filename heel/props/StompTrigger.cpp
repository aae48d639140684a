#include "heel/props/StompTrigger.h"

#include "heel/props/PropContact.h"
#include "heel/HeelGameData.h"

namespace Heel {

namespace {
// True while either foot still stands on a segment: the heels stomp the floor, so the body's own
// colliders (which can reach the volume first on a wide floor) must not end the level.
bool HasHeelsLeft(const Character& c) {
    for (const auto& h : c.heelObjects)
        if (const HeelObject* heel = h.Get(); heel && heel->GetTotalSegment() > 0) return true;
    return false;
}
} // namespace

void StompTrigger::GetHit() {
    isActivated = true;
    if (Level* l = GetLevel()) l->HideEnvironment();
}

void StompTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (isActivated) return;
    Level* l = GetLevel();
    if (FindSegment(other)) {
        GetHit();
        HeelGameData::SetSuperMultiplier(HeelGameData::GetSuperMultiplier() + 1);
        if (l) l->BeginStomp(GetTransform().GetPosition().z, [h = Engine::Handle<StompTrigger>(this)] {
                if (StompTrigger* t = h.Get()) t->PlayFX();
            });
        return;
    }
    if (Character* c = FindCharacterAtRoot(other.GetSceneObject())) {
        if (HasHeelsLeft(*c)) return;
        GetHit();
        if (Engine::ParticleEmitter* fx = hitFX.Get()) fx->Play();
        c->SetState(Character::State::TWERK);
        if (l) l->SetWinEnd(false);
    }
}

void StompTrigger::PlayFX() {
    if (Engine::ParticleEmitter* fx = hitFX.Get()) {
        Engine::SceneObject* root = &GetSceneObject();
        while (root->GetParent()) root = root->GetParent();
        if (root != &GetSceneObject()) fx->GetTransform().SetParent(&root->GetTransform(), true);
        fx->Play();
    }
    Invoke("Remove", DELETE_DELAY, [this] { Delete(); });
    UEvents.Invoke();
}

void StompTrigger::Bind(Engine::ClassBuilder<StompTrigger>& b) {
    b.Base<LevelItem>().Field("hitFX", &StompTrigger::hitFX).Field("UEvents", &StompTrigger::UEvents);
    b.Method("PlayFX", &StompTrigger::PlayFX).Method("GetHit", &StompTrigger::GetHit);
}

} // namespace Heel
