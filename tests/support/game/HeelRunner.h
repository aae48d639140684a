// A runner level of the content loaded headless as the game loads it, for the rule tests: the level and
// its character at hand, frames run on the virtual clock, and a pointer to play it with.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class Game;

namespace Heel {
class Character;
class Level;
} // namespace Heel

namespace HeelTest {

class RunnerFixture : public ::testing::Test {
protected:
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    void SetUp() override { Load("Heel01"); }
    void TearDown() override;
    // Loads a runner level scene afresh; the items begin at once but only update once the run is on (Run()).
    void Load(const std::string& scene);
    // The game drives the level's items from now on, as after the start-up.
    void Run();

    void Frames(int n);
    // Frames until at least `seconds` of game time have passed.
    void Seconds(float seconds);

    // A pointer (0 unless given), delivered at the next frame.
    void Press(Engine::Vector2 at, int pointer = 0);
    void Drag(Engine::Vector2 to, int pointer = 0);
    void Release(Engine::Vector2 at, int pointer = 0);
    Engine::Vector2 ScreenCentre() const;
    float ScreenWidth() const;

    std::unique_ptr<Engine::Runtime> runtime;
    Game* game = nullptr;
    Heel::Level* level = nullptr;
    Heel::Character* character = nullptr;
};

} // namespace HeelTest
