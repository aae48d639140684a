// Registers every type of the runner mode that scene and template files may name.
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Heel {
void RegisterTypes(Engine::TypeRegistry& registry);
}
