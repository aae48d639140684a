// Registers the UI toolkit's components and enumerations for scene and template files.
#pragma once

namespace Engine {
class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);
} // namespace Engine
