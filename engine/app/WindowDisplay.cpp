/*
 * Feeds a runtime from an SDL window and shows what the runtime draws. Create opens the window
 * hidden and hands a renderer to the runtime's render system, which the display points to but does
 * not own. PumpEvents then turns window events into input and passes on size, focus, pause and
 * cursor lock; Present swaps the drawn frame in and shows the window at the first picture. The
 * destructor still calls the render system, so a display must be destroyed before its runtime.
 */
#include "engine/app/WindowDisplay.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneRendering.h"

#include <SDL.h>

#include <string>

namespace Engine {
namespace {
// Where the display's window stays reachable after the display is gone, until the process ends.
Window* lingeringWindow = nullptr;
} // namespace

// Null until a display that had a window has been destroyed; the window stays owned here, so
// callers must not delete it.
Window* WindowDisplayLingeringWindow() {
    return lingeringWindow;
}

std::unique_ptr<WindowDisplay> WindowDisplay::Create(Runtime& runtime, bool hidden, int width, int height) {
    WindowSettings settings;
    // The window is created hidden even when the caller wants it visible. That wish is kept in
    // showOnFirstPicture and carried out by Present.
    settings.hidden = true;
    // Both sides must be positive to count: 800 by 0 keeps the default for width and height alike.
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
    // The constructor is private, so make_unique cannot reach it. From here on a failed step
    // returns null and runs the destructor on a half-built display, which is why that checks its
    // pointers.
    auto display = std::unique_ptr<WindowDisplay>(new WindowDisplay());
    display->showOnFirstPicture = !hidden;
    display->window = Window::Create(settings);
    if (!display->window) return nullptr;
    Log::Info("Window: ", display->window->DriverName(), ", ", display->window->ContextDescription());
    std::unique_ptr<Renderer> renderer = Renderer::Create();
    if (!renderer) return nullptr;
    // A render system the runtime already has is reused, so systems are not doubled; otherwise the
    // runtime takes ownership of a new one.
    display->renderSystem = runtime.GetSystem<RenderSystem>();
    if (!display->renderSystem) display->renderSystem = runtime.AddSystem(std::make_unique<RenderSystem>());
    // The callback captures the window itself, not the display, and asks for the size at each
    // call, so a resize reaches the renderer without attaching it again.
    Window* w = display->window.get();
    display->renderSystem->AttachRenderer(std::move(renderer), [w] {
        return FrameTarget{0, w->Width(), w->Height()};
    });
    runtime.SetScreenSize({float(w->Width()), float(w->Height())});
    display->runtime = &runtime;
    display->codePages.AfterStartUp();
    return display;
}

WindowDisplay::~WindowDisplay() {
    // GPU resources are released first, while the window still exists. The pointer is null when
    // Create failed before finding a render system.
    if (renderSystem) renderSystem->ReleaseGpu();
    codePages.AtClose();
    // The display lives as long as the process: its window and GL context are left for the process's end,
    // since unloading the driver earlier only turns the driver's own allocations into leak reports.
    if (window) {
        SDL_HideWindow(window->NativeHandle());
        // At most one window lingers: the one kept from an earlier display is deleted before this
        // one takes its place. Deleting null the first time does nothing.
        delete lingeringWindow; // a second display in one process: the first window can go now
        lingeringWindow = window.release();
    }
}

bool WindowDisplay::PumpEvents(Runtime& runtime) {
    Input& input = runtime.GetInput();
    // Needed to flip y, since SDL counts down from the top: in a window 600 high, y 0 becomes 600
    // and y 599 becomes 1.
    int height = window->Height();
    // Pointer positions are in pixels with the origin at the bottom left.
    auto toPixels = [&](int x, int y) { return Vector2{float(x), float(height - y)}; };
    bool open = window->PumpEvents([&](const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Scancodes name physical keys, so W, A, S and D keep their places on other keyboard
            // layouts. The text keys below use keycodes, which follow the layout.
            static const std::pair<SDL_Scancode, Key> keys[] = {{SDL_SCANCODE_W, Key::W},
                                                                {SDL_SCANCODE_A, Key::A},
                                                                {SDL_SCANCODE_S, Key::S},
                                                                {SDL_SCANCODE_D, Key::D},
                                                                {SDL_SCANCODE_Q, Key::Q},
                                                                {SDL_SCANCODE_E, Key::E},
                                                                {SDL_SCANCODE_LSHIFT, Key::LEFT_SHIFT},
                                                                {SDL_SCANCODE_ESCAPE, Key::ESCAPE}};
            for (auto [code, key] : keys)
                if (e.key.keysym.scancode == code) input.SetKey(key, e.type == SDL_KEYDOWN);
            // Editing keys for typed text (repeats included, as a held backspace should repeat).
            static const std::pair<SDL_Keycode, TextKey> textKeys[] = {
                {SDLK_RETURN, TextKey::RETURN},
                {SDLK_KP_ENTER, TextKey::RETURN},
                {SDLK_BACKSPACE, TextKey::BACKSPACE},
                {SDLK_TAB, TextKey::TAB},
                {SDLK_UP, TextKey::UP},
                {SDLK_DOWN, TextKey::DOWN},
                {SDLK_LEFT, TextKey::LEFT},
                {SDLK_RIGHT, TextKey::RIGHT},
                {SDLK_DELETE, TextKey::DELETE},
                {SDLK_BACKQUOTE, TextKey::TOGGLE_CONSOLE}};
            // Repeats pass for editing keys but not for the console key, since holding it would
            // otherwise toggle the console over and over.
            if (e.type == SDL_KEYDOWN)
                for (auto [sym, key] : textKeys)
                    if (e.key.keysym.sym == sym && (!e.key.repeat || key != TextKey::TOGGLE_CONSOLE))
                        input.InjectTextKey(key);
            // Escape is the desktop's back button.
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                input.InjectBack();
            break;
        }
        case SDL_TEXTINPUT:
            // The console key types its character too; it only toggles.
            if (std::string(e.text.text) != "`") input.InjectText(e.text.text);
            break;
        case SDL_MOUSEWHEEL:
            input.AddScroll(float(e.wheel.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also sends made-up mouse events for touches, marked SDL_TOUCH_MOUSEID. They are
            // skipped because the finger cases below report the same touch, which would otherwise
            // press two pointers.
            if (e.button.button == SDL_BUTTON_RIGHT && e.button.which != SDL_TOUCH_MOUSEID)
                input.SetSecondaryButton(true);
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseHeld = true;
                input.InjectDown(toPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Relative motion is reported with or without a button held, and its y is negated to
            // point up like the positions. Drags below need a left press first.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.AddMouseMotion({float(e.motion.xrel), float(-e.motion.yrel)});
            if (mouseHeld && e.motion.which != SDL_TOUCH_MOUSEID)
                input.InjectDrag(toPixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_RIGHT && e.button.which != SDL_TOUCH_MOUSEID)
                input.SetSecondaryButton(false);
            // A release counts only after a press seen here, so one that began outside the window
            // sends no stray InjectUp.
            if (e.button.button == SDL_BUTTON_LEFT && mouseHeld) {
                mouseHeld = false;
                input.InjectUp(toPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from the top left: (0.25,
            // 0.25) in 800 by 600 becomes (200, 450).
            Vector2 p{e.tfinger.x * window->Width(), (1.0f - e.tfinger.y) * height};
            // Finger id 35 gives 35 % 16 + 1 = 4, so the ids of fingers start above the mouse's 0.
            int id = int(e.tfinger.fingerId % 16) + 1; // the mouse is pointer 0
            if (e.type == SDL_FINGERDOWN)
                input.InjectDown(p, id);
            else if (e.type == SDL_FINGERMOTION)
                input.InjectDrag(p, id);
            else
                input.InjectUp(p, id);
            break;
        }
        case SDL_WINDOWEVENT:
            // Focus and pause are separate states: losing focus alone does not pause the
            // application, minimizing does.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                runtime.SetApplicationFocused(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                runtime.SetApplicationFocused(false);
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                runtime.SetApplicationPaused(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                runtime.SetApplicationPaused(false);
            break;
        default:
            break;
        }
    });
    // Set after the events are handled, so a resize among them counts for the coming frame.
    runtime.SetScreenSize({float(window->Width()), float(window->Height())});
    // SDL is called only when the wanted state differs from the one last applied, not on each
    // frame.
    if (input.IsCursorLocked() != cursorLocked) {
        cursorLocked = input.IsCursorLocked();
        SDL_SetRelativeMouseMode(cursorLocked ? SDL_TRUE : SDL_FALSE);
    }
    return open;
}

void WindowDisplay::Present() {
    // Runs before the early return below, so frames without a picture reach it too.
    if (runtime) codePages.AfterFrame(runtime->GetClock());
    // Frames before the first camera or screen exists are a bare clear: the player's first picture is the
    // first one with something in it (the splash), not an empty window.
    if (renderSystem && !renderSystem->FrameHasPicture()) return;
    // Done once at most. A display created hidden never enters here but still swaps and counts its
    // frames.
    if (showOnFirstPicture) {
        SDL_ShowWindow(window->NativeHandle());
        showOnFirstPicture = false;
    }
    window->SwapBuffers();
    ++presented;
}

// Reads the same target 0 at the window's current size that Create's callback gives the renderer.
// Fails when there is no render system or no renderer attached.
bool WindowDisplay::SaveScreenshot(const std::string& path) {
    Renderer* r = renderSystem ? renderSystem->GetRenderer() : nullptr;
    if (!r) return false;
    return r->SaveScreenshot(FrameTarget{0, window->Width(), window->Height()}, path);
}

} // namespace Engine
