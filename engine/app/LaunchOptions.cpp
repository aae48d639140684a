/*
 * Parses the command line from tables of flag descriptions, one for the engine and one supplied by
 * the application. Parse goes through the words from left to right, looks each up in both tables
 * and checks its value by the kind the table gives. Engine flags set fields of the options, while
 * application flags are kept as plain words that HasFlag and GetValue search later. Rules that
 * involve two flags are checked after the loop, so the order of flags doesn't matter. Usage prints
 * its help from the same tables.
 */
#include "engine/app/LaunchOptions.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

// Parse accepts whatever is listed here, but a flag takes effect only through its own branch
// there, so a new entry needs both. Usage lists the flags in this order.
constexpr std::array ENGINE_FLAGS = {
    FlagSpec{"--headless", FlagValue::NONE, "", "no window; every frame is 1/60 s on a virtual clock"},
    FlagSpec{"--virtual-clock", FlagValue::NONE, "", "a window on the headless clock (repeatable pictures)"},
    FlagSpec{"--frames", FlagValue::NUMBER, "N", "stop after N frames"},
    FlagSpec{"--seed", FlagValue::NUMBER, "S", "the random seed, below 2^32"},
    FlagSpec{"--data-dir", FlagValue::TEXT, "DIR", "where settings, save files and the log are kept"},
    FlagSpec{"--content-dir", FlagValue::TEXT, "DIR", "where the scenes, templates and data files are read"},
    FlagSpec{"--screenshot", FlagValue::TEXT, "FILE", "write the last frame as a PNG (window only)"},
    FlagSpec{"--window", FlagValue::TEXT, "WxH", "the window's size in pixels, such as 1280x720 (else 720x1280)"},
    FlagSpec{"--help", FlagValue::NONE, "", "print this text and exit"},
    FlagSpec{"-h", FlagValue::NONE, "", "the same as --help"},
    FlagSpec{"--version", FlagValue::NONE, "", "print the build version and exit"},
};

bool ParseNumber(const std::string& text, uint64_t& out) {
    // The largest 19-digit number is below 2^64, so with the digit check that follows, std::stoull
    // can't throw. Signs, spaces and empty text are refused, and `out` is left alone on failure.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoull(text);
    return true;
}

// "1280x720": two whole numbers from MIN_WINDOW_SIDE to MAX_WINDOW_SIDE.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // The split is at the first 'x'; a second one lands in the height's text and fails the digit
    // check. Width and height are written only when both are valid.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    auto inRange = [](uint64_t v) {
        return v >= LaunchOptions::MIN_WINDOW_SIDE && v <= LaunchOptions::MAX_WINDOW_SIDE;
    };
    if (!inRange(w) || !inRange(h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Compares the word with each whole entry of a list separated by '|'. For "low|high" and "high",
// the first pass compares 0 to 3, the second 4 to 8 and matches; "hi" would not match. An empty
// word is never a choice.
bool IsChoice(const std::string& choices, const std::string& word) {
    size_t start = 0;
    while (start <= choices.size()) {
        size_t bar = choices.find('|', start);
        if (bar == std::string::npos) bar = choices.size();
        if (choices.compare(start, bar - start, word) == 0 && !word.empty()) return true;
        start = bar + 1;
    }
    return false;
}

// The known flag closest to a misspelt one ("--frame" -> "--frames"), or nullptr when none is close.
const FlagSpec* Closest(const std::string& arg, std::span<const FlagSpec> a, std::span<const FlagSpec> b) {
    // Edit distance: the fewest insertions, deletions and replacements of a character that turn x
    // into y. One row is enough, where row[j] is the cost of turning the first i characters of x
    // into the first j of y.
    auto distance = [](const std::string& x, const std::string& y) {
        std::vector<size_t> row(y.size() + 1);
        for (size_t j = 0; j <= y.size(); ++j)
            row[j] = j;
        for (size_t i = 1; i <= x.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= y.size(); ++j) {
                // row[j] still holds the value of the previous i; it is saved before being
                // overwritten because the next column needs it as its diagonal.
                size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] != y[j - 1])});
                diagonal = up;
            }
        }
        return row[y.size()];
    };
    const FlagSpec* best = nullptr;
    size_t bestDistance = 3; // further than two edits is a different word, not a typo
    // The strict comparison keeps the earlier of two equally close flags, so the first table wins
    // a tie.
    for (auto table : {a, b})
        for (const FlagSpec& f : table)
            if (size_t d = distance(arg, f.name); d < bestDistance) {
                best = &f;
                bestDistance = d;
            }
    return best;
}

} // namespace

