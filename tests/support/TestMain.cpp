// Test programs run without a display or a sound card, against the repository's content folder.
#include <gtest/gtest.h>

#include <cstdlib>

// Leak checking (sanitised builds) leaves out what the system libraries lose on their own: Mesa's software
// rasteriser drops a few hundred bytes of its shader bookkeeping once per process, and D-Bus (opened by SDL
// under X) keeps a buffer. Our own allocations never come through these libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    setenv("TALL_CONTENT_DIR", TALL_TEST_CONTENT_DIR, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
