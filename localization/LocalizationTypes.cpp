/*
 * Makes the localization component, its language asset and the font size names known to the
 * engine, so data files can refer to them as text.
 */
#include "localization/LocalizationTypes.h"

#include "engine/core/Registry.h"
#include "localization/LanguageData.h"
#include "localization/Localization.h"

void RegisterLocalizationTypes(Engine::TypeRegistry& registry) {
    // Each name is spelled out by hand, so a size added to FONT_SIZE needs its own entry here
    // before data can use it.
    Engine::RegisterEnumNames<FONT_SIZE>({{"SUPER_LARGE", FONT_SIZE::SUPER_LARGE},
                                          {"VERY_LARGE", FONT_SIZE::VERY_LARGE},
                                          {"LARGE", FONT_SIZE::LARGE},
                                          {"MEDIUM_LARGE", FONT_SIZE::MEDIUM_LARGE},
                                          {"MEDIUM", FONT_SIZE::MEDIUM},
                                          {"MEDIUM_SMALL", FONT_SIZE::MEDIUM_SMALL},
                                          {"SMALL", FONT_SIZE::SMALL},
                                          {"VERY_SMALL", FONT_SIZE::VERY_SMALL}});
    registry.RegisterAsset<LanguageData>("LanguageData");
    registry.RegisterComponent<Localization>("Localization");
}
