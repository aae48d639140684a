// Registers the sound system, the scene audio components and the old level sound helper for data files.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterAudioTypes(Engine::TypeRegistry& registry);
