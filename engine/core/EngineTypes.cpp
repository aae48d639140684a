#include "engine/core/EngineTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"
#include "engine/scene/SceneCamera.h"

namespace Engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.RegisterComponent<TouchSurface>("Engine.TouchSurface");
    registry.RegisterComponent<SceneCamera>("Engine.SceneCamera");
}

} // namespace Engine