std::span<const FlagSpec> LaunchOptions::EngineFlags() {
    return ENGINE_FLAGS;
}

// On failure this returns false with a message in `error`, and `out` may already hold the values
// of earlier flags. argv[0] is skipped.
bool LaunchOptions::Parse(int argc, char** argv, LaunchOptions& out, std::string& error,
                          std::span<const FlagSpec> appFlags, const char* positional) {
    std::vector<std::string> seen;
    // Gives the flag's description and whether it is the engine's. The engine table is searched
    // first, so an application flag of the same name would never be reached.
    auto find = [&](const std::string& name) -> std::pair<const FlagSpec*, bool> {
        for (const FlagSpec& f : ENGINE_FLAGS)
            if (name == f.name) return {&f, true};
        for (const FlagSpec& f : appFlags)
            if (name == f.name) return {&f, false};
        return {nullptr, false};
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto [flag, engine] = find(arg);
        if (!flag) {
            // A word that starts with '-' is never taken as positional, so a mistyped flag is
            // reported instead of passing as an argument.
            if (!arg.empty() && arg[0] == '-') {
                error = "unknown flag '" + arg + "'";
                if (const FlagSpec* near = Closest(arg, ENGINE_FLAGS, appFlags))
                    error += " (did you mean " + std::string(near->name) + "?)";
            } else if (positional && !arg.empty()) {
                out.positional.push_back(arg);
                continue;
            } else {
                error = "unexpected word '" + arg + "'";
            }
            return false;
        }
        // Repeats are found by spelling, so --help together with -h is accepted.
        if (std::find(seen.begin(), seen.end(), arg) != seen.end()) {
            error = arg + " is given twice";
            return false;
        }
        seen.push_back(arg);
        std::string value;
        if (flag->value != FlagValue::NONE) {
            // A flag in the value's place means the value was left out ("--data-dir --headless").
            if (i + 1 >= argc || find(argv[i + 1]).first) {
                error = arg + " needs a value (" + flag->valueName + ")";
                return false;
            }
            // Taking the value moves i on, so the loop doesn't read it again as a word of its own.
            // A value may start with '-' as long as it isn't a known flag.
            value = argv[++i];
            uint64_t number = 0;
            bool ok = flag->value == FlagValue::TEXT     ? !value.empty()
                      : flag->value == FlagValue::NUMBER ? ParseNumber(value, number)
                                                         : IsChoice(flag->valueName, value);
            // ParseNumber accepts up to 19 digits, but the seed is stored in 32 bits; without this
            // limit the cast below would silently cut it.
            if (ok && arg == "--seed") ok = number <= 0xFFFFFFFFull;
            if (ok && arg == "--window") {
                // The size is written straight into the options here, and a failure returns at
                // once with its own message rather than the general one below.
                if (!ParseWindowSize(value, out.windowWidth, out.windowHeight)) {
                    error = "--window takes WIDTHxHEIGHT in pixels, each from " +
                            std::to_string(MIN_WINDOW_SIDE) + " to " + std::to_string(MAX_WINDOW_SIDE) +
                            " (such as 1280x720), not '" + value + "'";
                    return false;
                }
            }
            if (!ok) {
                error = arg + (flag->value == FlagValue::TEXT     ? " needs a non-empty value"
                               : flag->value == FlagValue::NUMBER ? " takes a whole number"
                                                                  : std::string(" takes ") + flag->valueName);
                if (arg == "--seed" && flag->value == FlagValue::NUMBER) error += " below 2^32";
                error += ", not '" + value + "'";
                return false;
            }
            if (engine) {
                if (arg == "--frames")
                    out.frames = number;
                else if (arg == "--seed")
                    out.seed = uint32_t(number), out.seedGiven = true;
                else if (arg == "--data-dir")
                    out.dataDir = value;
                else if (arg == "--content-dir")
                    out.contentDir = value;
                else if (arg == "--screenshot")
                    out.screenshot = value;
            }
        } else if (engine) {
            if (arg == "--headless")
                out.headless = true;
            else if (arg == "--virtual-clock")
                out.virtualClock = true;
            else if (arg == "--help" || arg == "-h")
                out.help = true;
            else if (arg == "--version")
                out.version = true;
        }
        if (!engine) {
            // A flag that takes a value adds two entries in a row, the flag and then its value;
            // GetValue relies on this.
            out.extra.push_back(arg);
            if (flag->value != FlagValue::NONE) out.extra.push_back(value);
        }
    }
    // Asking for help or the version skips the checks between flags, but unknown flags and bad
    // values have already been refused above.
    if (out.help || out.version) return true;
    for (const std::string& name : seen) {
        const FlagSpec* flag = find(name).first;
        // find can't return null here, because only known flags are added to `seen`.
        if (flag->needs && std::find(seen.begin(), seen.end(), flag->needs) == seen.end()) {
            error = name + " only works with " + flag->needs;
            return false;
        }
    }
    // Nothing is drawn headless, so a screenshot could never be written.
    if (out.headless && !out.screenshot.empty()) {
        error = "--screenshot needs a window; it cannot be used with --headless";
        return false;
    }
    if (out.headless && out.windowWidth > 0) {
        error = "--window needs a window; it cannot be used with --headless";
        return false;
    }
    return true;
}

