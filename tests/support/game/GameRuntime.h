// A runtime over the real content and a test's data folder, with the game's types and the systems the
// executable adds (drawing, physics, tweens): the opening of the tests that boot the whole game.
#pragma once

#include "engine/core/Runtime.h"

#include <filesystem>
#include <memory>

namespace TestSupport {

std::unique_ptr<Engine::Runtime> MakeGameRuntime(const std::filesystem::path& dataDir);

} // namespace TestSupport
