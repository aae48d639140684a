// The desktop window as the application's display: mouse and touch become pointer events, frames are drawn
// by the render system and presented, and the last frame can be saved as a PNG.
#pragma once

#include "engine/app/Application.h"

#include <memory>

namespace Engine {

class Window;
class RenderSystem;

// The window a destroyed display left open for the rest of the process, if any.
Window* WindowDisplayLingeringWindow();

class WindowDisplay : public Display {
public:
    // Opens the window and attaches a renderer to the runtime's render system; null when that fails.
    static std::unique_ptr<WindowDisplay> Create(Runtime& runtime, bool hidden);
    ~WindowDisplay() override;

    bool PumpEvents(Runtime& runtime) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path) override;

private:
    WindowDisplay() = default;
    std::unique_ptr<Window> window;
    RenderSystem* renderSystem = nullptr;
    bool mouseHeld = false;
    bool cursorLocked = false; // as last applied to SDL
};

} // namespace Engine
