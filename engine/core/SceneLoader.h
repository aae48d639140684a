// Builds object trees from scene and template files through the type registry. Runtime-internal.
#pragma once

#include "engine/core/Registry.h"

#include <map>
#include <string>

namespace Engine {

class Runtime;
class Scene;
class SceneObject;
class TemplateResource;
class Transform;

// File format, shared by scenes ({"objects": [...]}) and templates (one object at the top):
//   { "name": "Gem", "id": "gem", "tag": "Gem", "layer": 3, "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Engine.MeshRenderer", "enabled": true, "shape": "SPHERE", ... } ],
//     "children": [ ... ] }
// A placed template:
//   { "template": "Props/Gem", "name": "Gem 3", "position": [0, 0, 12],
//     "set": { "Heel.Gem.value": 2, "Glow:Engine.MeshRenderer.color": "#FFEE00" } }
// Field references: "#id" is the object with that id in the same file, "#id/Child/Path" one below it.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime) : runtime(runtime) {}

    // Fills an empty scene from its file and wakes its objects. Errors are logged with file and place.
    void PopulateScene(Scene& scene, const TemplateResource& file);
    // Copies a template under parent (or into the active scene) and wakes it; null when the template is bad.
    SceneObject* Instantiate(const TemplateResource& tmpl, Transform* parent, const Vector3* position,
                             const Quaternion* rotation);

private:
    using IdScope = std::map<std::string, SceneObject*>;
    std::unique_ptr<SceneObject> Build(const Json& desc, IdScope& ids, LoadContext& ctx, int depth);
    std::unique_ptr<SceneObject> BuildFromTemplate(const Json& desc, IdScope& ids, LoadContext& ctx, int depth);
    void ApplyObjectFields(SceneObject& obj, const Json& desc, LoadContext& ctx);
    void AddComponents(SceneObject& obj, const Json& list, LoadContext& ctx);
    void ApplyOverrides(SceneObject& obj, const Json& set, LoadContext& ctx);
    void Finish(LoadContext& ctx);

    Runtime& runtime;
};

} // namespace Engine
