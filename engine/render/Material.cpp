// Material properties and the process-wide property name table.
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Engine {

namespace {

// Stores material properties as short lists of id and value, with the ids handed out by one name
// table for the whole process. A name is turned into an id under the table's lock; from then on
// getters and setters compare plain integers. The map leads from name to id and the vector from id
// back to name, so both must grow together and entries must never be removed or reordered.
// Materials themselves take no lock. A slot shares its material until Instance is called, which
// swaps in a private clone.
struct PropertyTable {
    std::mutex mutex;
    std::unordered_map<std::string, PropertyId> ids;
    std::vector<std::string> names;
};

// A local static is built on first use, so names can be interned while other globals are still
// being initialised, as COLOR_PROPERTY below does.
PropertyTable& Table() {
    static PropertyTable table;
    return table;
}

// Atomic so that materials created on different threads get different ids.
std::atomic<uint32_t> nextMaterialId{1};

// A linear search that returns null when the property is not set. The pointer leads into the
// vector, so it must not be kept across an insertion.
template <class T> T* Find(std::vector<std::pair<PropertyId, T>>& list, PropertyId prop) {
    for (auto& [key, value] : list)
        if (key == prop) return &value;
    return nullptr;
}
template <class T> const T* Find(const std::vector<std::pair<PropertyId, T>>& list, PropertyId prop) {
    for (const auto& [key, value] : list)
        if (key == prop) return &value;
    return nullptr;
}

const PropertyId COLOR_PROPERTY = Material::PropertyToId("_Color");

} // namespace

// The lookup and the insertion share one lock; otherwise two threads could give the same new name
// two ids.
PropertyId Material::PropertyToId(std::string_view name) {
    PropertyTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // The id is the index the name is about to take: the first name gets 0, the next 1. It has to
    // be read before the append.
    PropertyId id = PropertyId(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Material::PropertyName(PropertyId id) {
    PropertyTable& t = Table();
    std::lock_guard lock(t.mutex);
    static const std::string unknown;
    // Negative ids and ids not yet handed out give the static empty string, so there is always an
    // object to refer to.
    return id >= 0 && size_t(id) < t.names.size() ? t.names[size_t(id)] : unknown;
}

Material::Material(ShaderKind shader_, std::string name_)
    : name(std::move(name_)), shader(shader_), id(nextMaterialId++) {}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The copy constructor has duplicated the id as well, so a new one is needed to keep ids
    // unique. Property values are now separate, but the main texture is still shared through its
    // pointer.
    copy->id = nextMaterialId++;
    copy->name = name + " (instance)";
    return copy;
}

// Overwrites an existing entry or appends a new one, so each property appears at most once and the
// list keeps the order in which properties were first set.
void Material::SetColor(PropertyId prop, Color value) {
    if (Color* c = Find(colors, prop))
        *c = value;
    else
        colors.emplace_back(prop, value);
}

// The fallback is returned without being stored, so HasColor stays false after a miss.
Color Material::GetColor(PropertyId prop, Color fallback) const {
    const Color* c = Find(colors, prop);
    return c ? *c : fallback;
}

bool Material::HasColor(PropertyId prop) const {
    return Find(colors, prop) != nullptr;
}

Color Material::MainColor() const {
    return GetColor(COLOR_PROPERTY);
}
void Material::SetMainColor(Color value) {
    SetColor(COLOR_PROPERTY, value);
}

void Material::SetFloat(PropertyId prop, float value) {
    if (float* f = Find(floats, prop))
        *f = value;
    else
        floats.emplace_back(prop, value);
}

float Material::GetFloat(PropertyId prop, float fallback) const {
    const float* f = Find(floats, prop);
    return f ? *f : fallback;
}

Material& MaterialSlot::Instance() {
    // An empty slot first gets a default material, so the reference returned below always has an
    // object behind it.
    if (!current) current = std::make_shared<Material>();
    // Later calls return the same clone, so changes add up on it. SetShared clears the flag, and
    // the next call then clones the newly shared material.
    if (!instanced) {
        current = current->Clone();
        instanced = true;
    }
    return *current;
}

} // namespace Engine
