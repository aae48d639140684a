// Base of everything a scene or a resource holds, and weak handles that tell when their target is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class TypeRecord;

// Shared between an object and the handles to it; main thread only, so the count is a plain integer.
struct LifeToken {
    uint32_t refs = 1;
    bool alive = true;
    static void Retain(LifeToken* t) {
        if (t) ++t->refs;
    }
    static void Release(LifeToken* t) {
        if (t && --t->refs == 0) delete t;
    }
};

// Every scene object, component and data asset is an Object. Its life token outlives it so that
// handles can tell a destroyed target from a live one without owning it.
class Object {
public:
    Object() : token(new LifeToken) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        token->alive = false;
        LifeToken::Release(token);
        if (life) *life = false;
    }

    // The registered type of this object, or null for types never registered.
    const TypeRecord* GetTypeRecord() const { return typeRecord; }
    // Registered type name ("Engine.Camera"), or "" for unregistered types.
    const std::string& GetTypeName() const;

    LifeToken* GetToken() const { return token; }
    // A thread-safe flag for code that must check liveness off the main thread; made on first use.
    std::weak_ptr<bool> GetLifeToken() const {
        if (!life) life = std::make_shared<bool>(true);
        return life;
    }
    uint64_t GetInstanceId() const { return reinterpret_cast<uintptr_t>(token); }

private:
    friend class TypeRegistry;
    LifeToken* token;
    mutable std::shared_ptr<bool> life;
    const TypeRecord* typeRecord = nullptr;
};

// A non-owning reference that turns null once its target is destroyed. Main thread only.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr(target) {
        if (target) {
            token = static_cast<const Object*>(target)->GetToken();
            LifeToken::Retain(token);
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}
    Handle(const Handle& o) : ptr(o.ptr), token(o.token) { LifeToken::Retain(token); }
    Handle(Handle&& o) noexcept : ptr(o.ptr), token(o.token) {
        o.ptr = nullptr;
        o.token = nullptr;
    }
    Handle& operator=(const Handle& o) {
        if (token != o.token) {
            LifeToken::Retain(o.token);
            LifeToken::Release(token);
            token = o.token;
        }
        ptr = o.ptr;
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            LifeToken::Release(token);
            ptr = o.ptr;
            token = o.token;
            o.ptr = nullptr;
            o.token = nullptr;
        }
        return *this;
    }
    ~Handle() { LifeToken::Release(token); }

    // The target, or null when it was destroyed or never set.
    T* Get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    // True when a target was set and has been destroyed since.
    bool IsDestroyed() const { return ptr && !Get(); }
    void Reset() {
        LifeToken::Release(token);
        ptr = nullptr;
        token = nullptr;
    }

private:
    T* ptr = nullptr;
    LifeToken* token = nullptr;
};

// Checks a raw pointer that came from a handle-less place (for symmetry with Handle::Get).
template <class T> bool IsAlive(const Handle<T>& h) { return h.Get() != nullptr; }

} // namespace Engine
