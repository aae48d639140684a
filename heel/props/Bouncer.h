// A pad that throws a bouncing runner up again, once; a used pad lets the next bounce end in a fall.
#pragma once

#include "heel/HeelLevel.h"
#include "engine/particles/ParticleEmitter.h"
#include "heel/Character.h"

namespace Heel {

class Character;

class Bouncer : public LevelItem {
public:
    bool isActive = true;
    Character::JumpType jumpType = Character::JumpType::BOUNCE;
    Engine::Handle<Engine::ParticleEmitter> hitFX;
    Engine::Handle<Engine::SceneObject> display;

    bool Bounce(Character& character);
    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActive = true;
    }
    static void Bind(Engine::ClassBuilder<Bouncer>& b);
};

} // namespace Heel
