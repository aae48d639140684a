#include "engine/core/EngineTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/TouchSurface.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.RegisterComponent<TouchSurface>("Engine.TouchSurface");
    registry.RegisterComponent<SceneCamera>("Engine.SceneCamera");
    registry.RegisterComponent<MeshRenderer>("Engine.MeshRenderer");
    registry.RegisterComponent<SceneLight>("Engine.SceneLight");
    registry.RegisterComponent<SceneFog>("Engine.SceneFog");
    registry.RegisterAsset<MaterialAsset>("Engine.Material");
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
    RegisterUiTypes(registry);
}

} // namespace Engine
