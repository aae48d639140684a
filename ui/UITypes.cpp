/*
 * Ties the string names used in scene and template data to the C++ types behind them, in one
 * function that fills the registry it is given. Enums go in by value name, components and the
 * palette asset by type name. The names are literals, so renaming a C++ class leaves the data
 * valid, while changing a literal cuts off files that use the old one.
 */
#include "ui/UITypes.h"

#include "engine/core/Registry.h"
#include "ui/AutoFlyItem.h"
#include "ui/FlyerManager.h"
#include "ui/FreeCashButton.h"
#include "ui/HUDCounters.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/ResultIcon.h"
#include "ui/RewardDecorations.h"
#include "ui/SplashView.h"
#include "ui/UpdateView.h"
#include "ui/UIManager.h"
#include "ui/UIPalette.h"
#include "ui/UIPanel.h"

void RegisterUITypes(Engine::TypeRegistry& registry) {
    // COUNT is left out because it is the number of layers, used to size the stacks, not a layer
    // for a view.
    Engine::RegisterEnumNames<UILayer>({{"BACKGROUND", UILayer::BACKGROUND},
                                        {"FOREGROUND", UILayer::FOREGROUND},
                                        {"OVERLAY", UILayer::OVERLAY}});
    Engine::RegisterEnumNames<ViewAnimationKind>({{"NONE", ViewAnimationKind::NONE},
                                                  {"FADE", ViewAnimationKind::FADE},
                                                  {"SCALE", ViewAnimationKind::SCALE},
                                                  {"FADE_SCALE", ViewAnimationKind::FADE_SCALE}});
    registry.RegisterComponent<UIManager>("UIManager");
    // The base class is registered too, so a template with no logic of its own can carry a plain
    // UIView.
    registry.RegisterComponent<UIView>("UIView");
    registry.RegisterComponent<HUDView>("HUDView");
    registry.RegisterComponent<HomeView>("HomeView");
    registry.RegisterComponent<SplashView>("SplashView");
    registry.RegisterComponent<UpdateView>("UpdateView");
    registry.RegisterComponent<NewVersionPrompt>("NewVersionPrompt");
    registry.RegisterComponent<UIPanel>("UIPanel");
    registry.RegisterComponent<ResultIcon>("ResultIcon");
    registry.RegisterComponent<ProgressText>("ProgressText");
    registry.RegisterComponent<TargetUpdater>("TargetUpdater");
    registry.RegisterComponent<CashHUD>("CashHUD");
    registry.RegisterComponent<AutoFlyItem>("AutoFlyItem");
    registry.RegisterComponent<FlyerManager>("FlyerManager");
    registry.RegisterComponent<FreeCashButton>("FreeCashButton");
    registry.RegisterComponent<GiftProgress>("GiftProgress");
    registry.RegisterComponent<DoubleCashButton>("DoubleCashButton");
    registry.RegisterComponent<AutoRotation>("AutoRotation");
    Engine::RegisterEnumNames<IconPack>({{"CASH", IconPack::CASH},
                                         {"POWER_UP", IconPack::POWER_UP},
                                         {"TICKET", IconPack::TICKET},
                                         {"KEY", IconPack::KEY}});
    // Registered as an asset because it is loaded by path through Resources and shared by pointer,
    // while PaletteColor sits on an object and refers to it.
    registry.RegisterAsset<UIPalette>("UIPalette");
    registry.RegisterComponent<PaletteColor>("PaletteColor");
}
