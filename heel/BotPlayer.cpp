/*
 * Plays runner levels through injected pointer events and runs whole levels for automated play.
 * PlayLevel builds a RunnerRuntime, loads the scene with StartRunnerLevel, sets the game running,
 * then alternates BotPlayer::BeforeFrame with one fixed-length frame until the game leaves its
 * running state or the frames run out. BeforeFrame sends at most one event a frame: a press, a
 * lift, a queued gesture step or a steering drag. BotSystem drives the same bot inside a normal
 * game, after the screens have had their turn. The events must be queued before the frame that is
 * to read them.
 */
#include "heel/BotPlayer.h"

#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "heel/BotTrack.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "localization/Localization.h"
#include "ui/HUDView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Heel {

namespace {
constexpr float FRAME_TIME = 1.0f / 60.0f;
}

// Queues the events of one gesture, which BeforeFrame then plays one per frame. The caller has
// already lifted the finger, so a gesture opens with a press, and the closing press puts the
// finger back at its old place for steering. On a screen 1000 wide a swipe covers 400, and down
// means a smaller y. A double tap takes five frames: down, up, down, up, down.
void BotPlayer::Gesture(int action, Engine::Vector2 from, float screenWidth) {
    Engine::Vector2 swipe{0, screenWidth * SWIPE_SHARE};
    switch (BotAction(action)) {
    case BotAction::SWIPE_DOWN:
        script.push_back({0, from});
        script.push_back({2, from - swipe});
        break;
    case BotAction::SWIPE_UP:
        script.push_back({0, from});
        script.push_back({2, from + swipe});
        break;
    case BotAction::TAP:
        script.push_back({0, from});
        script.push_back({2, from});
        break;
    case BotAction::DOUBLE_TAP:
        script.push_back({0, from});
        script.push_back({2, from});
        script.push_back({0, from});
        script.push_back({2, from});
        break;
    }
    script.push_back({0, from}); // press again and steer on
}

void BotPlayer::BeforeFrame() {
    Engine::Input& input = runtime.GetInput();
    // The handle gives null once its level is destroyed, which is how a restart or the next level
    // is noticed.
    if (!level.Get()) {
        level = runtime.FindObjectOfType<Level>();
        if (!level.Get()) return;
        // A new level: press again and follow its own track from the start.
        track = runtime.FindObjectOfType<BotTrack>();
        pressed = false;
        nextAction = 0;
        lastRoll = 0;
        script.clear();
    }
    Character* c = level->character.Get();
    if (!c) return;
    float width = runtime.GetScreenSize().x;
    if (!pressed) {
        pressed = true;
        finger = runtime.GetScreenSize() * 0.5f;
        input.InjectDown(finger);
        // The press has this frame to itself; whether it started the level is checked on the next
        // call.
        return;
    }
    if (!level->hasStarted) {
        // The press did not reach the level (a screen was over it, or it was not running yet): lift the
        // finger and press again, as a player would.
        input.InjectUp(finger);
        pressed = false;
        return;
    }
    if (!script.empty()) {
        Scheduled s = script.front();
        script.pop_front();
        finger = s.position;
        if (s.phase == 0)
            input.InjectDown(finger);
        else if (s.phase == 1)
            input.InjectDrag(finger);
        else
            input.InjectUp(finger);
        return;
    }
    if (!steer) return;
    float z = c->GetTransform().GetPosition().z;
    if (BotTrack* track = this->track.Get()) {
        // An action fires once the runner has reached its z, and only the next in the list is
        // looked at, so the list has to be in ascending z; an early entry with a large z would
        // hold back those behind it.
        if (nextAction < track->actions.size() && z >= track->actions[nextAction].z) {
            input.InjectUp(finger);
            Gesture(int(track->actions[nextAction].action), finger, width);
            ++nextAction;
            return;
        }
        float xDir = 0;
        if (c->state == Character::State::BEAM_WALK || c->state == Character::State::SKATE) {
            // Steers on the roll plus its speed, to damp the swing. A roll going from 4.9 to 5
            // degrees in one frame moves at 6 degrees per second: 5 * 0.08 + 6 * 0.04 = 0.64.
            float rate = (c->beamRoll - lastRoll) / FRAME_TIME;
            xDir = Engine::Mathf::Clamp(c->beamRoll * ROLL_GAIN + rate * ROLL_RATE_GAIN, -1.0f, 1.0f);
        } else {
            // Aims at where the track will be 0.15 seconds on, so a bend is met early. An error of
            // 0.2 gives 0.5, and from 0.4 up the steering is at its limit.
            float ahead = z + c->moveSpeed * LOOK_AHEAD_SECONDS;
            float error = track->TargetX(ahead) - c->position.x;
            xDir = Engine::Mathf::Clamp(error * LATERAL_GAIN, -1.0f, 1.0f);
        }
        // Kept up to date off the beams too, so the rate does not start from a long outdated roll.
        lastRoll = c->beamRoll;
        finger.x += xDir * width / Level::TOUCH_SENSITIVITY;
    }
    // Without a track the finger is still held, dragged to where it already is.
    input.InjectDrag(finger);
}

