/*
 * Loads a runner level and drives it by hand, through the run state, frames of fixed length and
 * injected pointer input. Load comes first, since the other steps work on the runtime and game it
 * stores.
 */
#include "support/game/HeelRunner.h"

#include "engine/core/Input.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"

#include <cmath>

namespace HeelTest {

void RunnerFixture::Load(const std::string& scene) {
    runtime.reset(); // one runtime at a time: a table test loads the level afresh for each case
    level = nullptr;
    character = nullptr;
    Heel::RunnerRuntime session(TALL_TEST_CONTENT_DIR, 7);
    // Moved out of the local session so that the runtime lives on after Load returns.
    runtime = std::move(session.runtime);
    game = session.game;
    level = Heel::StartRunnerLevel(*runtime, *game, scene);
    // A failed ASSERT leaves Load but not the test that called it.
    ASSERT_TRUE(level) << scene;
    character = level->character.Get();
    ASSERT_TRUE(character) << scene;
}

void RunnerFixture::TearDown() {
    runtime.reset();
    Heel::HeelGameData::ResetLocalState();
}

void RunnerFixture::Run() {
    game->state = Game::State::RUN;
}

void RunnerFixture::Frames(int n) {
    for (int i = 0; i < n; ++i)
        runtime->Frame(FRAME_TIME);
}

void RunnerFixture::Seconds(float seconds) {
    // Rounds up to whole frames. The small deduction absorbs float error: a quotient of 60.0001
    // gives 60 frames, not 61, while 60.5 still gives 61.
    Frames(int(std::ceil(seconds / FRAME_TIME - 1e-3f)));
}

void RunnerFixture::Press(Engine::Vector2 at, int pointer) {
    runtime->GetInput().InjectDown(at, pointer);
}
void RunnerFixture::Drag(Engine::Vector2 to, int pointer) {
    runtime->GetInput().InjectDrag(to, pointer);
}
void RunnerFixture::Release(Engine::Vector2 at, int pointer) {
    runtime->GetInput().InjectUp(at, pointer);
}

Engine::Vector2 RunnerFixture::ScreenCentre() const {
    return runtime->GetScreenSize() * 0.5f;
}
float RunnerFixture::ScreenWidth() const {
    return runtime->GetScreenSize().x;
}

} // namespace HeelTest
