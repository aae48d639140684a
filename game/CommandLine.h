// The game's own command-line flags (the engine's come first in the usage) and what `--version` prints.
// A new flag is one line in the table of CommandLine.cpp.
#pragma once

#include "engine/app/LaunchOptions.h"

#include <span>
#include <string>

namespace GameCommandLine {

// The flags tall-order knows besides the engine's.
std::span<const Engine::FlagSpec> Flags();

// "tall-order 0.1.0 (build 2)" from the packaged GameInfo, or a failure naming what could not be read.
bool VersionText(const std::string& contentDir, std::string& text, std::string& error);

} // namespace GameCommandLine
