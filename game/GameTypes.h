// Registers every game and framework type that scene and template files may name.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterGameTypes(Engine::TypeRegistry& registry);
