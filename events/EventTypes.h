// Registers the event channel assets, their listeners and dispatchers, and EventListener for data files.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterEventTypes(Engine::TypeRegistry& registry);
