// tall-order: the game's executable.
#include "engine/app/Application.h"
#include "engine/app/WindowDisplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"
#include "heel/BotPlayer.h"
#include "surf/SurfBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
    Engine::LaunchOptions options;
    std::string error;
    if (!Engine::LaunchOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "tall-order: %s\n", error.c_str());
        std::fprintf(stderr, "usage: tall-order [--headless] [--frames N] [--seed S] [--data-dir D] "
                             "[--content-dir C] [--screenshot FILE] [--bot steer|press] "
                             "[--autoplay [--levels N] [--level NAME] [--shots F1,F2] [--no-steer]]\n");
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = Engine::Application::DefaultContentDir(argv[0]);
    // --autoplay [--levels N] [--level NAME] [--shots F1,F2,...]: the runner levels, then the surf levels,
    // played in order by the bot; in a window at real time (or on the virtual clock), with screenshots of the
    // listed frames named after --screenshot; --no-steer only presses once (to watch a loss).
    if (options.HasFlag("--autoplay")) {
        struct Entry {
            Heel::LevelEntry level;
            bool surf = false;
        };
        std::vector<Entry> levels;
        for (Heel::LevelEntry& e : Heel::ReadLevelList(options.contentDir))
            levels.push_back({std::move(e), false});
        for (Heel::LevelEntry& e : Surf::ReadLevelList(options.contentDir))
            levels.push_back({std::move(e), true});
        if (auto only = options.GetValue("--level"))
            std::erase_if(levels, [&](const Entry& e) { return e.level.name != *only; });
        if (auto n = options.GetValue("--levels"))
            levels.resize(
                std::min(levels.size(), size_t(std::max(0L, std::strtol(n->c_str(), nullptr, 10)))));
        Heel::AutoplayView view;
        view.window = !options.headless;
        view.realTime = !options.virtualClock;
        view.shotPrefix = options.screenshot.empty() ? std::string("autoplay") : options.screenshot;
        if (auto shots = options.GetValue("--shots"))
            for (const char* p = shots->c_str(); *p;) {
                char* end = nullptr;
                long f = std::strtol(p, &end, 10);
                if (end == p) break;
                view.shotFrames.push_back(f);
                p = *end == ',' ? end + 1 : end;
            }
        bool steer = !options.HasFlag("--no-steer");
        for (const Entry& entry : levels) {
            const Heel::LevelEntry& e = entry.level;
            int frames = e.expectedMultiplier == Heel::LevelEntry::ENDLESS ? 60 * 60 : 60 * 120;
            Heel::AutoplayResult r = entry.surf ? Surf::PlayLevel(options.contentDir, e.name, e.scene,
                                                                  options.seed, steer, frames, view)
                                                : Heel::PlayLevel(options.contentDir, e.name, e.scene,
                                                                  options.seed, steer, 60 * 120, view);
            // An endless course is played for a minute and either survived or lost.
            const char* outcome = r.won ? "won" : r.survived ? "survived" : "lost";
            std::printf("level %s: %s multiplier %d cash %d frames %ld\n", e.name.c_str(), outcome,
                        r.multiplier, r.cash, r.frames);
        }
        return 0;
    }
    Engine::Application app(options);
    Engine::Runtime& runtime = app.GetRuntime();
    RegisterGameTypes(runtime.GetRegistry());
    runtime.AddSystem(std::make_unique<Engine::RenderSystem>());
    runtime.AddSystem(std::make_unique<Engine::PhysicsSystem>());
    runtime.AddSystem(std::make_unique<Engine::AudioSystem>(runtime));
    Engine::TweenSystem::Get(); // tweens started inside another system's update must not grow the list
    // --bot steer|press: the bot's finger plays the game's own flow; "press" starts each run and never
    // steers.
    if (options.HasFlag("--bot")) {
        std::optional<std::string> bot = options.GetValue("--bot");
        if (!bot || (*bot != "steer" && *bot != "press")) {
            std::fprintf(stderr, "tall-order: --bot takes steer or press\n");
            return 2;
        }
        runtime.AddSystem(std::make_unique<Heel::BotSystem>(runtime, *bot == "steer"));
        runtime.AddSystem(std::make_unique<Surf::BotSystem>(runtime, *bot == "steer"));
    }
    if (!options.headless) {
        auto display = Engine::WindowDisplay::Create(runtime, false);
        if (!display) {
            Engine::Log::Error(
                "No window could be opened; run with --headless on machines without a display");
            return 1;
        }
        app.SetDisplay(std::move(display));
    }
    return app.Run("Boot");
}
