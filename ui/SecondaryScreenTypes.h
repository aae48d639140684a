// Registers the secondary screens (settings, languages, rating, tracking consent, age) and the notice and
// curtain singletons with the scene loader.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterSecondaryScreenTypes(Engine::TypeRegistry& registry);
