// The process around the runtime: command line, data and content folders, log file, the frame loop in a
// window or headless on a virtual clock, and exit.
#pragma once

#include "engine/app/LaunchOptions.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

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

    // Default folders: data in $TALL_ORDER_DATA_DIR, else $XDG_DATA_HOME/tall-order, else
    // ~/.local/share/tall-order; content in $TALL_CONTENT_DIR, else "content" beside or above the executable,
    // else ./content.
    static std::string DefaultDataDir();
    static std::string DefaultContentDir(const char* argv0);

private:
    LaunchOptions options;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Display> display;
};

} // namespace Engine
