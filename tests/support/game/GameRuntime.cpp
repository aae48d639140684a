/*
 * Builds a runtime on the content folder named in the environment, registers the game's types,
 * adds rendering and physics, and passes ownership to the caller.
 */
#include "support/game/GameRuntime.h"

#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"

#include <cstdlib>

namespace TestSupport {

std::unique_ptr<Engine::Runtime> MakeGameRuntime(const std::filesystem::path& dataDir) {
    Engine::RuntimeConfig config;
    // Must be set by now, since getenv returns null for a missing variable.
    config.contentDir = std::getenv("TALL_CONTENT_DIR");
    config.dataDir = dataDir.string();
    auto runtime = std::make_unique<Engine::Runtime>(config);
    RegisterGameTypes(runtime->GetRegistry());
    runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
    runtime->AddSystem(std::make_unique<Engine::PhysicsSystem>());
    Engine::TweenSystem::Get();
    return runtime;
}

} // namespace TestSupport
