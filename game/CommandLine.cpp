/*
 * Holds the table of the game's own command-line flags and builds the version line from the
 * packaged GameInfo.json. The table is only data, handed out through Flags(); VersionText reads
 * and parses the file on each call and reports failure through its return value and error text.
 */
#include "game/CommandLine.h"

#include "engine/data/File.h"
#include "engine/data/Json.h"

#include <array>

namespace GameCommandLine {
namespace {

using Engine::FlagSpec;
using Engine::FlagValue;

// Each row gives the flag, the kind of value it takes, the choices or placeholder for that value,
// and the help text. The optional last field names another flag that this one goes with, here
// "--autoplay".
constexpr std::array FLAGS = {
    FlagSpec{"--bot", FlagValue::CHOICE, "steer|press", "a bot's finger plays the game's own flow"},
    FlagSpec{"--autoplay", FlagValue::NONE, "", "the bot plays the runner levels in order, then exits"},
    FlagSpec{"--levels", FlagValue::NUMBER, "N", "play only the first N levels", "--autoplay"},
    FlagSpec{"--level", FlagValue::TEXT, "NAME", "play only the level NAME", "--autoplay"},
    FlagSpec{"--shots", FlagValue::TEXT, "F1,F2", "save these frames, named after --screenshot",
             "--autoplay"},
    FlagSpec{"--no-steer", FlagValue::NONE, "",
             "the bot only presses (the levels that need steering are lost)", "--autoplay"},
    FlagSpec{"--backend", FlagValue::TEXT, "URL",
             "the backend's base address for this run (https, or http on this machine)"},
    FlagSpec{"--platform", FlagValue::CHOICE, "android|ios|editor",
             "the platform adapter (android: the simulated phone)"},
    FlagSpec{"--offline", FlagValue::NONE, "", "the game sees no network"},
    FlagSpec{
        "--accounts-key-file", FlagValue::TEXT, "FILE",
        "the account service signs its tokens with the key in FILE (as the backend's --signer-key-file)"},
};

} // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const FlagSpec> Flags() {
    return FLAGS;
}

// Fills text only on success and error only on failure; the other string keeps what the caller had
// in it.
bool VersionText(const std::string& contentDir, std::string& text, std::string& error) {
    std::string path = contentDir + "/GameInfo.json";
    Engine::Result<std::string> bytes = Engine::ReadFile(path);
    if (!bytes) {
        error = bytes.Error();
        return false;
    }
    Engine::Result<Engine::Json> doc = Engine::ParseJson(bytes.Value());
    if (!doc) {
        error = path + ": " + doc.Error();
        return false;
    }
    std::string version = Engine::JsonValueOr<std::string>(doc.Value(), "buildVersion", "");
    std::string build = Engine::JsonValueOr<std::string>(doc.Value(), "buildNumber", "");
    // The version is required, but the build number is optional: "0.1.0" without a build gives
    // "tall-order 0.1.0".
    if (version.empty()) {
        error = path + " has no \"buildVersion\"";
        return false;
    }
    text = "tall-order " + version + (build.empty() ? "" : " (build " + build + ")");
    return true;
}

} // namespace GameCommandLine
