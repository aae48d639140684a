// The desktop window with its OpenGL 3.3 core context. The application owns one; the renderer draws into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace Engine {

struct WindowSettings {
    std::string title = "Tall Order";
    int width = 720; // portrait phone proportions by default
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    // Never shown: for tests, screenshots and headless runs (SDL's offscreen driver or an unmapped window).
    bool hidden = false;
};

class Window {
public:
    // Opens the window and makes its context current; null (and logs why) when either cannot be had.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every pending SDL event to `handler`; resizes are also tracked here. False once quit was asked.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& handler = {});
    // Presents the back buffer. At most one earlier frame is still being drawn when it returns: drivers
    // that present nowhere (SDL's offscreen driver) never wait on their own, and their queued frames pile up.
    void SwapBuffers();

    // Size in pixels of the drawable area (may differ from the window size on high-density screens).
    int Width() const { return width; }
    int Height() const { return height; }
    bool QuitRequested() const { return quitRequested; }
    // Name of the SDL video driver in use ("x11", "offscreen", ...).
    std::string DriverName() const;
    // "OpenGL version | renderer" of the context, for logs.
    std::string ContextDescription() const;
    SDL_Window* NativeHandle() const { return window; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;       // SDL_GLContext
    void* frameInFlight = nullptr; // GLsync fenced after the last swap
    int width = 0, height = 0;
    bool quitRequested = false;
};

} // namespace Engine
