// A bar the runner swings from by her left hand: she is held at the bar for a moment and thrown on.
#pragma once

#include "heel/HeelLevel.h"
#include "heel/Character.h"

namespace Heel {

class Character;

class HorizontalPole : public LevelItem {
public:
    bool isActive = true;
    Character::JumpType jumpType = Character::JumpType::NORMAL;
    float swingTimer = 0, swingTime = 0.2f;
    bool isSwing = false;
    Engine::Handle<Character> activeCharacter;

    // Only for a runner hanging on bars, once per bar; true when she swung.
    bool Swing(Character& character);
    void BeginLevel() override;
    void LateUpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<HorizontalPole>& b);
};

} // namespace Heel
