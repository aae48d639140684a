// The command line: a table of the flags a program knows, the engine's own and the application's, parsed
// strictly (an unknown flag, a stray word or a bad value is an error) and printed as the usage.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// What a flag takes after it.
enum class FlagValue : int32_t {
    NONE = 0,   // a switch: --headless
    TEXT = 1,   // any non-empty word: --data-dir DIR
    NUMBER = 2, // a whole number: --frames N
    CHOICE = 3, // one of the words of `valueName`, split at '|': --bot steer|press
};

// One line of a flag table: {"--levels", FlagValue::NUMBER, "N", "play only the first N levels",
// "--autoplay"}.
struct FlagSpec {
    const char* name;
    FlagValue value = FlagValue::NONE;
    const char* valueName = ""; // shown in the usage; the choices for CHOICE
    const char* help = "";
    const char* needs = nullptr; // another flag without which this one means nothing
};

// What the command line and the environment ask for.
struct LaunchOptions {
    bool headless = false;
    std::optional<uint64_t> frames; // stop after this many frames and exit 0
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;    // PNG of the last frame, window mode
    bool virtualClock = false; // window mode on the headless clock (repeatable pictures); --virtual-clock
    int windowWidth = 0;       // --window WxH; 0: the window's own default size
    int windowHeight = 0;
    static constexpr int MIN_WINDOW_SIDE = 64;
    static constexpr int MAX_WINDOW_SIDE = 8192;
    bool help = false;         // --help / -h: print the usage and exit 0
    bool version = false;      // --version: print the build version and exit 0
    std::vector<std::string> extra;      // the application's flags as given, each followed by its value
    std::vector<std::string> positional; // plain words, for programs that take them

    // The engine's own flags.
    static std::span<const FlagSpec> EngineFlags();

    // Parses argv against the engine's flags and `appFlags`; `positional` names the plain words the
    // program takes ("SCENE"), nullptr when it takes none. False with a one-line message for an unknown
    // flag, a stray word, a missing or bad value, a flag given twice or a combination that cannot work.
    static bool Parse(int argc, char** argv, LaunchOptions& out, std::string& error,
                      std::span<const FlagSpec> appFlags = {}, const char* positional = nullptr);
    // The usage text: a synopsis line and one line per flag.
    static std::string Usage(const std::string& program, std::span<const FlagSpec> appFlags = {},
                             const char* positional = nullptr);

    // An application flag given on the command line, and its value.
    bool HasFlag(const std::string& flag) const;
    std::optional<std::string> GetValue(const std::string& flag) const;
};

} // namespace Engine
