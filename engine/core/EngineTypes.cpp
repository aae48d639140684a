#include "engine/core/EngineTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/ConstantForce.h"
#include "engine/physics/scene/RagdollController.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/SceneCamera.h"

namespace Engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.RegisterComponent<TouchSurface>("Engine.TouchSurface");
    registry.RegisterComponent<SceneCamera>("Engine.SceneCamera");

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
}

} // namespace Engine
