// A headless player for surf levels: presses once and keeps the finger down, drags every frame towards
// the lateral value the level's bot track gives for the distance ridden, and holds still on rails (the
// held finger keeps the balance) and on the podium. It plays only through pointer input. Used by the
// autoplay run, the tests and the benchmark; with `tall-order --bot` it plays the game's own flow.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "heel/BotPlayer.h"

#include <string>

namespace Surf {

class Level;
class BotTrack;

class BotPlayer {
public:
    // Share of the lateral error steered away in one frame, and how far ahead (in seconds) it looks.
    static constexpr float LATERAL_GAIN = 0.35f;
    static constexpr float LOOK_AHEAD_SECONDS = 0.25f;

    // A bot that never steers only presses and holds.
    BotPlayer(Engine::Runtime& runtime, bool steer) : runtime(runtime), steer(steer) {}

    // Queues this frame's pointer events; call before each frame.
    void BeforeFrame();

private:
    Engine::Runtime& runtime;
    bool steer;
    bool pressed = false;
    Engine::Vector2 finger;
    long traceFrame = 0;
    Engine::Handle<Level> level;
    Engine::Handle<BotTrack> track;
};

class BotSystem : public Engine::RuntimeSystem {
public:
    BotSystem(Engine::Runtime& runtime, bool steer) : bot(runtime, steer) {}
    void FrameStart(float /*unscaledDelta*/) override { bot.BeforeFrame(); }

private:
    BotPlayer bot;
};

// Loads a surf level scene and hands it to the game controller (not yet running); null, logged, when the
// scene does not load or holds no surf level.
Level* StartSurfLevel(Engine::Runtime& runtime, ::Game& game, const std::string& scene);

// Plays one surf level scene in a fresh runtime, like Heel::PlayLevel; `gems` reports the coins taken.
Heel::AutoplayResult PlayLevel(const std::string& contentDir, const std::string& levelName,
                               const std::string& scene, uint32_t seed, bool steer, int maxFrames = 60 * 120,
                               const Heel::AutoplayView& view = {});

// The surf levels of "Surf/levels".
inline std::vector<Heel::LevelEntry> ReadLevelList(const std::string& contentDir) {
    return Heel::ReadLevelList(contentDir, "Surf/levels");
}

} // namespace Surf
