/*
 * Enters the framework's classes in the engine's type registry, each under a string made of
 * "Quenmar." and the class name. Components and data assets use different calls, so a class
 * derived from Engine::Asset, such as GameInfo, goes through RegisterAsset. The strings are
 * independent of the C++ names: renaming a class leaves its registered name unchanged until the
 * string is edited as well.
 */
#include "quenmar/QuenmarTypes.h"

#include "engine/core/Registry.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/accounts/AccountManager.h"
#include "quenmar/accounts/FacebookManager.h"
#include "quenmar/accounts/FirebaseManager.h"
#include "quenmar/accounts/MessagingManager.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/console/CheatManager.h"
#include "quenmar/console/DebugTerminal.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "quenmar/sdk/NewVersionChecker.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/StateMachine.h"

namespace Quenmar {

void RegisterTypes(Engine::TypeRegistry& registry) {
    registry.RegisterComponent<GameApplication>("Quenmar.GameApplication");
    // QuenmarBoot is declared in GameApplication.h. PlayOnManager, IState, AccountBoot and
    // LocalNotificationQM likewise have no header of their own name above, so an include that
    // seems to serve one line may serve others too.
    registry.RegisterComponent<QuenmarBoot>("Quenmar.QuenmarBoot");
    registry.RegisterComponent<MopubMediation>("Quenmar.MopubMediation");
    registry.RegisterComponent<PlayOnManager>("Quenmar.PlayOnManager");
    registry.RegisterComponent<TrackingManager>("Quenmar.TrackingManager");
    registry.RegisterComponent<NewVersionChecker>("Quenmar.NewVersionChecker");
    registry.RegisterComponent<CrossPromo>("Quenmar.CrossPromo");
    registry.RegisterComponent<CrossPromoButton>("Quenmar.CrossPromoButton");
    registry.RegisterComponent<StateMachine>("Quenmar.StateMachine");
    registry.RegisterComponent<IState>("Quenmar.IState");
    registry.RegisterComponent<DebugTerminal>("Quenmar.DebugTerminal");
    registry.RegisterComponent<CheatManager>("Quenmar.CheatManager");
    registry.RegisterComponent<AccountManager>("Quenmar.AccountManager");
    registry.RegisterComponent<AccountBoot>("Quenmar.AccountBoot");
    registry.RegisterComponent<FirebaseManager>("Quenmar.FirebaseManager");
    registry.RegisterComponent<FacebookManager>("Quenmar.FacebookManager");
    registry.RegisterComponent<MessagingManager>("Quenmar.MessagingManager");
    registry.RegisterAsset<LocalNotificationQM>("Quenmar.LocalNotificationQM");
    registry.RegisterAsset<GameInfo>("Quenmar.GameInfo");
}

} // namespace Quenmar
