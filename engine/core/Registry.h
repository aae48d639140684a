// Exposes classes to data: the fields a scene or asset file may set and the operations an event list
// may call, declared once per class in its static Bind function.
//
//   struct Spinner : Component {
//       float speed = 90;
//       Handle<SceneObject> target;
//       void Reverse() { speed = -speed; }
//       static void Bind(ClassBuilder<Spinner>& b) {
//           b.Field("speed", &Spinner::speed).Field("target", &Spinner::target).Method("Reverse", &Spinner::Reverse);
//       }
//   };
//   registry.RegisterComponent<Spinner>("Demo.Spinner");
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

class Asset;
class Component;
class Resources;
class SceneObject;
class TemplateResource;
class TextResource;

using Json = nlohmann::ordered_json;

// Where a file is being read, for error messages, and how references in it resolve.
class LoadContext {
public:
    std::string file;
    // Path inside the file, such as ".items[2].speed". Codecs for nested values extend it before
    // each inner read and restore it afterwards, so an error names the exact spot.
    std::string where;
    Resources* resources = nullptr;
    // Gets the reference without its leading '#'. When it is not set, every object reference is
    // reported as unresolved.
    std::function<SceneObject*(std::string_view ref)> findObject;
    std::vector<std::string> errors;
    // Entries hold raw pointers to the field and to this context, so both must stay at the same
    // address until the entries have run.
    std::vector<std::function<void()>> deferred;  // reference fixes, run once every object exists

    void Error(std::string_view message);
};

// One settable field. The self pointer must have the type the binding expects, as given by
// TypeRecord::toSelf, or be the plain address of a nested record. False means the value did not
// fit, and the caller reports it.
struct FieldInfo {
    std::string name;
    std::function<bool(void* self, const Json& value, LoadContext& ctx)> set;
};
struct MethodInfo {
    std::string name;
    // Calls with a literal argument (null for none); false with a message when the argument does not fit.
    std::function<bool(void* self, const Json& arg, std::string& error)> call;
};

// The data face of one C++ type.
struct ClassInfo {
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The first entry with the name wins, so a field bound before Base() hides a base field of the
    // same name.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
};

// Names of an enumeration's members, for files that write them by name.
template <class E> struct EnumNames {
    // A function-local static gives one table for each enumeration and makes it on first use, so
    // names can be registered from any source file without depending on start-up order.
    static std::vector<std::pair<std::string, E>>& Table() {
        static std::vector<std::pair<std::string, E>> table;
        return table;
    }
};
template <class E> void RegisterEnumNames(std::initializer_list<std::pair<const char*, E>> names) {
    auto& t = EnumNames<E>::Table();
    // Clearing first makes a repeated registration replace the names instead of adding duplicates.
    t.clear();
    for (auto& [n, v] : names) t.emplace_back(n, v);
}

// Reads one JSON value into a C++ value; specialised per field type below.
template <class M, class Enable = void> struct FieldCodec;

template <class T> const ClassInfo& ClassInfoOf();

