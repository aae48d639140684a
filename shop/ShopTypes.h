// Registers the shop and selection components with the scene loader.
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Shop {
void RegisterTypes(Engine::TypeRegistry& registry);
}
