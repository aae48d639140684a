/*
 * Ties the mode's component classes to the type names that level content uses, in a single
 * function that needs only the registry.
 */
#include "surf/SurfTypes.h"

#include "engine/core/Registry.h"
#include "surf/Effects.h"
#include "surf/GameCamera.h"
#include "surf/MapGenerator.h"
#include "surf/Obstacles.h"
#include "surf/Pickups.h"
#include "surf/PlayerController.h"
#include "surf/RubberEffect.h"
#include "surf/ShowroomSurfer.h"
#include "surf/SimpleCameraController.h"
#include "surf/SurfBotTrack.h"
#include "surf/SurfLevel.h"

namespace Surf {

// A component class added to the mode needs a line here before content can name it through this
// registry. The strings are part of the content format: changing one breaks the scenes that use
// it, while a C++ class can be renamed freely as long as its string stays.
void RegisterTypes(Engine::TypeRegistry& registry) {
    // These six static calls take no registry and are made before the first component is
    // registered.
    PlayerController::RegisterNames();
    PowerUpAnimation::RegisterNames();
    PoolManager::RegisterNames();
    MapGenerator::RegisterNames();
    CubeElement::RegisterNames();
    RubberEffect::RegisterNames();
    registry.RegisterComponent<Level>("Surf.Level");
    // Follows Level, which its Bind names as the base and from which it takes fields such as
    // player and speed.
    registry.RegisterComponent<LevelEndlessMode>("Surf.LevelEndlessMode");
    // The endless level looks for this component on each section copy and quotes this name in its
    // error message, so the two should change together.
    registry.RegisterComponent<Pathway>("Surf.Pathway");
    // Comes from the Test namespace in the level header. The LevelItem bases of both namespaces
    // get no name here.
    registry.RegisterComponent<Test::Level>("Test.Level");
    registry.RegisterComponent<PlayerController>("Surf.PlayerController");
    registry.RegisterComponent<Skate>("Surf.Skate");
    registry.RegisterComponent<SkatePickup>("Surf.SkatePickup");
    registry.RegisterComponent<Collectable>("Surf.Collectable");
    registry.RegisterComponent<Block>("Surf.Block");
    registry.RegisterComponent<BlockAnimProxy>("Surf.BlockAnimProxy");
    registry.RegisterComponent<CubeObstacle>("Surf.CubeObstacle");
    registry.RegisterComponent<BigObstacle>("Surf.BigObstacle");
    registry.RegisterComponent<PodiumObstacle>("Surf.PodiumObstacle");
    registry.RegisterComponent<WinZoneTrigger>("Surf.WinZoneTrigger");
    registry.RegisterComponent<FlyTrigger>("Surf.FlyTrigger");
    registry.RegisterComponent<MultiplierNumberTrigger>("Surf.MultiplierNumberTrigger");
    registry.RegisterComponent<ObstacleController>("Surf.ObstacleController");
    registry.RegisterComponent<DetectBodyHit>("Surf.DetectBodyHit");
    registry.RegisterComponent<Destroyer>("Surf.Destroyer");
    registry.RegisterComponent<SceneEventTrigger>("Surf.SceneEventTrigger");
    // This name and the next carry no "Surf." prefix, and content has to spell them exactly so.
    registry.RegisterComponent<DestroyPlatform>("DestroyPlatform");
    registry.RegisterComponent<TrignometricMovement>("TrignometricMovement");
    registry.RegisterComponent<GameCamera>("Surf.GameCamera");
    registry.RegisterComponent<PowerUpAnimation>("Surf.PowerUpAnimation");
    registry.RegisterComponent<BotTrack>("Surf.BotTrack");
    registry.RegisterComponent<MapGenerator>("Surf.MapGenerator");
    registry.RegisterComponent<PoolManager>("Surf.PoolManager");
    registry.RegisterComponent<CubeElement>("Surf.CubeElement");
    registry.RegisterComponent<RoadCubeGen>("Surf.RoadCubeGen");
    registry.RegisterComponent<ShowroomSurfer>("Surf.ShowroomSurfer");
    registry.RegisterComponent<SimpleCameraController>("Surf.SimpleCameraController");
    registry.RegisterComponent<RubberEffect>("Surf.RubberEffect");
    registry.RegisterComponent<UIBoostController>("Surf.UIBoostController");
}

} // namespace Surf
