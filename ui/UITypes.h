// Registers the view stack and the screens for scene and template files.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterUITypes(Engine::TypeRegistry& registry);
