#include "engine/app/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/math/Random.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace Engine {
namespace {
bool quitRequested = false;
int quitCode = 0;

} // namespace

std::string Application::DefaultDataDir() {
    if (const char* d = std::getenv("TALL_ORDER_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tall-order";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tall-order";
    return "tall-order-data";
}

std::string Application::DefaultContentDir(const char* argv0) {
    if (const char* c = std::getenv("TALL_CONTENT_DIR"); c && *c) return c;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "content" / "Scenes", ec)) return (dir / "content").string();
    }
    return "content";
}

Application::Application(LaunchOptions opts) : options(std::move(opts)) {
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) Log::Error("Cannot create the data folder '", options.dataDir, "': ", ec.message());
    Log::SetFile(options.dataDir + "/tall-order.log");
    RuntimeConfig config;
    config.contentDir = options.contentDir;
    config.dataDir = options.dataDir;
    config.headless = options.headless;
    runtime = std::make_unique<Runtime>(config);
    Random::InitState(options.seedGiven
                          ? options.seed
                          : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    quitRequested = false;
    quitCode = 0;
}

Application::~Application() {
    // Everything that holds GPU objects goes while the window's context still exists.
    runtime->UnloadAllScenes();
    runtime->GetResources().ReleaseUnused();
    display.reset();
    runtime.reset();
    Log::SetFile("");
}

void Application::RequestQuit(int exitCode) {
    quitRequested = true;
    quitCode = exitCode;
}

int Application::Run(const std::string& firstScene) {
    Log::Info("Content from '", options.contentDir, "', data in '", options.dataDir, "'");
    if (!runtime->LoadSceneNow(firstScene)) {
        Log::Error("The first scene '", firstScene, "' could not be loaded");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    uint64_t frame = 0;
    bool headless = options.headless || !display;
    bool shotWritten = false;
    while (!quitRequested) {
        if (options.frames && frame >= *options.frames) break;
        float dt;
        if (!headless && !display->PumpEvents(*runtime)) break;
        if (headless || options.virtualClock) {
            // A virtual clock: every frame is exactly 1/60 s of game and real time.
            dt = 1.0f / 60.0f;
        } else {
            int fps = runtime->GetClock().targetFrameRate;
            if (fps > 0) {
                auto frameTime = std::chrono::duration<double>(1.0 / fps);
                auto next = last + std::chrono::duration_cast<Clock::duration>(frameTime);
                std::this_thread::sleep_until(next);
            }
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        runtime->Frame(dt);
        ++frame;
        if (!headless) {
            // The last frame is read back before it is presented: after a swap its contents are undefined.
            bool last = (options.frames && frame >= *options.frames) || quitRequested;
            if (last && !options.screenshot.empty()) {
                shotWritten = display->SaveScreenshot(options.screenshot);
                if (!shotWritten) Log::Error("Screenshot failed: ", options.screenshot);
            }
            display->Present();
        }
    }
    runtime->NotifyQuit();
    // A screenshot that was asked for and is not there is a failed run, whatever the game said.
    if (!options.screenshot.empty() && !shotWritten) {
        if (!options.frames || frame < *options.frames)
            Log::Error("Screenshot not written: the run ended before its last frame");
        return quitCode != 0 ? quitCode : 1;
    }
    return quitCode;
}

} // namespace Engine
