// A wall that a shockwave breaks: it cuts and kills like any obstacle while it still stands.
#pragma once

#include "heel/HeelLevel.h"
#include "engine/physics/scene/Rigidbody.h"
#include "heel/props/Obstacle.h"

namespace Heel {

class BreakableObstacle : public Obstacle {
public:
    static constexpr float EXPLOSION_FORCE_PER_MASS = 15.0f;
    static constexpr float EXPLOSION_RADIUS = 10.0f;
    static constexpr float REMOVE_DELAY = 1.0f;
    static constexpr float BODY_MASS = 20.0f;  // of a wall given its body when it breaks

    int maxHealth = 1;
    int health = 1;
    Engine::Handle<Engine::Rigidbody> body;

    void BeginLevel() override {
        Obstacle::BeginLevel();
        health = maxHealth;
    }
    void GetHit();
    void Explode();
    static void Bind(Engine::ClassBuilder<BreakableObstacle>& b);

protected:
    bool Cuts() const override { return health > 0; }
};

} // namespace Heel
