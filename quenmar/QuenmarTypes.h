// Registers the framework's components for scene files.
#pragma once

namespace Engine {
class TypeRegistry;
}
namespace Quenmar {
void RegisterTypes(Engine::TypeRegistry& registry);
}
