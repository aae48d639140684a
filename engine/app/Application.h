// The process around the runtime: command line, data and content folders, log file, the frame loop in a
// window or headless on a virtual clock, and exit.
#pragma once

#include "engine/core/Runtime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// What the command line and the environment ask for.
struct LaunchOptions {
    bool headless = false;
    std::optional<uint64_t> frames;  // stop after this many frames and exit 0
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;  // PNG of the last frame, window mode
    bool virtualClock = false;  // window mode on the headless clock (repeatable pictures); --virtual-clock
    std::vector<std::string> extra;  // arguments the engine does not know, for the game

    // Parses argv; false with a message for bad or missing values.
    static bool Parse(int argc, char** argv, LaunchOptions& out, std::string& error);
    bool HasFlag(const std::string& flag) const;
    std::optional<std::string> GetValue(const std::string& flag) const;
};

// A window (or nothing, headless) that the loop pumps and presents.
class Display {
public:
    virtual ~Display() = default;
    // Turns window events into pointer input; false once the window was closed.
    virtual bool PumpEvents(Runtime& runtime) = 0;
    virtual void Present() = 0;
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

class Application {
public:
    explicit Application(LaunchOptions options);
    ~Application();

    const LaunchOptions& GetOptions() const { return options; }
    Runtime& GetRuntime() { return *runtime; }
    // Window mode needs a display; without one the run is headless.
    void SetDisplay(std::unique_ptr<Display> d) { display = std::move(d); }

    // Loads the first scene and runs frames until quit, the window closes or --frames is reached.
    int Run(const std::string& firstScene);

    // Asks the running application to stop after the current frame.
    static void RequestQuit(int exitCode = 0);

    // Default folders: data in $TALL_ORDER_DATA_DIR, else $XDG_DATA_HOME/tall-order, else ~/.local/share/tall-order;
    // content in $TALL_CONTENT_DIR, else "content" beside or above the executable, else ./content.
    static std::string DefaultDataDir();
    static std::string DefaultContentDir(const char* argv0);

private:
    LaunchOptions options;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Display> display;
};

} // namespace Engine