// Fills a ClassInfo with type-erased functions. Each one receives the object as a void pointer,
// passes it through the adapter if there is one, and casts the result to T.
template <class T> class ClassBuilder {
public:
    using Adapter = std::function<void*(void*)>;
    // A null adapter means that self already points to a T. Base() supplies one that converts from
    // the derived class.
    ClassBuilder(ClassInfo& info, Adapter adapt) : info(info), adapt(std::move(adapt)) {}

    template <class M, class U> ClassBuilder& Field(const char* name, M U::*member) {
        // A member inherited from a base class has that base in its pointer type, so U may differ
        // from T.
        static_assert(std::is_base_of_v<U, T> || std::is_same_v<U, T>);
        // Copied because the setter outlives this builder, which is a local variable while Bind
        // runs.
        Adapter a = adapt;
        info.fields.push_back({name, [a, member](void* self, const Json& v, LoadContext& ctx) {
                                   T* t = static_cast<T*>(a ? a(self) : self);
                                   // The member's type picks the codec at compile time, so binding
                                   // a type that has no codec does not compile.
                                   return FieldCodec<M>::Read(v, t->*member, ctx);
                               }});
        return *this;
    }
    // An operation without parameters ignores whatever argument the data gives.
    template <class U> ClassBuilder& Method(const char* name, void (U::*fn)()) {
        Adapter a = adapt;
        info.methods.push_back({name, [a, fn](void* self, const Json&, std::string&) {
                                    (static_cast<T*>(a ? a(self) : self)->*fn)();
                                    return true;
                                }});
        return *this;
    }
    template <class A, class U> ClassBuilder& Method(const char* name, void (U::*fn)(A)) {
        Adapter a = adapt;
        info.methods.push_back({name, [a, fn](void* self, const Json& arg, std::string& error) {
                                    // Decay strips const and reference, so a method taking const
                                    // std::string& is read into a plain std::string.
                                    std::decay_t<A> value{};
                                    // This context lasts for one call only and has no file or
                                    // resources; the caller gets the message built below, not the
                                    // errors collected in here.
                                    LoadContext ctx;
                                    if (!FieldCodec<std::decay_t<A>>::Read(arg, value, ctx)) {
                                        error = "argument does not fit: " + arg.dump();
                                        return false;
                                    }
                                    (static_cast<T*>(a ? a(self) : self)->*fn)(value);
                                    return true;
                                }});
        return *this;
    }
    // Binds the fields and operations of a base class into this one.
    template <class B> ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Adapters chain. If C derives from B and B from A, a field of A bound through C gets a C
        // pointer, turns it into a B pointer and then into an A pointer.
        Adapter outer = adapt;
        ClassBuilder<B> sub(info, [outer](void* self) -> void* {
            T* t = static_cast<T*>(outer ? outer(self) : self);
            // Going through T lets the compiler adjust the address when B does not lie at the
            // start of T; a cast straight from void could not do that.
            return static_cast<B*>(t);
        });
        // The base's entries land in the same ClassInfo as those of T, so a lookup needs no walk
        // up the class hierarchy.
        B::Bind(sub);
        return *this;
    }

private:
    ClassInfo& info;
    Adapter adapt;
};

// An inherited Bind that takes the base's builder does not match here, so a derived class needs
// its own Bind, which calls Base() to keep the inherited fields.
template <class T>
concept Bindable = requires(ClassBuilder<T>& b) { T::Bind(b); };

template <class T> const ClassInfo& ClassInfoOf() {
    // Built once, on first use, and kept until the program ends, so pointers to it in type records
    // stay valid.
    static const ClassInfo info = [] {
        ClassInfo i;
        // A type without Bind gets an empty table: it can still be registered and created, but
        // setting a field on it reports an unknown name.
        if constexpr (Bindable<T>) {
            ClassBuilder<T> b(i, nullptr);
            T::Bind(b);
        }
        return i;
    }();
    return info;
}

// A registered component or asset type.
class TypeRecord {
public:
    std::string name;
    bool isComponent = false;
    std::function<std::unique_ptr<Object>()> create;
    std::function<void*(Object*)> toSelf;  // from Object* to the pointer the field setters expect
    // Not owned; points to the static table from ClassInfoOf.
    const ClassInfo* info = nullptr;
};

// Owns the records and hands out raw pointers to them. Objects made by Create keep such a pointer,
// so the registry must outlive every use of their type record.
class TypeRegistry {
public:
    template <class T> void RegisterComponent(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        // The concrete class is known only here, so both the construction and the cast from Object
        // are captured as functions for later use by name.
        Add(name, true, [] { return std::unique_ptr<Object>(new T()); },
            [](Object* o) -> void* { return static_cast<T*>(o); }, &ClassInfoOf<T>());
    }
    template <class T> void RegisterAsset(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>);
        Add(name, false, [] { return std::unique_ptr<Object>(new T()); },
            [](Object* o) -> void* { return static_cast<T*>(o); }, &ClassInfoOf<T>());
    }

    const TypeRecord* Find(std::string_view name) const;
    // Makes an object of a registered type and stamps it with its record; null for unknown names.
    std::unique_ptr<Object> Create(std::string_view name) const;
    // Sets the fields of an object from a JSON object; unknown fields and bad values are reported.
    void ApplyFields(Object& object, const Json& fields, LoadContext& ctx,
                     std::initializer_list<std::string_view> skip = {}) const;
    // Calls a bound operation by name; false with a logged error when it is unknown or the argument is wrong.
    bool Invoke(Object& target, std::string_view method, const Json& arg = nullptr) const;
    std::vector<std::string> GetTypeNames() const;