void BotSystem::FrameStart(float /*unscaledDelta*/) {
    if (screens.BeforeFrame()) return;
    ::Game* game = ::Game::Instance();
    if (game && !game->IsRunning()) return;
    bot.BeforeFrame();
}

RunnerRuntime::RunnerRuntime(const std::string& contentDir, uint32_t seed, bool headless, bool screens) {
    Engine::RuntimeConfig config;
    config.contentDir = contentDir;
    config.headless = headless;
    runtime = std::make_unique<Engine::Runtime>(config);
    RegisterGameTypes(runtime->GetRegistry());
    runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
    runtime->AddSystem(std::make_unique<Engine::PhysicsSystem>());
    Engine::TweenSystem::Get();
    Engine::Random::InitState(seed);
    HeelGameData::ResetLocalState();
    if (!screens) {
        runtime->CreateScene("Game");
        game = runtime->CreateObject("Game")->AddComponent<Game>();
        return;
    }
    runtime->LoadSceneNow("Game");
    game = runtime->FindObjectOfType<Game>();
    if (!game) {
        Engine::Log::Error("The \"Game\" scene holds no game controller; the level runs without screens");
        runtime->CreateScene("Game");
        game = runtime->CreateObject("Game")->AddComponent<Game>();
        return;
    }
    Localization::Initialize();
    game->ShowHUD();
    constexpr int HUD_FRAMES = 600; // far more than its show animation takes
    // Stops at the first frame that has the HUD; the cap is 600 frames, or 10 seconds of game
    // time.
    for (int i = 0; i < HUD_FRAMES && !game->hud.Get(); ++i)
        runtime->Frame(FRAME_TIME);
    if (!game->hud.Get()) Engine::Log::Error("The HUD did not come up; the level runs without it");
    // The level plays the same as without screens, whatever the screens drew from the random numbers and
    // however far their frames moved the fixed steps' phase.
    Engine::Random::InitState(seed);
    runtime->GetClock().fixedAccumulator = 0;
}

Level* StartRunnerLevel(Engine::Runtime& runtime, Game& game, const std::string& scene) {
    Engine::Scene* loaded = runtime.LoadSceneNow(scene);
    if (!loaded) return nullptr;
    // A scene object can come back although parts of it failed to load; such a level is refused.
    if (loaded->GetLoadErrorCount() > 0) {
        Engine::Log::Error("Scene '", scene, "' has ", loaded->GetLoadErrorCount(),
                           " error(s); its level is not played");
        return nullptr;
    }
    Level* level = runtime.FindObjectOfType<Level>();
    if (!level) {
        Engine::Log::Error("Scene '", scene, "' holds no runner level");
        return nullptr;
    }
    runtime.SetActiveScene(level->GetSceneObject().GetScene());
    game.InitLevel(level, false);
    return level;
}

