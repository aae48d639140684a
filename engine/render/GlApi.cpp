// Loader for the entry points of GlApi.h.
#include "engine/render/GlApi.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_video.h>

namespace Engine::Gl {

// Defines the OpenGL function pointers, fills them from the current context and keeps track of
// which context is the living one. One macro list drives both the definitions and the loading, so
// the two cannot drift apart. The pointers are null until Load has run, which has to come before
// any GL call. Separately, NotifyContext advances a counter that resource owners compare against
// through IsAlive before they touch GL objects.
#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

namespace {
// Starts at 0, and the first context gets 1, so 0 can mean "made in no context".
uint32_t generation = 0;
bool alive = false;
} // namespace

// A missing function does not stop the loop, so one run logs all the missing names. The list holds
// names without their prefix: Enable is looked up as "glEnable".
bool Load() {
    bool ok = true;
#define ENGINE_GL_LOAD(type, name)                                                                           \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                             \
        Log::Error("OpenGL function gl" #name " is missing");                                                \
        ok = false;                                                                                          \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return ok;
}

uint32_t ContextGeneration() {
    return generation;
}

// Only creation advances the counter. Destruction just clears the flag, so the old number stays in
// place but IsAlive already answers false for it.
void NotifyContext(bool isAlive) {
    if (isAlive) ++generation;
    alive = isAlive;
}

// Suppose a buffer was made in generation 1. After that context goes, the flag is false; once a
// new context arrives the counter is 2, so 1 still fails. A resource that was never uploaded
// carries 0 and fails too.
bool IsAlive(uint32_t gen) {
    return alive && gen == generation && gen != 0;
}

} // namespace Engine::Gl
