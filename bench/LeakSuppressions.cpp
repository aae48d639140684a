// Leak checking (sanitised builds) leaves out what Mesa's software rasteriser loses on its own once per
// process; our own allocations never come through it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libdbus-1.so\n";
}
