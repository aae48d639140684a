// tall-order: the game's executable.
#include "engine/app/Application.h"
#include "engine/app/WindowDisplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/File.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "game/CommandLine.h"
#include "game/GameTypes.h"
#include "game/PlayerNotice.h"
#include "heel/BotPlayer.h"
#include "quenmar/GameApplication.h"
#include "quenmar/accounts/TokenSigner.h"
#include "quenmar/sdk/Backend.h"
#include "surf/SurfBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A command line that cannot be run: the reason, the usage, and status 2.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "tall-order: %s\n%s", message.c_str(),
                 Engine::LaunchOptions::Usage("tall-order", GameCommandLine::Flags()).c_str());
    return 2;
}

// --shots F1,F2,...: positive frame numbers separated by commas.
bool ParseShots(const std::string& text, std::vector<long>& frames) {
    for (const char* p = text.c_str();;) {
        char* end = nullptr;
        long f = std::strtol(p, &end, 10);
        if (end == p || f <= 0 || *p == '-' || *p == '+') return false;
        frames.push_back(f);
        if (*end == 0) return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    Engine::LaunchOptions options;
    std::string error;
    if (!Engine::LaunchOptions::Parse(argc, argv, options, error, GameCommandLine::Flags()))
        return UsageError(error);
    if (options.help) {
        std::fputs(Engine::LaunchOptions::Usage("tall-order", GameCommandLine::Flags()).c_str(), stdout);
        return 0;
    }
    if (options.contentDir.empty()) options.contentDir = Engine::Application::DefaultContentDir(argv[0]);
    if (options.version) {
        std::string text;
        if (!GameCommandLine::VersionText(options.contentDir, text, error)) {
            std::fprintf(stderr, "tall-order: no build version: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", text.c_str());
        return 0;
    }
    // --autoplay [--levels N] [--level NAME] [--shots F1,F2,...]: the runner levels, then the surf levels,
    // played in order by the bot; in a window at real time (or on the virtual clock), with screenshots of the
    // listed frames named after --screenshot; --no-steer only presses once (to watch a loss).
    if (options.HasFlag("--autoplay")) {
        Heel::AutoplayView view;
        if (auto shots = options.GetValue("--shots")) {
            if (!ParseShots(*shots, view.shotFrames))
                return UsageError("--shots takes frame numbers separated by commas, not '" + *shots + "'");
            if (options.headless)
                return UsageError("--shots needs a window; it cannot be used with --headless");
        }
        struct Entry {
            Heel::LevelEntry level;
            bool surf = false;
            int number = 0; // its place among its mode's levels, as the HUD names it
        };
        std::vector<Entry> levels;
        for (Heel::LevelEntry& e : Heel::ReadLevelList(options.contentDir))
            levels.push_back({std::move(e), false, int(levels.size()) + 1});
        const int runnerCount = int(levels.size());
        for (Heel::LevelEntry& e : Surf::ReadLevelList(options.contentDir))
            levels.push_back({std::move(e), true, int(levels.size()) - runnerCount + 1});
        if (levels.empty()) {
            std::fprintf(stderr,
                         "tall-order: no levels to play in %s (Heel/levels.json, the surf level list)\n",
                         options.contentDir.c_str());
            return 1;
        }
        if (auto only = options.GetValue("--level")) {
            std::erase_if(levels, [&](const Entry& e) { return e.level.name != *only; });
            if (levels.empty()) return UsageError("there is no level named '" + *only + "'");
        }
        if (auto n = options.GetValue("--levels")) {
            size_t count = size_t(std::min<unsigned long long>(std::stoull(*n), levels.size()));
            if (count == 0) return UsageError("--levels 0 leaves nothing to play");
            levels.resize(count);
        }
        view.window = !options.headless;
        view.realTime = !options.virtualClock;
        view.shotPrefix = options.screenshot.empty() ? std::string("autoplay") : options.screenshot;
        bool steer = !options.HasFlag("--no-steer");
        int status = 0;
        for (const Entry& entry : levels) {
            const Heel::LevelEntry& e = entry.level;
            view.levelNumber = entry.number;
            int frames = e.expectedMultiplier == Heel::LevelEntry::ENDLESS ? 60 * 60 : 60 * 120;
            Heel::AutoplayResult r = entry.surf ? Surf::PlayLevel(options.contentDir, e.name, e.scene,
                                                                  options.seed, steer, frames, view)
                                                : Heel::PlayLevel(options.contentDir, e.name, e.scene,
                                                                  options.seed, steer, 60 * 120, view);
            if (!r.error.empty()) {
                std::printf("level %s: not played: %s\n", e.name.c_str(), r.error.c_str());
                status = 1;
                continue;
            }
            // An endless course is played for a minute and either survived or lost.
            const char* outcome = r.won ? "won" : r.survived ? "survived" : "lost";
            std::printf("level %s: %s multiplier %d cash %d frames %ld\n", e.name.c_str(), outcome,
                        r.multiplier, r.cash, r.frames);
        }
        return status;
    }
    // --backend URL: this run's backend address; --platform: the platform adapter; --offline: no network.
    if (auto backend = options.GetValue("--backend"); backend && !Quenmar::Backend::SetRunAddress(*backend))
        return UsageError("--backend takes an https address, or an http address on this machine, not '" +
                          *backend + "'");
    if (auto platform = options.GetValue("--platform")) Quenmar::QuenmarBoot::SetRunPlatform(*platform);
    if (options.HasFlag("--offline")) Quenmar::GameApplicationImpl::SetRunOffline(true);
    // --accounts-key-file FILE: the key shared with the backend that checks the account tokens.
    if (auto keyFile = options.GetValue("--accounts-key-file")) {
        Engine::Result<std::string> text = Engine::ReadFile(*keyFile);
        std::string key = text ? text.Value().substr(0, text.Value().find_first_of("\r\n")) : "";
        if (key.empty())
            return UsageError("--accounts-key-file needs a readable file whose first line is the key: " +
                              (text ? *keyFile + " has none" : text.Error()));
        Quenmar::TokenSigner::SetRunKey(key);
    }
    Engine::Application app(options);
    Engine::Runtime& runtime = app.GetRuntime();
    RegisterGameTypes(runtime.GetRegistry());
    runtime.AddSystem(std::make_unique<Engine::RenderSystem>());
    runtime.AddSystem(std::make_unique<Engine::PhysicsSystem>());
    runtime.AddSystem(std::make_unique<Engine::AudioSystem>(runtime));
    runtime.AddSystem(std::make_unique<GeneralGame::PlayerNoticeSystem>(runtime));
    Engine::TweenSystem::Get(); // tweens started inside another system's update must not grow the list
    // --bot steer|press: the bot's finger plays the game's own flow; "press" starts each run and never
    // steers.
    if (auto bot = options.GetValue("--bot")) {
        runtime.AddSystem(std::make_unique<Heel::BotSystem>(runtime, *bot == "steer"));
        runtime.AddSystem(std::make_unique<Surf::BotSystem>(runtime, *bot == "steer"));
    }
    if (!options.headless) {
        auto display = Engine::WindowDisplay::Create(runtime, false, options.windowWidth, options.windowHeight);
        if (!display) {
            Engine::Log::Error(
                "No window could be opened; run with --headless on machines without a display");
            return 1;
        }
        app.SetDisplay(std::move(display));
    }
    return app.Run("Boot");
}
