// Registers the cube-surf mode's components with the type registry.
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Surf {
void RegisterTypes(Engine::TypeRegistry& registry);
}
