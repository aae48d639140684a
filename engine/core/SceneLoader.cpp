/*
 * Turns parsed JSON descriptions into trees of scene objects, either to fill a whole scene or to
 * add one template instance to it. Both entry points build the complete tree first, then run the
 * work put off during building, log the collected errors, and wake the objects last. Build calls
 * itself for children and goes through BuildFromTemplate for nested templates, which get their own
 * ids and error list. A LoadContext travels along, holding the current position for messages. A
 * bad part is recorded and skipped, so the rest still loads.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// Counts template hops only, since plain children keep their parent's depth. Depths 0 to 32 are
// built and 33 is refused, which ends the recursion of a template that contains itself.
constexpr int MAX_TEMPLATE_DEPTH = 32;

// The returned function keeps a reference to `ids`, so it sees ids added later, and the map must
// outlive it. For "door/Hinge/Pin" it looks up the id "door", then asks that object's transform
// for "Hinge/Pin"; an unknown id or child gives null.
std::function<SceneObject*(std::string_view)> FinderFor(std::map<std::string, SceneObject*>& ids) {
    return [&ids](std::string_view ref) -> SceneObject* {
        size_t slash = ref.find('/');
        std::string id(ref.substr(0, slash));
        auto it = ids.find(id);
        if (it == ids.end()) return nullptr;
        if (slash == std::string_view::npos) return it->second;
        Transform* t = it->second->GetTransform().Find(ref.substr(slash + 1));
        return t ? &t->GetSceneObject() : nullptr;
    };
}

void ReportErrors(const LoadContext& ctx) {
    for (const std::string& e : ctx.errors) Log::Error(e);
}

} // namespace

// Must run after the whole tree is built and while the id map behind ctx.findObject still exists,
// so that deferred work can reach objects declared later in the file.
void SceneLoader::Finish(LoadContext& ctx) {
    for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
    ctx.deferred.clear();
}

// A missing key leaves the current value alone. BuildFromTemplate depends on this when it lays an
// instance's own keys over an object the template has already set up.
void SceneLoader::ApplyObjectFields(SceneObject& obj, const Json& desc, LoadContext& ctx) {
    auto where = ctx.where;
    auto readVec = [&](const char* key, auto apply) {
        auto it = desc.find(key);
        if (it == desc.end()) return;
        Vector3 v;
        if (!ReadFloats(*it, &v.x, 3)) {
            // The position is extended just for this message, for example to
            // "objects[2].position", then put back so later errors don't inherit the key.
            ctx.where = where + "." + key;
            ctx.Error("expected three numbers, found " + it->dump());
            ctx.where = where;
            return;
        }
        apply(v);
    };
    if (auto it = desc.find("name"); it != desc.end() && it->is_string()) obj.SetName(it->get<std::string>());
    if (auto it = desc.find("tag"); it != desc.end() && it->is_string()) obj.SetTag(it->get<std::string>());
    if (auto it = desc.find("layer"); it != desc.end()) {
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 31) obj.layer = it->get<int>();
        else ctx.Error("layer must be a whole number 0 to 31, found " + it->dump());
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        // Sets just the object's own flag. Nothing wakes until PopulateScene or Instantiate calls
        // UpdateActiveInHierarchy at the end.
        if (it->is_boolean()) obj.activeSelf = it->get<bool>();
        else ctx.Error("active must be true or false");
    }
    readVec("position", [&](Vector3 v) { obj.GetTransform().SetLocalPosition(v); });
    readVec("rotation", [&](Vector3 v) { obj.GetTransform().SetLocalEulerAngles(v); });
    readVec("scale", [&](Vector3 v) { obj.GetTransform().SetLocalScale(v); });
}

void SceneLoader::AddComponents(SceneObject& obj, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("components must be a list");
        return;
    }
    std::string where = ctx.where;
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.where = where + ".components[" + std::to_string(i) + "]";
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error("a component needs a \"type\" name");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        std::unique_ptr<Object> made = runtime.GetRegistry().Create(type);
        // The cast is null both for an unknown type and for a registered type that isn't a
        // component, so one check covers both. Ownership leaves `made` only after it succeeds;
        // until then `made` frees the object.
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) {
            ctx.Error("unknown component type '" + type + "'");
            continue;
        }
        made.release();
        std::unique_ptr<Component> owned(component);
        // The enabled flag and the fields are set before the component is attached, and long
        // before anything wakes.
        if (auto e = c.find("enabled"); e != c.end() && e->is_boolean()) owned->enabled = e->get<bool>();
        runtime.GetRegistry().ApplyFields(*owned, c, ctx, {"type", "enabled"});
        obj.AttachComponent(std::move(owned), false);
    }
    ctx.where = where;
}

// Keys read "Type.field", optionally with a child path in front. "Arm/Hand:Light.color" splits at
// the colon into the child "Arm/Hand" and "Light.color", then at the last dot into type "Light"
// and field "color". Without a colon the target is `obj` itself.
void SceneLoader::ApplyOverrides(SceneObject& obj, const Json& set, LoadContext& ctx) {
    if (!set.is_object()) {
        ctx.Error("\"set\" must map \"Type.field\" to values");
        return;
    }
    std::string where = ctx.where;
    for (auto it = set.begin(); it != set.end(); ++it) {
        ctx.where = where + ".set[\"" + it.key() + "\"]";
        std::string key = it.key();
        SceneObject* target = &obj;
        size_t colon = key.find(':');
        if (colon != std::string::npos) {
            Transform* t = obj.GetTransform().Find(key.substr(0, colon));
            if (!t) {
                ctx.Error("no child '" + key.substr(0, colon) + "'");
                continue;
            }
            target = &t->GetSceneObject();
            key = key.substr(colon + 1);
        }
        size_t dot = key.rfind('.');
        if (dot == std::string::npos) {
            ctx.Error("expected \"Type.field\"");
            continue;
        }
        std::string type = key.substr(0, dot), field = key.substr(dot + 1);
        Component* found = nullptr;
        // The first component of that type wins; a second one on the same object can't be reached
        // by a key.
        for (auto& c : target->components)
            if (c->GetTypeName() == type) {
                found = c.get();
                break;
            }
        if (!found) {
            ctx.Error("'" + target->GetName() + "' has no component '" + type + "'");
            continue;
        }
        // Wrapping the value as a one-key object lets an override go through the same ApplyFields
        // as ordinary component fields.
        Json one = Json::object();
        one[field] = it.value();
        runtime.GetRegistry().ApplyFields(*found, one, ctx);
    }
    ctx.where = where;
}

std::unique_ptr<SceneObject> SceneLoader::BuildFromTemplate(const Json& desc, IdScope& /*ids*/, LoadContext& ctx,
                                                            int depth) {
    const Json& ref = desc["template"];
    if (!ref.is_string()) {
        ctx.Error("\"template\" must be a resource path");
        return nullptr;
    }
    auto tmpl = runtime.GetResources().LoadTemplate(ref.get<std::string>());
    if (!tmpl) {
        ctx.Error("template '" + ref.get<std::string>() + "' could not be loaded");
        return nullptr;
    }
    // Ids inside a template are its own; the instance reaches them through "#instanceId/Child".
    LoadContext inner;
    inner.file = tmpl->GetPath();
    inner.where = "root";
    inner.resources = ctx.resources;
    IdScope innerIds;
    inner.findObject = FinderFor(innerIds);
    std::unique_ptr<SceneObject> obj = Build(tmpl->GetRoot(), innerIds, inner, depth + 1);
    // Has to happen before innerIds goes out of scope, and before the instance's overrides, so
    // that those are applied last.
    Finish(inner);
    // Copied before the null check, so the reason for a failed template still reaches the
    // outermost caller, which does the logging.
    for (auto& e : inner.errors) ctx.errors.push_back(e);
    if (!obj) return nullptr;
    ApplyObjectFields(*obj, desc, ctx);
    // Uses ctx rather than `inner`, so object references in an override are looked up among the
    // ids of the file that places the instance.
    if (auto it = desc.find("set"); it != desc.end()) ApplyOverrides(*obj, *it, ctx);
    return obj;
}