private:
    void Add(const std::string& name, bool isComponent, std::function<std::unique_ptr<Object>()> create,
             std::function<void*(Object*)> toSelf, const ClassInfo* info);
    std::unordered_map<std::string, std::unique_ptr<TypeRecord>> types;
};

// ---- Field codecs ----

template <> struct FieldCodec<bool> {
    // Integers are accepted too: 0 is false and any other is true. A float such as 1.0 or the
    // string "true" is refused.
    static bool Read(const Json& v, bool& out, LoadContext&) {
        if (v.is_boolean()) out = v.get<bool>();
        else if (v.is_number_integer()) out = v.get<int64_t>() != 0;
        else return false;
        return true;
    }
};
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    // A float is accepted only when it is whole: 3.0 reads as 3, while 3.5 is refused.
    static bool Read(const Json& v, I& out, LoadContext&) {
        // Narrowed without a range check, so 300 in a uint8_t field becomes 44.
        if (v.is_number_integer()) out = I(v.get<int64_t>());
        else if (v.is_number_float() && v.get<double>() == double(int64_t(v.get<double>())))
            out = I(v.get<double>());
        else return false;
        return true;
    }
};
template <class F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const Json& v, F& out, LoadContext&) {
        if (!v.is_number()) return false;
        out = F(v.get<double>());
        return true;
    }
};
template <> struct FieldCodec<std::string> {
    static bool Read(const Json& v, std::string& out, LoadContext&) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
};
// Needs an array of exactly count numbers. The vector codecs pass the address of x, so their
// components must be floats that lie one after another from there.
bool ReadFloats(const Json& v, float* out, int count);
template <> struct FieldCodec<Vector2> {
    static bool Read(const Json& v, Vector2& out, LoadContext&) { return ReadFloats(v, &out.x, 2); }
};
template <> struct FieldCodec<Vector3> {
    static bool Read(const Json& v, Vector3& out, LoadContext&) { return ReadFloats(v, &out.x, 3); }
};
template <> struct FieldCodec<Vector4> {
    static bool Read(const Json& v, Vector4& out, LoadContext&) { return ReadFloats(v, &out.x, 4); }
};
// Rotations are written as Euler degrees.
template <> struct FieldCodec<Quaternion> {
    static bool Read(const Json& v, Quaternion& out, LoadContext&) {
        Vector3 e;
        // Read into a local first, so a bad value leaves the rotation unchanged. An array of four
        // numbers is refused.
        if (!ReadFloats(v, &e.x, 3)) return false;
        out = Quaternion::Euler(e);
        return true;
    }
};
// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <> struct FieldCodec<Color> {
    static bool Read(const Json& v, Color& out, LoadContext&);
};
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& v, E& out, LoadContext&) {
        if (v.is_number_integer()) {
            // Integers are not checked against the table, so a number without a registered name is
            // accepted.
            out = E(v.get<int64_t>());
            return true;
        }
        if (!v.is_string()) return false;
        // Names must match exactly, including case. With no names registered, only integers can be
        // read.
        for (auto& [n, e] : EnumNames<E>::Table())
            if (n == v.get<std::string>()) {
                out = e;
                return true;
            }
        return false;
    }
};
template <class M> struct FieldCodec<std::vector<M>> {
    static bool Read(const Json& v, std::vector<M>& out, LoadContext& ctx) {
        if (!v.is_array()) return false;
        // Clearing before the resize makes each element start from its default instead of keeping
        // an old value.
        out.clear();
        // Sized before the loop because a Handle element queues a pointer to its slot, and growing
        // the vector later would move the slots.
        out.resize(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            std::string saved = ctx.where;
            ctx.where += "[" + std::to_string(i) + "]";
            // A bad element is reported with its index and the others are still read. The final
            // false then makes the caller report the whole array as well.
            if (!FieldCodec<M>::Read(v[i], out[i], ctx)) {
                ctx.Error("value does not fit: " + v[i].dump());
                ok = false;
            }
            ctx.where = saved;
        }
        return ok;
    }
};
// String-keyed maps are JSON objects.
template <class M> struct FieldCodec<std::map<std::string, M>> {
    static bool Read(const Json& v, std::map<std::string, M>& out, LoadContext& ctx) {
        if (!v.is_object()) return false;
        out.clear();
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string saved = ctx.where;
            ctx.where += "." + it.key();
            // The entry is made before its value is read, so a bad value leaves its key in the
            // map. Map entries do not move, which keeps queued pointers to Handle values valid.
            if (!FieldCodec<M>::Read(it.value(), out[it.key()], ctx)) {
                ctx.Error("value does not fit: " + it.value().dump());
                ok = false;
            }
            ctx.where = saved;
        }
        return ok;
    }
};

