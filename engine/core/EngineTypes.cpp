#include "engine/core/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ShotSequence.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/path/PathCurve.h"
#include "engine/scene/SceneCamera.h"
#include "engine/tween/Ease.h"

namespace Engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.RegisterComponent<TouchSurface>("Engine.TouchSurface");
    registry.RegisterComponent<SceneCamera>("Engine.SceneCamera");
    Easing::RegisterNames();
    registry.RegisterComponent<PathCurve>("Engine.PathCurve");
    AnimatorController::RegisterNames();
    registry.RegisterAsset<AnimatorController>("Engine.AnimatorController");
    registry.RegisterComponent<Animator>("Engine.Animator");
    VirtualCamera::RegisterNames();
    ShotSequence::RegisterNames();
    registry.RegisterComponent<VirtualCamera>("Engine.VirtualCamera");
    registry.RegisterComponent<CameraBrain>("Engine.CameraBrain");
    registry.RegisterComponent<ShotSequence>("Engine.ShotSequence");
    ParticleEmitter::RegisterNames();
    registry.RegisterComponent<ParticleEmitter>("Engine.ParticleEmitter");
}

} // namespace Engine
