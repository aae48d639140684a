/*
 * Ties type names to component classes in the registry, so a name here must match the one the data
 * asks for; AgeView has no include of its own and arrives through one of the headers below.
 */
#include "ui/SecondaryScreenTypes.h"

#include "engine/core/Registry.h"
#include "ui/ATTView.h"
#include "ui/LanguagesView.h"
#include "ui/RateView.h"
#include "ui/SettingView.h"
#include "ui/SwitchLook.h"
#include "ui/Transition.h"
#include "ui/Warning.h"

void RegisterSecondaryScreenTypes(Engine::TypeRegistry& registry) {
    registry.RegisterComponent<SettingView>("SettingView");
    registry.RegisterComponent<SwitchLook>("SwitchLook");
    registry.RegisterComponent<LanguagesView>("LanguagesView");
    registry.RegisterComponent<RateView>("RateView");
    registry.RegisterComponent<AgeView>("AgeView");
    registry.RegisterComponent<ATTView>("ATTView");
    registry.RegisterComponent<Warning>("Warning");
    registry.RegisterComponent<Transition>("Transition");
}
