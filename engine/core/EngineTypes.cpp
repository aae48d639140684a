#include "engine/core/EngineTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"

namespace Engine {

void RegisterEngineTypes(TypeRegistry& registry) { registry.RegisterComponent<TouchSurface>("Engine.TouchSurface"); }

} // namespace Engine
