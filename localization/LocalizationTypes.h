// Registers the localization component, the language data asset and FONT_SIZE names for data files.
#pragma once

namespace Engine {
class TypeRegistry;
}

void RegisterLocalizationTypes(Engine::TypeRegistry& registry);