AutoplayResult PlayLevel(const std::string& contentDir, const std::string& levelName,
                         const std::string& scene, uint32_t seed, bool steer, int maxFrames,
                         const AutoplayView& view) {
    AutoplayResult result;
    result.name = levelName;
    RunnerRuntime session(contentDir, seed, !view.window, view.window);
    Engine::Runtime& runtime = *session.runtime;
    Game* game = session.game;
    // Declared after the session and before the releaser below, so on return the releaser runs
    // first, then the window closes, then the runtime goes.
    std::unique_ptr<Engine::WindowDisplay> display;
    if (view.window) {
        display = Engine::WindowDisplay::Create(runtime, false);
        if (!display) {
            result.error = "no window could be opened; run with --headless";
            Engine::Log::Error("Autoplay: ", result.error);
            return result;
        }
    }
    // Everything holding GPU objects goes while the window's context still exists.
    struct ReleaseBeforeWindow {
        Engine::Runtime& runtime;
        bool window;
        ~ReleaseBeforeWindow() {
            if (!window) return;
            runtime.UnloadAllScenes();
            runtime.GetResources().ReleaseUnused();
        }
    } releaseBeforeWindow{runtime, view.window};
    Level* level = StartRunnerLevel(runtime, *game, scene);
    if (!level) {
        result.error = "scene '" + scene + "' could not be loaded as a runner level";
        return result;
    }
    // Without the application core the HUD cannot know the level's number; the level list does.
    if (HUDView* hud = game->hud.Get(); hud && view.levelNumber > 0)
        if (Engine::Text* text = hud->levelText.Get())
            text->SetText("LEVEL " + std::to_string(view.levelNumber));
    // InitLevel leaves the level waiting; the loop below ends as soon as the state is no longer
    // RUN, so it is set first.
    game->state = Game::State::RUN;
    BotPlayer bot(runtime, steer);
    Engine::Handle<Level> played = level;
    int startCash = HeelGameData::GetCashAmount();
    bool trace = std::getenv("HEEL_BOT_TRACE") != nullptr;
    auto next = std::chrono::steady_clock::now();
    for (long frame = 0; frame < maxFrames; ++frame) {
        if (display && !display->PumpEvents(runtime)) break;
        bot.BeforeFrame();
        runtime.Frame(FRAME_TIME);
        // Counted from 1, so shot frame 1 is the first frame played.
        result.frames = frame + 1;
        if (display) {
            // Read back before presenting: after a swap the back buffer's contents are undefined.
            const std::vector<long>& shots = view.shotFrames;
            if (std::find(shots.begin(), shots.end(), result.frames) != shots.end()) {
                std::string path =
                    view.shotPrefix + "-" + levelName + "-" + std::to_string(result.frames) + ".png";
                if (!display->SaveScreenshot(path)) {
                    Engine::Log::Error("Screenshot failed: ", path);
                    result.error = "screenshot " + path + " could not be written";
                }
            }
            display->Present();
            if (view.realTime) {
                // Deadlines follow from the previous deadline, not from the present time, so a
                // slow frame is made up for: after one of 25 ms the next has only about 8 ms left
                // until its deadline.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        // After the level is destroyed the last count read stays in the result.
        if (Level* l = played.Get()) result.gems = l->gemCount;
        if (trace && frame % 15 == 0)
            if (Character* c = level->character.Get())
                std::fprintf(stderr, "f%ld z=%.2f x=%.2f y=%.2f state=%d heel=%.2f gems=%d\n", frame,
                             c->GetTransform().GetPosition().z, c->GetTransform().GetPosition().x,
                             c->GetTransform().GetPosition().y, int(c->state), c->heelHeight,
                             level->gemCount);
        if (game->state != Game::State::RUN) break;
    }
    // Running out of frames leaves the state at RUN and so is not a win.
    result.won = game->state != Game::State::RUN && game->hasWon;
    result.multiplier = HeelGameData::GetSuperMultiplier();
    result.cash = HeelGameData::GetCashAmount() - startCash;
    return result;
}

std::vector<LevelEntry> ReadLevelList(const std::string& contentDir, const std::string& list) {
    std::vector<LevelEntry> out;
    // Left empty: only a JSON file is read here, no components are created.
    Engine::TypeRegistry registry;
    Engine::Resources resources(contentDir, registry);
    Engine::Json doc;
    std::string error;
    if (!resources.ReadJson(list, ".json", doc, error)) {
        Engine::Log::Error("Autoplay: ", error);
        return out;
    }
    if (!doc.contains("levels") || !doc["levels"].is_array()) {
        Engine::Log::Error("Autoplay: ", list, ".json has no \"levels\" list");
        return out;
    }
    for (const auto& e : doc["levels"]) {
        if (!e.is_object() || !e.value("name", Engine::Json()).is_string()) continue;
        LevelEntry entry;
        entry.name = e.value("name", "");
        // An entry with only a name, such as "A", loads scene "A" and keeps multiplier 0 and gems
        // -1.
        entry.scene = e.value("scene", entry.name);
        entry.expectedMultiplier = e.value("expectedMultiplier", 0);
        entry.expectedGems = e.value("expectedGems", -1);
        out.push_back(entry);
    }
    return out;
}

} // namespace Heel