std::string LaunchOptions::Usage(const std::string& program, std::span<const FlagSpec> appFlags,
                                 const char* positional) {
    auto shown = [](const FlagSpec& f) {
        std::string s = f.name;
        if (f.value != FlagValue::NONE) s += std::string(" ") + f.valueName;
        return s;
    };
    std::string text = "usage: " + program + " [options]";
    if (positional) text += std::string(" ") + positional;
    text += "\n";
    // The first pass finds the widest flag text and the second pads to it, so the help texts line
    // up. If the widest is "--content-dir DIR" with 17 characters, "--frames N" with 10 gets 17 -
    // 10 + 2 = 9 spaces.
    size_t width = 0;
    for (auto table : {std::span<const FlagSpec>(ENGINE_FLAGS), appFlags})
        for (const FlagSpec& f : table)
            width = std::max(width, shown(f).size());
    for (auto table : {std::span<const FlagSpec>(ENGINE_FLAGS), appFlags})
        for (const FlagSpec& f : table) {
            std::string s = shown(f);
            text += "  " + s + std::string(width - s.size() + 2, ' ') + f.help;
            if (f.needs) text += std::string(" (with ") + f.needs + ")";
            text += "\n";
        }
    return text;
}

// Knows only the application's flags, as engine flags are never put in `extra`. Parse refuses a
// known flag in a value's place, so a stored value can't be mistaken for one.
bool LaunchOptions::HasFlag(const std::string& flag) const {
    return std::find(extra.begin(), extra.end(), flag) != extra.end();
}

// Meant for flags that take a value; for one without, the entry after it would be returned. The
// bound leaves out the last entry, which has nothing after it.
std::optional<std::string> LaunchOptions::GetValue(const std::string& flag) const {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == flag) return extra[i + 1];
    return std::nullopt;
}

} // namespace Engine
