#include "quenmar/QuenmarTypes.h"

#include "engine/core/Registry.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"

namespace Quenmar {

void RegisterTypes(Engine::TypeRegistry& registry) {
    registry.RegisterComponent<GameApplication>("Quenmar.GameApplication");
    registry.RegisterComponent<QuenmarBoot>("Quenmar.QuenmarBoot");
    registry.RegisterComponent<MopubMediation>("Quenmar.MopubMediation");
    registry.RegisterComponent<PlayOnManager>("Quenmar.PlayOnManager");
}

} // namespace Quenmar
