/*
 * Runs each release of code pages and free heap on one worker thread, started after start-up, some
 * frames after a scene load, and at close. Start joins the previous run first, so two releases
 * never overlap.
 */
#include "engine/app/CodePageReleaser.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessMemory.h"

#include <chrono>
#include <cstdio>

namespace Engine {

namespace {

void Release(const char* when) {
    auto start = std::chrono::steady_clock::now();
    size_t code = ProcessMemory::ReleaseCodePages();
    ProcessMemory::ReturnFreeHeap();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ProcessMemory::Resident resident = ProcessMemory::ReadResident();
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%.1f MB of code pages given back after %s (%.1f ms): %.1f MB resident, peak %.1f MB",
                  double(code) / 1048576.0, when, ms, double(resident.now) / 1048576.0,
                  double(resident.peak) / 1048576.0);
    Log::Info(text);
}

} // namespace

CodePageReleaser::~CodePageReleaser() {
    if (worker.joinable()) worker.join();
}

void CodePageReleaser::AfterFrame(const Clock& clock) {
    if (clock.sceneLoads != seenLoads) {
        seenLoads = clock.sceneLoads;
        framesToRelease = FRAMES_AFTER_LOAD;
    }
    // The frame that notices the load counts as the first of the 120, and another load during the
    // countdown starts it afresh.
    if (framesToRelease > 0 && --framesToRelease == 0) Start("a scene was loaded");
}

void CodePageReleaser::AtClose() {
    Start("the window closed");
    worker.join();
}

void CodePageReleaser::Start(const char* when) {
    // The last release ended long ago (a release takes a frame or two; they are seconds apart).
    if (worker.joinable()) worker.join();
    // The thread keeps only the pointer, so `when` must outlive it; the callers pass string
    // literals.
    worker = std::thread(Release, when);
}

} // namespace Engine
