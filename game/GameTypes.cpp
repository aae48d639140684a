#include "game/GameTypes.h"

#include "audio/AudioTypes.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Registry.h"
#include "game/Game.h"
#include "game/GameBoot.h"
#include "game/GameSystem.h"
#include "game/demo/DemoLevel.h"
#include "heel/HeelTypes.h"
#include "events/EventTypes.h"
#include "localization/LocalizationTypes.h"
#include "quenmar/QuenmarTypes.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/SplashView.h"
#include "ui/UIManager.h"

void RegisterGameTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterEngineTypes(registry);
    Quenmar::RegisterTypes(registry);
    registry.RegisterComponent<Game>("Game");
    registry.RegisterComponent<GameBoot>("GameBoot");
    registry.RegisterComponent<GeneralGame::GameSystem>("GeneralGame.GameSystem");
    GeneralGame::RegisterDataTypes(registry);
    registry.RegisterComponent<UIManager>("UIManager");
    registry.RegisterComponent<HUDView>("HUDView");
    registry.RegisterComponent<HomeView>("HomeView");
    registry.RegisterComponent<SplashView>("SplashView");
    RegisterAudioTypes(registry);
    RegisterEventTypes(registry);
    RegisterLocalizationTypes(registry);
    Demo::RegisterTypes(registry);
    Heel::RegisterTypes(registry);
}
