/*
 * Fills the engine's type registry with the runner mode's classes, pairing each C++ type with the
 * string that stands for it in data. One function does all the work: it first runs the static name
 * registrations of four classes, then registers one asset type, then the components. The strings
 * are the lasting part, because a scene, a template or a lookup by name finds a class only through
 * the exact text given here. A new component needs both its include and its own line in the
 * function.
 */
#include "heel/HeelTypes.h"

#include "engine/core/Registry.h"
#include "heel/BotTrack.h"
#include "heel/Character.h"
#include "heel/CircleHandlers.h"
#include "heel/ColorDefination.h"
#include "heel/GameCamera.h"
#include "heel/HandTutorialPath.h"
#include "heel/HeelLevel.h"
#include "heel/HeelStack.h"
#include "heel/HomeScene.h"
#include "heel/ShopCharacter.h"
#include "heel/props/BeamWalkTrigger.h"
#include "heel/props/Bouncer.h"
#include "heel/props/BreakableObstacle.h"
#include "heel/props/Bridge.h"
#include "heel/props/BridgeTrigger.h"
#include "heel/props/Collectable.h"
#include "heel/props/DeadZone.h"
#include "heel/props/FlyTrigger.h"
#include "heel/props/HorizontalPole.h"
#include "heel/props/JumpOnManTrigger.h"
#include "heel/props/JumpSplitTrigger.h"
#include "heel/props/JumpTrigger.h"
#include "heel/props/KneelTrigger.h"
#include "heel/props/KneelZone.h"
#include "heel/props/Obstacle.h"
#include "heel/props/Platform.h"
#include "heel/props/PodiumObstacle.h"
#include "heel/props/Pole.h"
#include "heel/props/PowerUpPad.h"
#include "heel/props/Shockwave.h"
#include "heel/props/SplitTrigger.h"
#include "heel/props/StompTrigger.h"
#include "heel/props/SwingTrigger.h"
#include "heel/props/TriggerProxy.h"
#include "heel/props/WallWalkTrigger.h"
#include "heel/props/WinZone.h"
#include "heel/props/WinZoneTrigger.h"

namespace Heel {

// Pairs types with names only. A component such as HeelObject or ShopCharacter lists its own
// fields and methods in its static Bind, so a new field is added there and not here.
void RegisterTypes(Engine::TypeRegistry& registry) {
    // These four calls take no registry, so whatever they set up is not tied to the object passed
    // in. They run before the first type is registered; keep them ahead of the list.
    Character::RegisterNames();
    ColorDefination::RegisterNames();
    HandTutorialPath::RegisterNames();
    BotTrack::RegisterNames();
    // The single asset type in the list: it goes through RegisterAsset, while the rest are
    // components attached to scene objects.
    registry.RegisterAsset<ColorDefination>("Heel.ColorDefination");
    registry.RegisterComponent<Level>("Heel.Level");
    registry.RegisterComponent<Character>("Heel.Character");
    registry.RegisterComponent<GameCamera>("Heel.GameCamera");
    registry.RegisterComponent<CircleHandlers>("Heel.CircleHandlers");
    registry.RegisterComponent<GroundScroller>("Heel.GroundScroller");
    // HeelObject's Bind names LevelItem as its base, but LevelItem has no line of its own in this
    // list.
    registry.RegisterComponent<HeelObject>("Heel.HeelObject");
    registry.RegisterComponent<HeelSegment>("Heel.HeelSegment");
    registry.RegisterComponent<HeelPickup>("Heel.HeelPickup");
    registry.RegisterComponent<ShopCharacter>("Heel.ShopCharacter");
    registry.RegisterComponent<HomeSceneCharacter>("Heel.HomeSceneCharacter");
    // ShopCharacter::Rig creates this component by the same string, so changing the text here
    // means changing it there too.
    registry.RegisterComponent<CharacterAnimationProxy>("Heel.CharacterAnimationProxy");
    registry.RegisterComponent<BotTrack>("Heel.BotTrack");
    registry.RegisterComponent<TriggerProxy>("Heel.TriggerProxy");
    // This name and the next carry no "Heel." prefix. The prefix is plain text and not derived
    // from the namespace, so adding it would change the key that existing data must match.
    registry.RegisterComponent<HandTutorialPath>("HandTutorialPath");
    registry.RegisterComponent<HomeScene>("HomeScene");
    // From here down the classes come from heel/props, in alphabetical order.
    registry.RegisterComponent<BeamWalkTrigger>("Heel.BeamWalkTrigger");
    registry.RegisterComponent<Bouncer>("Heel.Bouncer");
    registry.RegisterComponent<BreakableObstacle>("Heel.BreakableObstacle");
    registry.RegisterComponent<Bridge>("Heel.Bridge");
    registry.RegisterComponent<BridgeTrigger>("Heel.BridgeTrigger");
    registry.RegisterComponent<Collectable>("Heel.Collectable");
    registry.RegisterComponent<DeadZone>("Heel.DeadZone");
    registry.RegisterComponent<FlyTrigger>("Heel.FlyTrigger");
    registry.RegisterComponent<HorizontalPole>("Heel.HorizontalPole");
    registry.RegisterComponent<JumpOnManTrigger>("Heel.JumpOnManTrigger");
    registry.RegisterComponent<JumpSplitTrigger>("Heel.JumpSplitTrigger");
    registry.RegisterComponent<JumpTrigger>("Heel.JumpTrigger");
    registry.RegisterComponent<KneelTrigger>("Heel.KneelTrigger");
    registry.RegisterComponent<KneelZone>("Heel.KneelZone");
    registry.RegisterComponent<Obstacle>("Heel.Obstacle");
    registry.RegisterComponent<Platform>("Heel.Platform");
    registry.RegisterComponent<PodiumObstacle>("Heel.PodiumObstacle");
    registry.RegisterComponent<Pole>("Heel.Pole");
    registry.RegisterComponent<PowerUpPad>("Heel.PowerUpPad");
    registry.RegisterComponent<Shockwave>("Heel.Shockwave");
    registry.RegisterComponent<SplitTrigger>("Heel.SplitTrigger");
    registry.RegisterComponent<StompTrigger>("Heel.StompTrigger");
    registry.RegisterComponent<SwingTrigger>("Heel.SwingTrigger");
    registry.RegisterComponent<WallWalkTrigger>("Heel.WallWalkTrigger");
    registry.RegisterComponent<WinZone>("Heel.WinZone");
    registry.RegisterComponent<WinZoneTrigger>("Heel.WinZoneTrigger");
}

} // namespace Heel
