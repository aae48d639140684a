// Registers the engine's own components for scene files.
#pragma once

namespace Engine {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& registry);
} // namespace Engine
