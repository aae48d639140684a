// A headless player for runner levels: presses once, then drags every frame towards the level's bot
// track (and against the roll on beams and rails), and makes the track's gestures. It plays only through
// pointer input, as a person would. Used by the autoplay run, the tests and the benchmark. When the level
// it plays goes away (a restart, the next level) it starts over with the next level it finds.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "ui/ScreenTapper.h"

class Game;

namespace Heel {

class Level;

class BotPlayer {
public:
    // Steering gains: lateral error to steering, and roll (degrees, degrees per second) to steering.
    static constexpr float LATERAL_GAIN = 2.5f;
    static constexpr float LOOK_AHEAD_SECONDS = 0.15f;
    static constexpr float ROLL_GAIN = 0.08f;
    static constexpr float ROLL_RATE_GAIN = 0.04f;
    static constexpr float SWIPE_SHARE = 0.4f; // of the screen width

    // A bot that never steers only presses once.
    BotPlayer(Engine::Runtime& runtime, bool steer) : runtime(runtime), steer(steer) {}

    // Queues this frame's pointer events; call before each frame.
    void BeforeFrame();

private:
    struct Scheduled {
        int phase; // 0 down, 1 drag, 2 up
        Engine::Vector2 position;
    };
    void Gesture(int action, Engine::Vector2 from, float screenWidth);

    Engine::Runtime& runtime;
    bool steer;
    bool pressed = false;
    size_t nextAction = 0;
    Engine::Vector2 finger;
    float lastRoll = 0;
    std::deque<Scheduled> script;
    Engine::Handle<Level> level; // searched for while none is live
    Engine::Handle<class BotTrack> track;
};

// The bot as part of the frame: it plays whatever runner level the game has loaded and taps through the
// screens around it (result, rewards, try again) by their own buttons (the game's own flow, with
// `tall-order --bot`).
class BotSystem : public Engine::RuntimeSystem {
public:
    BotSystem(Engine::Runtime& runtime, bool steer) : bot(runtime, steer), screens(runtime) {}
    // Before input is dispatched, so the bot's events reach this frame. The screens come first; the level
    // gets the finger only while it runs.
    void FrameStart(float /*unscaledDelta*/) override;

    ScreenTapper& GetScreens() { return screens; }

private:
    BotPlayer bot;
    ScreenTapper screens;
};

// A runtime set up the way runner levels are played outside the game's boot (autoplay, tests, benchmarks):
// the game's types, the render, physics and tween systems, the seed, fresh local game data, and the
// "Game" scene holding the game controller. With `screens` that scene is the game's own, with its view
// stack, and the in-level HUD is up before the level starts: the frame a player sees (window autoplay,
// frame benchmarks).
struct RunnerRuntime {
    std::unique_ptr<Engine::Runtime> runtime;
    ::Game* game = nullptr;

    RunnerRuntime(const std::string& contentDir, uint32_t seed, bool headless = true, bool screens = false);
};

// Loads a runner level scene, makes it the active scene and hands it to the game controller (not yet
// running); null, with a logged error, when the scene does not load or holds no runner level.
Level* StartRunnerLevel(Engine::Runtime& runtime, ::Game& game, const std::string& scene);

// The result of one level played by the bot.
struct AutoplayResult {
    std::string name;
    bool won = false;
    bool survived = false; // still playing when the run's frames ran out (an endless course)
    int multiplier = 0;
    int cash = 0;
    int gems = 0;
    long frames = 0;
    std::string error; // why the level could not be played or shown; "" when it was
};

// How an autoplay run is shown: headless by default; in a window it can keep real time (to watch it) and
// save the frames listed in `shotFrames` as "<shotPrefix>-<level>-<frame>.png".
struct AutoplayView {
    bool window = false;
    bool realTime = false;
    std::vector<long> shotFrames;
    std::string shotPrefix;
    int levelNumber = 0; // what the HUD names the level (its place in the level list), when known
};

// Plays one runner level scene in a fresh runtime over `contentDir`, with the given seed, at a fixed step.
AutoplayResult PlayLevel(const std::string& contentDir, const std::string& levelName,
                         const std::string& scene, uint32_t seed, bool steer, int maxFrames = 60 * 120,
                         const AutoplayView& view = {});

// The levels of a level list ("Heel/levels", the runner's, by default): name and scene, in order. An
// expected multiplier of ENDLESS marks a course without an end, played for a while and survived.
struct LevelEntry {
    static constexpr int ENDLESS = -1;
    std::string name, scene;
    int expectedMultiplier = 0, expectedGems = -1;
};
std::vector<LevelEntry> ReadLevelList(const std::string& contentDir, const std::string& list = "Heel/levels");

} // namespace Heel
