/*
 * Plays a surf level without a person and reports how the run went. PlayLevel opens a session, has
 * StartSurfLevel load and start the scene, then alternates BotPlayer::BeforeFrame with one runtime
 * frame until the game leaves RUN, the session stops or the frame limit is reached. The bot acts
 * only through injected touch input: it presses once, then drags a finger so that the surfer
 * follows the track found in the scene. BeforeFrame has to come before the frame that should see
 * its input.
 */
#include "surf/SurfBot.h"

#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"
#include "game/Game.h"
#include "heel/HeelGameData.h"
#include "surf/PlayerController.h"
#include "surf/SurfBotTrack.h"
#include "surf/SurfLevel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Surf {

namespace {
constexpr float FRAME_TIME = 1.0f / 60.0f;
}

// Advances one stage per call: find the level and its track, press, check on the next call that
// the press started the level, then drag on every call after that. When the level handle is empty
// it looks for a level again and starts over with a new press.
void BotPlayer::BeforeFrame() {
    Engine::Input& input = runtime.GetInput();
    if (!level.Get()) {
        level = runtime.FindObjectOfType<Level>();
        if (!level.Get()) return;
        track.Reset();
        pressed = false;
    }
    // The line of this level's own scene: the level before may still be on its way out.
    if (BotTrack* t = track.Get();
        !t || t->GetSceneObject().GetScene() != level->GetSceneObject().GetScene()) {
        track.Reset();
        for (BotTrack* candidate : runtime.FindObjectsOfType<BotTrack>())
            if (candidate->GetSceneObject().GetScene() == level->GetSceneObject().GetScene())
                track = candidate;
    }
    PlayerController* p = level->player.Get();
    if (!p) return;
    if (!pressed) {
        pressed = true;
        finger = runtime.GetScreenSize() * 0.5f;
        input.InjectDown(finger);
        return;
    }
    if (!level->isStart) {
        // The press did not reach the level (a screen was over it): lift and press again.
        input.InjectUp(finger);
        // Clearing the flag makes the next call press again, so the bot keeps trying every other
        // frame until the level starts.
        pressed = false;
        return;
    }
    float xDir = 0;
    // A course made of sections carries a line in each; an authored course has one for the level.
    BotTrack* t = track.Get();
    // The track under the current path's parent wins over the level-wide one, so the choice
    // follows coursePath as it changes.
    if (Engine::PathCurve* path = level->coursePath.Get())
        if (Engine::SceneObject* section = path->GetSceneObject().GetParent())
            if (BotTrack* own = section->GetComponentInChildren<BotTrack>()) t = own;
    // On a rail, after the finish, when dead or with steering off, xDir stays 0 and the finger is
    // held still.
    if (steer && t && !p->onRoute && !p->isFinish && !p->IsDead()) {
        // Aims at the track's position a little further on, scaled by speed, so a faster run
        // starts its sideways moves earlier.
        float ahead = level->distanceTravelled + level->speed * LOOK_AHEAD_SECONDS;
        float error = t->TargetX(ahead) - p->SideValue;
        // Steers in proportion to the sideways error and is capped at full rate, so it eases off
        // as the surfer nears the line.
        xDir = Engine::Mathf::Clamp(error * LATERAL_GAIN, -1.0f, 1.0f);
    }
    if (std::getenv("SURF_FLOW_TRACE") && ++traceFrame % 30 == 0)
        std::fprintf(stderr, "bot d=%.1f side=%.2f x=%.2f cubes=%d state=%d track=%zu\n",
                     level->distanceTravelled, p->SideValue, xDir, p->SkateCount(), int(p->state),
                     t ? t->points.size() : size_t(0));
    // Every frame a drag, so a still finger sends no steering: the last drag's rate would otherwise go on.
    float width = runtime.GetScreenSize().x;
    // The step is a share of the screen width, so the same xDir moves the finger by the same
    // fraction on any screen.
    finger.x += xDir * width / Level::TOUCH_SENSITIVITY;
    input.InjectDrag(finger);
}

// Returns null both when the scene fails to load and when it holds no Level; callers must check
// before using the result. The level's scene is made active before the game initialises it.
Level* StartSurfLevel(Engine::Runtime& runtime, Game& game, const std::string& scene) {
    if (!runtime.LoadSceneNow(scene)) return nullptr;
    Level* level = runtime.FindObjectOfType<Level>();
    if (!level) {
        Engine::Log::Error("Scene '", scene, "' holds no surf level");
        return nullptr;
    }
    runtime.SetActiveScene(level->GetSceneObject().GetScene());
    game.InitLevel(level, false);
    return level;
}

Heel::AutoplayResult PlayLevel(const std::string& contentDir, const std::string& levelName,
                               const std::string& scene, uint32_t seed, bool steer, int maxFrames,
                               const Heel::AutoplayView& view) {
    Heel::AutoplayResult result;
    result.name = levelName;
    Heel::AutoplaySession autoplay(contentDir, seed, view, false);
    if (!autoplay.GetError().empty()) {
        result.error = autoplay.GetError();
        return result;
    }
    Engine::Runtime& runtime = autoplay.GetRuntime();
    Game* game = autoplay.GetGame();
    Level* level = StartSurfLevel(runtime, *game, scene);
    if (!level) {
        result.error = "scene '" + scene + "' could not be loaded as a surf level";
        return result;
    }
    // Must be set before the loop, which takes any state other than RUN as the end of the play.
    game->state = Game::State::RUN;
    BotPlayer bot(runtime, steer);
    // A handle, fetched again after each frame, because the level may be gone once the game moves
    // on; the gem count then keeps its last value.
    Engine::Handle<Level> played = level;
    int startCash = Heel::HeelGameData::GetCashAmount();
    bool trace = std::getenv("SURF_BOT_TRACE") != nullptr;
    for (long frame = 0; frame < maxFrames; ++frame) {
        if (!autoplay.PumpEvents()) break;
        bot.BeforeFrame();
        // Each frame advances a fixed 1/60 second whatever the real time taken, so a maxFrames of
        // 3600 allows one minute of play.
        runtime.Frame(FRAME_TIME);
        result.frames = frame + 1;
        autoplay.EndFrame(levelName, result.frames, result.error);
        Level* l = played.Get();
        if (l) result.gems = l->coinCount;
        if (trace && l && frame % 15 == 0)
            if (PlayerController* p = l->player.Get())
                std::fprintf(
                    stderr,
                    "f%ld d=%.2f path=%.1f side=%.2f y=%.2f state=%d cubes=%d finish=%d route=%d steps=%d\n",
                    frame, l->distanceTravelled, l->coursePath.Get() ? l->coursePath->GetLength() : -1.0f,
                    p->SideValue, p->GetTransform().GetLocalPosition().y, int(p->state), p->SkateCount(),
                    int(p->isFinish), int(p->onRoute), l->podiumTriggerCount);
        if (game->state != Game::State::RUN) break;
    }
    // A run cut off by the frame limit or a closed session is still in RUN and so does not count
    // as won.
    result.won = game->state != Game::State::RUN && game->hasWon;
    if (Level* l = played.Get()) result.survived = !l->hasEnded && !(l->player.Get() && l->player->IsDead());
    result.multiplier = Heel::HeelGameData::GetSuperMultiplier();
    // Reports only the change since the level was started, which excludes cash the profile already
    // had.
    result.cash = Heel::HeelGameData::GetCashAmount() - startCash;
    return result;
}

} // namespace Surf
