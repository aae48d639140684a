/*
 * Turns names found in data into objects, field values and method calls. A type name leads to a
 * record, whose create function makes the object; Create stamps the object with that record, and
 * ApplyFields and Invoke need the stamp to reach the bound fields and methods. Problems met while
 * reading values are collected in the LoadContext, while failed calls go to the log.
 */
#include "engine/core/Registry.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Engine {

// With file "a.json" and where ".speed" the line starts "a.json at .speed: ". Nothing is thrown,
// so reading goes on and one pass can collect several errors.
void LoadContext::Error(std::string_view message) {
    std::string line = file.empty() ? std::string("<no file>") : file;
    if (!where.empty()) line += " at " + where;
    line += ": ";
    line += message;
    errors.push_back(std::move(line));
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : methods)
        if (m.name == name) return &m;
    return nullptr;
}

const std::string& Object::GetTypeName() const {
    static const std::string none;
    return typeRecord ? typeRecord->name : none;
}

void TypeRegistry::Add(const std::string& name, bool isComponent, std::function<std::unique_ptr<Object>()> create,
                       std::function<void*(Object*)> toSelf, const ClassInfo* info) {
    auto rec = std::make_unique<TypeRecord>();
    rec->name = name;
    rec->isComponent = isComponent;
    rec->create = std::move(create);
    rec->toSelf = std::move(toSelf);
    rec->info = info;
    // Register a name before making objects of it: a second registration replaces and frees the
    // record that earlier objects point to.
    types[name] = std::move(rec);
}

const TypeRecord* TypeRegistry::Find(std::string_view name) const {
    auto it = types.find(std::string(name));
    return it == types.end() ? nullptr : it->second.get();
}

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) const {
    const TypeRecord* rec = Find(name);
    if (!rec) return nullptr;
    std::unique_ptr<Object> obj = rec->create();
    // Only objects made here carry a record; ApplyFields and Invoke refuse one that was built
    // directly.
    obj->typeRecord = rec;
    return obj;
}

void TypeRegistry::ApplyFields(Object& object, const Json& fields, LoadContext& ctx,
                               std::initializer_list<std::string_view> skip) const {
    const TypeRecord* rec = object.GetTypeRecord();
    if (!rec) {
        ctx.Error("object has no registered type; its fields cannot be set");
        return;
    }
    // The setters take a void pointer to the concrete class, whose address can differ from that of
    // its Object base.
    void* self = rec->toSelf(&object);
    std::string where = ctx.where;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // A skipped key is neither set nor reported as unknown.
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        // Starts from the saved place each time, so the second key gives ".target" and not
        // ".speed.target".
        ctx.where = where + "." + it.key();
        const FieldInfo* f = rec->info->FindField(it.key());
        if (!f) ctx.Error("'" + rec->name + "' has no field '" + it.key() + "'");
        else if (!f->set(self, it.value(), ctx)) ctx.Error("value does not fit: " + it.value().dump());
    }
    ctx.where = where;
}

bool TypeRegistry::Invoke(Object& target, std::string_view method, const Json& arg) const {
    const TypeRecord* rec = target.GetTypeRecord();
    if (!rec) {
        Log::Error("Cannot call '", method, "': the target has no registered type");
        return false;
    }
    const MethodInfo* m = rec->info->FindMethod(method);
    if (!m) {
        Log::Error("'", rec->name, "' has no operation '", method, "'");
        return false;
    }
    std::string error;
    if (!m->call(rec->toSelf(&target), arg, error)) {
        Log::Error("'", rec->name, ".", method, "': ", error);
        return false;
    }
    return true;
}

std::vector<std::string> TypeRegistry::GetTypeNames() const {
    std::vector<std::string> out;
    for (auto& [n, r] : types) out.push_back(n);
    // The map has no fixed order; sorting makes the result the same on each call.
    std::sort(out.begin(), out.end());
    return out;
}

bool ReadFloats(const Json& v, float* out, int count) {
    if (!v.is_array() || int(v.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        // Values before a bad one are already written: [1, "a", 2] changes out[0] and then fails.
        if (!v[size_t(i)].is_number()) return false;
        out[i] = v[size_t(i)].get<float>();
    }
    return true;
}

bool FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext&) {
    if (v.is_string()) return Color::ParseHex(v.get<std::string>(), out);
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

SceneObject* ResolveObjectRef(const Json& v, LoadContext& ctx, bool& ok) {
    // Drops the leading '#', which the Handle codec has already checked for.
    std::string ref = v.get<std::string>().substr(1);
    SceneObject* o = ctx.findObject ? ctx.findObject(ref) : nullptr;
    if (!o) {
        ctx.Error("reference '#" + ref + "' resolves to nothing");
        ok = false;
    }
    return o;
}

std::shared_ptr<Asset> LoadAssetForField(const std::string& path, LoadContext& ctx) {
    // Without resources the result is null and no error is recorded.
    if (!ctx.resources) return nullptr;
    auto a = ctx.resources->LoadAsset(path);
    if (!a) ctx.Error("asset '" + path + "' could not be loaded");
    return a;
}

std::shared_ptr<const TemplateResource> LoadTemplateForField(const std::string& path, LoadContext& ctx) {
    if (!ctx.resources) return nullptr;
    auto t = ctx.resources->LoadTemplate(path);
    if (!t) ctx.Error("template '" + path + "' could not be loaded");
    return t;
}

std::shared_ptr<const TextResource> LoadTextForField(const std::string& path, LoadContext& ctx) {
    if (!ctx.resources) return nullptr;
    auto t = ctx.resources->LoadText(path);
    if (!t) ctx.Error("text '" + path + "' could not be loaded");
    return t;
}

} // namespace Engine
