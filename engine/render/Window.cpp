// SDL window and context creation, event pumping.
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

#include <SDL2/SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

namespace {

// SDL's video subsystem is shared by every window of the process; it is kept up while any window lives.
int videoUsers = 0;

bool AcquireVideo() {
    if (videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("SDL video could not start: ", SDL_GetError());
        return false;
    }
    ++videoUsers;
    return true;
}

void ReleaseVideo() {
    if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Mesa's software rasteriser allocates and frees large vertex and bin buffers on every draw; by default glibc
// hands those back to the kernel each time and pays page faults to get them again (about a third of a frame
// with a few hundred objects). Keeping them in the heap costs some resident memory and nothing else.
void KeepLargeBuffersInTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

void RequestCoreContext() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    if (!AcquireVideo()) return nullptr;
    KeepLargeBuffersInTheHeap();
    std::unique_ptr<Window> out(new Window());
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    out->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
    if (!out->window) {
        Log::Error("Window could not be created (driver ",
                   SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", "): ", SDL_GetError());
        ReleaseVideo();
        return nullptr;
    }
    out->context = SDL_GL_CreateContext(out->window);
    if (!out->context) {
        Log::Error("OpenGL 3.3 core context could not be created: ", SDL_GetError());
        SDL_DestroyWindow(out->window);
        out->window = nullptr;
        ReleaseVideo();
        return nullptr;
    }
    SDL_GL_MakeCurrent(out->window, out->context);
    if (!Gl::Load()) {
        SDL_GL_DeleteContext(out->context);
        SDL_DestroyWindow(out->window);
        out->window = nullptr;
        out->context = nullptr;
        ReleaseVideo();
        return nullptr;
    }
    Gl::NotifyContext(true);
    // Late swap tearing first, plain vsync second; either may be refused by the driver, which is fine.
    if (settings.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    out->RefreshSize();
    Log::Info("Window ", out->width, "x", out->height, " on ", out->DriverName(), ": ",
              out->ContextDescription());
    return out;
}

Window::~Window() {
    if (frameInFlight) Gl::DeleteSync(static_cast<GLsync>(frameInFlight));
    if (context) {
        Gl::NotifyContext(false);
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
        ReleaseVideo();
    }
}

bool Window::PumpEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quitRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            RefreshSize();
        if (handler) handler(event);
    }
    return !quitRequested;
}

void Window::SwapBuffers() {
    // The previous frame is waited for before this one is handed over, so drawing it overlaps the work on
    // the next frame but never more than that.
    if (frameInFlight) {
        GLsync fence = static_cast<GLsync>(frameInFlight);
        constexpr GLuint64 WAIT_NANOSECONDS = 1'000'000'000;
        Gl::ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, WAIT_NANOSECONDS);
        Gl::DeleteSync(fence);
        frameInFlight = nullptr;
    }
    SDL_GL_SwapWindow(window);
    frameInFlight = Gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

std::string Window::DriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::string Window::ContextDescription() const {
    auto text = [](GLenum what) {
        const GLubyte* s = Gl::GetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

void Window::RefreshSize() {
    SDL_GL_GetDrawableSize(window, &width, &height);
}

} // namespace Engine
