/*
 * Fills a type registry with the engine's built-in components and assets, each under a fixed text
 * name, and gives the values of several enums text names as well. Some types add their names
 * through their own RegisterNames functions, and the UI types come last through a call that gets
 * the same registry. The names are literals independent of the C++ ones, so a class can be renamed
 * without touching data that refers to it.
 */
#include "engine/core/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ShotSequence.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/path/PathCurve.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/ConstantForce.h"
#include "engine/physics/scene/RagdollController.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

// The type names contain a dot themselves. An event call's operation is split at its last dot, so
// everything before that, such as "Engine.Animator", is compared whole with the registered name.
// Changing a name here breaks data that spells out the old one.
void RegisterEngineTypes(TypeRegistry& registry) {
    registry.RegisterComponent<TouchSurface>("Engine.TouchSurface");
    registry.RegisterComponent<SceneCamera>("Engine.SceneCamera");
    registry.RegisterComponent<MeshRenderer>("Engine.MeshRenderer");
    registry.RegisterComponent<SceneLight>("Engine.SceneLight");
    registry.RegisterComponent<SceneFog>("Engine.SceneFog");
    // Goes through the asset call, not the component one, and its text name leaves out the suffix
    // of the C++ type.
    registry.RegisterAsset<MaterialAsset>("Engine.Material");
    // Each pair ties a text to an enum value by the enumerator itself, not by position, so
    // reordering the enum leaves the names right. A new value has no name until it gets a pair of
    // its own.
    RegisterEnumNames<MeshShape>({{"NONE", MeshShape::NONE}, {"BOX", MeshShape::BOX}, {"SPHERE", MeshShape::SPHERE},
                                  {"CAPSULE", MeshShape::CAPSULE}, {"CYLINDER", MeshShape::CYLINDER},
                                  {"CONE", MeshShape::CONE}, {"PLANE", MeshShape::PLANE}, {"QUAD", MeshShape::QUAD},
                                  {"ROUNDED_BOX", MeshShape::ROUNDED_BOX}, {"FILE", MeshShape::FILE}});
    RegisterEnumNames<ShaderKind>({{"LIT", ShaderKind::LIT}, {"UNLIT", ShaderKind::UNLIT},
                                   {"VERTEX_COLOR", ShaderKind::VERTEX_COLOR}, {"GRADIENT", ShaderKind::GRADIENT},
                                   {"FACE_GRADIENT", ShaderKind::FACE_GRADIENT}, {"SPRITE", ShaderKind::SPRITE}});
    RegisterEnumNames<BlendMode>({{"OPAQUE", BlendMode::OPAQUE}, {"ALPHA", BlendMode::ALPHA},
                                  {"PREMULTIPLIED", BlendMode::PREMULTIPLIED}, {"ADDITIVE", BlendMode::ADDITIVE}});
    RegisterEnumNames<CullMode>({{"BACK", CullMode::BACK}, {"FRONT", CullMode::FRONT}, {"OFF", CullMode::OFF}});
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

    RegisterEnumNames<CapsuleAxis>({{"X", CapsuleAxis::X}, {"Y", CapsuleAxis::Y}, {"Z", CapsuleAxis::Z}});
    RegisterEnumNames<ForceMode>({{"FORCE", ForceMode::FORCE},
                                  {"IMPULSE", ForceMode::IMPULSE},
                                  {"VELOCITY_CHANGE", ForceMode::VELOCITY_CHANGE},
                                  {"ACCELERATION", ForceMode::ACCELERATION}});
    registry.RegisterComponent<Rigidbody>("Engine.Rigidbody");
    registry.RegisterComponent<ConstantForce>("Engine.ConstantForce");
    registry.RegisterComponent<BoxCollider>("Engine.BoxCollider");
    registry.RegisterComponent<SphereCollider>("Engine.SphereCollider");
    registry.RegisterComponent<CapsuleCollider>("Engine.CapsuleCollider");
    registry.RegisterComponent<MeshCollider>("Engine.MeshCollider");
    registry.RegisterComponent<RagdollController>("Engine.RagdollController");
    RegisterUiTypes(registry);
}

} // namespace Engine
