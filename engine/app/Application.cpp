#include "engine/app/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/data/SaveFile.h"
#include "engine/math/Random.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace Engine {
namespace {
// Seconds since the process was started, as a player counts from launch: the kernel's start time of the
// process (loading the libraries comes before main), else the time static objects were made.
const std::chrono::steady_clock::time_point staticInitTime = std::chrono::steady_clock::now();

double SecondsSinceLaunch() {
    double sinceStaticInit =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - staticInitTime).count();
#if defined(__linux__)
    // Field 22 of /proc/self/stat is the start in clock ticks after boot; the command name (field 2) may
    // hold spaces, so fields are counted from its closing parenthesis.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    timespec boot{};
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (close != std::string::npos && ticksPerSecond > 0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        std::istringstream fields(text.substr(close + 1));
        std::string field;
        for (int i = 3; i <= 22 && fields >> field; ++i) {
            if (i < 22) continue;
            double started = std::strtod(field.c_str(), nullptr) / double(ticksPerSecond);
            double since = double(boot.tv_sec) + double(boot.tv_nsec) * 1e-9 - started;
            // Ticks are coarse; never less than what the program itself has seen, never absurd.
            if (since >= sinceStaticInit && since < sinceStaticInit + 10.0) return since;
        }
    }
#endif
    return sinceStaticInit;
}

bool quitRequested = false;
int quitCode = 0;
int failureCode = 0;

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
    std::string folderProblem;
    if (ec)
        folderProblem = "the data folder '" + options.dataDir + "' cannot be created: " + ec.message();
    else if (Status writable = CheckFolderWritable(options.dataDir); !writable)
        folderProblem = writable.Error();
    Log::SetFile(options.dataDir + "/tall-order.log");
    if (!folderProblem.empty()) Log::Error("Nothing will be saved: ", folderProblem);
    // A write killed before its rename leaves its temporary file; nothing else would ever remove it.
    if (int stale = RemoveStaleTemporaryFiles(options.dataDir); stale > 0)
        Log::Info("Removed ", stale, " temporary file(s) left by an interrupted write");
    RuntimeConfig config;
    config.contentDir = options.contentDir;
    config.dataDir = options.dataDir;
    config.headless = options.headless;
    runtime = std::make_unique<Runtime>(config);
    if (!folderProblem.empty())
        runtime->GetNotices().Post(PlayerNotice::Make("NOTICE_DATA_FOLDER",
                                                      "Your progress cannot be saved: {0}.",
                                                      {NoticeArgument::Literal(folderProblem)}));
    Random::InitState(options.seedGiven
                          ? options.seed
                          : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    quitRequested = false;
    quitCode = 0;
    failureCode = 0;
}

Application::~Application() {
    // Everything that holds GPU objects goes while the window's context still exists.
    runtime->UnloadAllScenes();
    runtime->GetResources().ReleaseUnused();
    display.reset();
    runtime.reset();
    Log::SetFile("");
}

void Application::ReportFailure(int exitCode) {
    if (failureCode == 0) failureCode = exitCode;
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
    // Opening the window and loading the first scene took real time already (virtual clocks start at 0).
    if (!headless && !options.virtualClock) runtime->GetClock().realtimeSinceStartup = SecondsSinceLaunch();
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
    return quitCode != 0 ? quitCode : failureCode;
}

} // namespace Engine
