// When a window run gives its code pages back (see ProcessMemory::ReleaseCodePages).
#pragma once

#include "engine/core/Time.h"

#include <cstdint>
#include <thread>

namespace Engine {

// The software GL driver's start-up touches most of its code generator's library, and each burst of shader
// compiling touches much of it again; neither runs again until something new is drawn. So the display
// hands those pages back once the driver has started, a while after each scene load (when the new scene's
// shaders have been compiled) and when it closes, so that a run's peak stays what it really uses.
// Finding and releasing the pages takes 15-25 ms, more than a frame: it runs on a thread of its own.
class CodePageReleaser {
public:
    // Frames after a scene load: the new scene's materials have all been drawn (and compiled) by then.
    static constexpr uint64_t FRAMES_AFTER_LOAD = 120;

    CodePageReleaser() = default;
    CodePageReleaser(const CodePageReleaser&) = delete;
    CodePageReleaser& operator=(const CodePageReleaser&) = delete;
    ~CodePageReleaser();

    void AfterStartUp() { Start("the driver started"); }
    // Counts the frame; `clock` tells of scene loads.
    void AfterFrame(const Clock& clock);
    // Releases once more and waits for it: nothing draws after this.
    void AtClose();

private:
    void Start(const char* when);

    std::thread worker;
    uint64_t seenLoads = 0;
    uint64_t framesToRelease = 0; // 0: nothing pending
};

} // namespace Engine