// Returns a detached tree with no scene set, or null when the description is refused. Keys,
// components and children of a template instance are added on top of what the template supplied.
std::unique_ptr<SceneObject> SceneLoader::Build(const Json& desc, IdScope& ids, LoadContext& ctx, int depth) {
    if (depth > MAX_TEMPLATE_DEPTH) {
        ctx.Error("templates nest too deep (a template that contains itself?)");
        return nullptr;
    }
    if (!desc.is_object()) {
        ctx.Error("an object must be a JSON object");
        return nullptr;
    }
    static const std::initializer_list<std::string_view> known = {
        "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
        "template", "set"};
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            ctx.Error("unknown object key '" + it.key() + "'");

    std::unique_ptr<SceneObject> obj;
    if (desc.contains("template")) {
        obj = BuildFromTemplate(desc, ids, ctx, depth);
        if (!obj) return nullptr;
    } else {
        obj = std::make_unique<SceneObject>("Object");
        ApplyObjectFields(*obj, desc, ctx);
    }
    if (auto it = desc.find("id"); it != desc.end()) {
        if (!it->is_string()) ctx.Error("id must be a string");
        else if (!ids.emplace(it->get<std::string>(), obj.get()).second)
            ctx.Error("id '" + it->get<std::string>() + "' is used twice");
    }
    if (auto it = desc.find("components"); it != desc.end()) AddComponents(*obj, *it, ctx);
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) ctx.Error("children must be a list");
        else {
            std::string where = ctx.where;
            for (size_t i = 0; i < it->size(); ++i) {
                ctx.where = where + ".children[" + std::to_string(i) + "]";
                std::unique_ptr<SceneObject> child = Build((*it)[i], ids, ctx, depth);
                // A refused child is dropped while its siblings are kept.
                if (!child) continue;
                child->parent = obj.get();
                obj->children.push_back(std::move(child));
            }
            ctx.where = where;
        }
    }
    return obj;
}

