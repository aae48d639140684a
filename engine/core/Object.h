// Base of everything a scene or a resource holds, and weak handles that tell when their target is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class TypeRecord;

// Every scene object, component and data asset is an Object. Its life token outlives it so that
// handles can tell a destroyed target from a live one without owning it.
class Object {
public:
    Object() : life(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *life = false; }

    // The registered type of this object, or null for types never registered.
    const TypeRecord* GetTypeRecord() const { return typeRecord; }
    // Registered type name ("Engine.Camera"), or "" for unregistered types.
    const std::string& GetTypeName() const;

    std::weak_ptr<bool> GetLifeToken() const { return life; }
    uint64_t GetInstanceId() const { return reinterpret_cast<uintptr_t>(life.get()); }

private:
    friend class TypeRegistry;
    std::shared_ptr<bool> life;
    const TypeRecord* typeRecord = nullptr;
};

// A non-owning reference that turns null once its target is destroyed.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr(target) {
        if (target) token = static_cast<const Object*>(target)->GetLifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    // The target, or null when it was destroyed or never set.
    T* Get() const {
        if (!ptr) return nullptr;
        auto alive = token.lock();
        return alive && *alive ? ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    // True when a target was set and has been destroyed since.
    bool IsDestroyed() const { return ptr && !Get(); }
    void Reset() {
        ptr = nullptr;
        token.reset();
    }

private:
    T* ptr = nullptr;
    std::weak_ptr<bool> token;
};

// Checks a raw pointer that came from a handle-less place (for symmetry with Handle::Get).
template <class T> bool IsAlive(const Handle<T>& h) { return h.Get() != nullptr; }

} // namespace Engine
