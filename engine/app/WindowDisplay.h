// The desktop window as the application's display: mouse and touch become pointer events, frames are drawn
// by the render system and presented, and the last frame can be saved as a PNG.
#pragma once

#include "engine/app/Application.h"
#include "engine/app/CodePageReleaser.h"

#include <cstdint>
#include <memory>

namespace Engine {

class Window;
class RenderSystem;

// The window a destroyed display left open for the rest of the process, if any.
Window* WindowDisplayLingeringWindow();

class WindowDisplay : public Display {
public:
    // Opens the window and attaches a renderer to the runtime's render system; null when that fails. A size
    // of 0 keeps the window's default (portrait) size.
    static std::unique_ptr<WindowDisplay> Create(Runtime& runtime, bool hidden, int width = 0, int height = 0);
    ~WindowDisplay() override;

    bool PumpEvents(Runtime& runtime) override;
    // Presents the frame when it drew anything; the window appears with its first such frame.
    void Present() override;
    bool SaveScreenshot(const std::string& path) override;
    // How many frames reached the window.
    uint64_t PresentedFrames() const { return presented; }

private:
    WindowDisplay() = default;
    std::unique_ptr<Window> window;
    Runtime* runtime = nullptr;
    RenderSystem* renderSystem = nullptr;
    CodePageReleaser codePages;
    bool mouseHeld = false;
    uint64_t presented = 0;
    bool showOnFirstPicture = false; // the window opens hidden and appears with its first real frame
    bool cursorLocked = false;       // as last applied to SDL
};

} // namespace Engine