// Without an "objects" list the scene gains no roots but is still marked loaded, with the error
// counted in loadErrors.
void SceneLoader::PopulateScene(Scene& scene, const TemplateResource& file) {
    LoadContext ctx;
    ctx.file = file.GetPath();
    ctx.resources = &runtime.GetResources();
    IdScope ids;
    ctx.findObject = FinderFor(ids);
    const Json& root = file.GetRoot();
    const Json* objects = nullptr;
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) objects = &root["objects"];
    else ctx.Error("a scene file needs an \"objects\" list");
    if (objects) {
        for (size_t i = 0; i < objects->size(); ++i) {
            ctx.where = "objects[" + std::to_string(i) + "]";
            std::unique_ptr<SceneObject> obj = Build((*objects)[i], ids, ctx, 0);
            if (!obj) continue;
            obj->SetSceneRecursive(&scene);
            scene.roots.push_back(std::move(obj));
        }
    }
    // Runs after the last root, so work deferred by objects[0] can find an id declared in
    // objects[5].
    Finish(ctx);
    ReportErrors(ctx);
    scene.loadErrors = int(ctx.errors.size());
    // Set before waking, so code that runs as objects wake already sees the scene as loaded.
    scene.loaded = true;
    // Waking may move roots elsewhere (objects kept across loads), so walk a snapshot.
    std::vector<Handle<SceneObject>> roots;
    for (auto& r : scene.roots) roots.push_back(r.get());
    // Skips roots that were destroyed or moved to another scene by an earlier root's waking.
    for (auto& h : roots)
        if (SceneObject* r = h.Get(); r && r->GetScene() == &scene) r->UpdateActiveInHierarchy(true);
}

// On a failed build it returns null before touching any scene or parent. Otherwise the object goes
// under `parent` and into its scene, or becomes a root of the active scene, creating "Untitled"
// when there is none.
SceneObject* SceneLoader::Instantiate(const TemplateResource& tmpl, Transform* parent, const Vector3* position,
                                      const Quaternion* rotation) {
    LoadContext ctx;
    ctx.file = tmpl.GetPath();
    ctx.where = "root";
    ctx.resources = &runtime.GetResources();
    IdScope ids;
    ctx.findObject = FinderFor(ids);
    std::unique_ptr<SceneObject> obj = Build(tmpl.GetRoot(), ids, ctx, 0);
    Finish(ctx);
    ReportErrors(ctx);
    if (!obj) return nullptr;
    SceneObject* raw = obj.get();
    Scene* scene = nullptr;
    if (parent) {
        SceneObject& p = parent->GetSceneObject();
        raw->parent = &p;
        scene = p.scene;
        p.children.push_back(std::move(obj));
    } else {
        scene = runtime.GetActiveScene() ? runtime.GetActiveScene() : runtime.CreateScene("Untitled");
        scene->roots.push_back(std::move(obj));
    }
    raw->SetSceneRecursive(scene);
    // The parent link was written directly, so the transform is marked dirty before the pose is
    // set. Position and rotation are world values and need the parent in place first.
    raw->GetTransform().MarkDirty();
    if (position) raw->GetTransform().SetPosition(*position);
    if (rotation) raw->GetTransform().SetRotation(*rotation);
    // Comes last so components wake with their final scene, parent and pose. Under an inactive
    // parent the value passed is false; a root follows whether its scene is loaded.
    raw->UpdateActiveInHierarchy(raw->parent ? raw->parent->activeInHierarchy : (scene && scene->loaded));
    return raw;
}

} // namespace Engine
