// The five singleton bases: one static slot per class for a plain object or a scene component.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "quenmar/utilities/Logger.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace Quenmar::Utilities {

// Simple (unqualified) name of a C++ type, for log lines.
template <class T> std::string SimpleTypeName() {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : typeid(T).name();
    std::free(d);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A plain object made on first use, living for the process.
template <class T> class Singleton {
public:
    static T& Instance() {
        if (!Slot()) Slot() = std::make_unique<T>();
        return *Slot();
    }
    // Drops the instance so the next use makes a fresh one (tests).
    static void ResetInstance() { Slot().reset(); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

// A scene component that registers itself at creation; a later duplicate destroys its own scene object.
template <class T> class SingletonComponent : public Engine::Component {
public:
    static T* Instance() { return slot.Get(); }
    static void SetInstance(T* instance) { slot = instance; }

    void OnCreate() override { RegisterOrDestroy(false); }
    // True when this newcomer found a live instance and is going away.
    bool IsDuplicate() const { return duplicate; }

protected:
    void RegisterOrDestroy(bool persistent) {
        T* live = slot.Get();
        if (live && live != static_cast<T*>(this)) {
            duplicate = true;
            if (auto* rt = Engine::Runtime::Current()) rt->Destroy(&GetSceneObject());
            return;
        }
        slot = static_cast<T*>(this);
        if (persistent) {
            GetTransform().SetParent(nullptr, true);
            if (auto* rt = Engine::Runtime::Current()) rt->KeepAcrossLoads(GetSceneObject());
        }
    }

private:
    static inline Engine::Handle<T> slot;
    bool duplicate = false;
};

// As SingletonComponent, and kept across scene loads at the scene root.
template <class T> class SingletonPersistent : public SingletonComponent<T> {
public:
    void OnCreate() override { this->RegisterOrDestroy(true); }
};

// Searched for, or created, on the first read of Instance while none is live.
template <class T, bool PERSISTENT> class SingletonAutoCreateBase : public Engine::Component {
public:
    static T* Instance() {
        if (T* live = slot.Get()) return live;
        Engine::Runtime* rt = Engine::Runtime::Current();
        if (!rt) return nullptr;
        std::string name = SimpleTypeName<T>();
        Logger::Info("Don't have " + name + " on Scene");
        auto found = rt->FindObjectsOfType<T>();
        if (!found.empty()) {
            if (found.size() > 1) Logger::Error("There is more than one " + name + " in the scene.");
            slot = found.front();
        } else {
            Engine::SceneObject* obj = rt->CreateObject(name);
            slot = obj->AddComponent<T>();
        }
        if (PERSISTENT) rt->KeepAcrossLoads(slot.Get()->GetSceneObject());
        return slot.Get();
    }
    // The live instance, or null: neither searches nor creates one.
    static T* Existing() { return slot.Get(); }

    void OnCreate() override {
        if constexpr (PERSISTENT) {
            T* live = slot.Get();
            if (live && live != static_cast<T*>(this)) {
                duplicate = true;
                Engine::Runtime::Current()->Destroy(&GetSceneObject());
            }
        }
    }
    void OnDestroy() override {
        if constexpr (!PERSISTENT) {
            if (slot.Get() == static_cast<T*>(this)) slot.Reset();
        }
    }
    void OnApplicationQuit() override {
        if constexpr (!PERSISTENT) slot.Reset();
    }
    bool IsDuplicate() const { return duplicate; }

private:
    static inline Engine::Handle<T> slot;
    bool duplicate = false;
};

template <class T> using SingletonComponentAutoCreate = SingletonAutoCreateBase<T, false>;
template <class T> using SingletonPersistentAutoCreate = SingletonAutoCreateBase<T, true>;

} // namespace Quenmar::Utilities
