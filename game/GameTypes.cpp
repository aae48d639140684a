/*
 * Gathers the type registrations of the engine, the framework and the game's modules into one
 * call, which main makes on the runtime's registry before it adds systems or runs the "Boot"
 * scene. Four components are registered here directly; the other types come through the
 * registration function of their own module.
 */
#include "game/GameTypes.h"

#include "audio/AudioTypes.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Registry.h"
#include "game/Game.h"
#include "game/GameBoot.h"
#include "game/GameSystem.h"
#include "game/PlayerNotice.h"
#include "game/demo/DemoLevel.h"
#include "heel/HeelTypes.h"
#include "surf/SurfTypes.h"
#include "events/EventTypes.h"
#include "localization/AutoLoadText.h"
#include "localization/LocalizationTypes.h"
#include "quenmar/QuenmarTypes.h"
#include "shop/ShopTypes.h"
#include "ui/SecondaryScreenTypes.h"
#include "ui/UITypes.h"

void RegisterGameTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterEngineTypes(registry);
    Quenmar::RegisterTypes(registry);
    // The string is the name under which scene and template files find the type, so it must change
    // together with them.
    registry.RegisterComponent<Game>("Game");
    registry.RegisterComponent<GameBoot>("GameBoot");
    registry.RegisterComponent<GeneralGame::GameSystem>("GeneralGame.GameSystem");
    registry.RegisterComponent<GeneralGame::PlayerNoticeView>("GeneralGame.PlayerNoticeView");
    GeneralGame::RegisterDataTypes(registry);
    RegisterUITypes(registry);
    RegisterAudioTypes(registry);
    RegisterEventTypes(registry);
    RegisterLocalizationTypes(registry);
    RegisterAutoLoadTextTypes(registry);
    Demo::RegisterTypes(registry);
    Heel::RegisterTypes(registry);
    Surf::RegisterTypes(registry);
    Shop::RegisterTypes(registry);
    RegisterSecondaryScreenTypes(registry);
}