// Plain records with a Bind function are read from nested objects.
template <class R>
struct FieldCodec<R, std::enable_if_t<Bindable<R> && !std::is_base_of_v<Object, R>>> {
    // Only the keys present are set; fields the JSON leaves out keep the values they had.
    static bool Read(const Json& v, R& out, LoadContext& ctx) {
        if (!v.is_object()) return false;
        // A plain record carries no type record, so its table comes from its static type and its
        // own address serves as self.
        const ClassInfo& info = ClassInfoOf<R>();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = info.FindField(it.key());
            std::string saved = ctx.where;
            ctx.where += "." + it.key();
            if (!f) ctx.Error("unknown field '" + it.key() + "'");
            else if (!f->set(&out, it.value(), ctx)) ctx.Error("value does not fit: " + it.value().dump());
            ctx.where = saved;
        }
        // True even if some fields failed: they were reported above with their own paths, so the
        // caller adds no error for the record as a whole.
        return true;
    }
};

// References to objects and components in the same file: "#id" or "#id/Child/Path".
SceneObject* ResolveObjectRef(const Json& v, LoadContext& ctx, bool& ok);
template <class T> struct FieldCodec<Handle<T>> {
    // True for a string means only that the reference is well formed and queued. Whether its
    // target exists is found out when the deferred functions run, since the object may come later
    // in the file.
    static bool Read(const Json& v, Handle<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.Reset();
            return true;
        }
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>()[0] != '#') return false;
        // The JSON is copied because the lambda runs later, when the original may be gone.
        Json copy = v;
        Handle<T>* slot = &out;
        LoadContext* c = &ctx;
        // By the time the lambda runs, ctx.where has moved on; this copy lets a late error still
        // name the right field.
        std::string where = ctx.where;
        ctx.deferred.push_back([copy, slot, c, where] {
            bool ok = true;
            std::string saved = c->where;
            c->where = where;
            SceneObject* o = ResolveObjectRef(copy, *c, ok);
            // An unresolved reference leaves the slot as it was, whereas an object without the
            // wanted component sets it to null.
            if (o) {
                if constexpr (std::is_same_v<T, SceneObject>) *slot = o;
                else {
                    T* t = o->template GetComponent<T>();
                    if (!t) c->Error("'" + copy.get<std::string>() + "' has no component of the wanted type");
                    *slot = t;
                }
            }
            c->where = saved;
        });
        return true;
    }
};

// Shared resources by content path: data assets, templates and text.
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, LoadContext& ctx);
std::shared_ptr<const TemplateResource> LoadTemplateForField(const std::string& path, LoadContext& ctx);
std::shared_ptr<const TextResource> LoadTextForField(const std::string& path, LoadContext& ctx);

template <class A> struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static bool Read(const Json& v, std::shared_ptr<A>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return false;
        auto asset = LoadAssetForField(v.get<std::string>(), ctx);
        out = std::dynamic_pointer_cast<A>(asset);
        // A null asset is skipped here because LoadAssetForField has already dealt with it; only
        // one that loaded but has another type is reported.
        if (asset && !out) ctx.Error("'" + v.get<std::string>() + "' is not of the wanted asset type");
        // Still true when out is null, so the caller does not add a second error for the same
        // value.
        return true;
    }
};
template <> struct FieldCodec<std::shared_ptr<const TemplateResource>> {
    static bool Read(const Json& v, std::shared_ptr<const TemplateResource>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return false;
        // A failed load clears the field and is reported by the loader, so this too returns true.
        // No cast is needed, as there is only one template type.
        out = LoadTemplateForField(v.get<std::string>(), ctx);
        return true;
    }
};
template <> struct FieldCodec<std::shared_ptr<const TextResource>> {
    static bool Read(const Json& v, std::shared_ptr<const TextResource>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return false;
        // Follows the same rule as templates: false is kept for values that are neither null nor a
        // string.
        out = LoadTextForField(v.get<std::string>(), ctx);
        return true;
    }
};

} // namespace Engine
