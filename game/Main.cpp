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
#include "quenmar/GameApplication.h"
#include "quenmar/sdk/Backend.h"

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
                             "[--backend URL] [--platform android|ios|editor] [--offline] "
                             "[--autoplay [--levels N] [--level NAME] [--shots F1,F2] [--no-steer]]\n");
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = Engine::Application::DefaultContentDir(argv[0]);
    // --autoplay [--levels N] [--level NAME] [--shots F1,F2,...]: the runner levels of the level list, played
    // in order by the bot; in a window at real time (or on the virtual clock), with screenshots of the listed
    // frames named after --screenshot; --no-steer only presses once (to watch a loss).
    if (options.HasFlag("--autoplay")) {
        std::vector<Heel::LevelEntry> levels = Heel::ReadLevelList(options.contentDir);
        if (auto only = options.GetValue("--level"))
            std::erase_if(levels, [&](const Heel::LevelEntry& e) { return e.name != *only; });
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
        for (const Heel::LevelEntry& e : levels) {
            Heel::AutoplayResult r =
                Heel::PlayLevel(options.contentDir, e.name, e.scene, options.seed, steer, 60 * 120, view);
            std::printf("level %s: %s multiplier %d cash %d frames %ld\n", e.name.c_str(), r.won ? "won" : "lost",
                        r.multiplier, r.cash, r.frames);
        }
        return 0;
    }
    // --backend URL: this run's backend address (https, or http on this machine); --platform
    // android|ios|editor: the platform adapter; --offline: no network at all.
    if (auto backend = options.GetValue("--backend"); backend && !Quenmar::Backend::SetRunAddress(*backend)) {
        std::fprintf(stderr, "tall-order: --backend takes an https address, or an http address on this machine\n");
        return 2;
    }
    if (options.HasFlag("--backend") && !options.GetValue("--backend")) {
        std::fprintf(stderr, "tall-order: --backend takes an address\n");
        return 2;
    }
    if (options.HasFlag("--platform")) {
        std::optional<std::string> platform = options.GetValue("--platform");
        if (!platform || platform->empty() || !Quenmar::QuenmarBoot::SetRunPlatform(*platform)) {
            std::fprintf(stderr, "tall-order: --platform takes android, ios or editor\n");
            return 2;
        }
    }
    if (options.HasFlag("--offline")) Quenmar::GameApplicationImpl::SetRunOffline(true);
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
