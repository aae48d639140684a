// Behaviour attached to a scene object: lifecycle hooks called by the runtime, routines and delayed calls.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <string>

namespace Engine {

class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *owner; }
    Transform& GetTransform() const { return owner->GetTransform(); }
    const std::string& GetName() const { return owner->GetName(); }

    // A disabled component gets no updates; its object may still be active.
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return enabled && owner && owner->IsActiveInHierarchy(); }

    // Lifecycle, in the order the runtime calls them
    virtual void OnCreate() {}                      // once, when the object is first active
    virtual void OnEnable() {}                      // each time it becomes active and enabled
    virtual void OnStart() {}                       // once, before its first update
    // The base versions mark the component so that the loop stops calling hooks it does not use;
    // an override must not call them.
    virtual void FixedUpdate() { skipFixed = true; }  // every physics step
    virtual void Update() { skipUpdate = true; }      // every frame
    virtual void LateUpdate() { skipLate = true; }    // every frame, after all updates and routines
    virtual void OnDisable() {}                     // when it stops being active and enabled
    virtual void OnDestroy() {}                     // once, before it goes away (only if it was created)
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, raised by the physics layer
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Routines owned by this component; they stop when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Named delayed calls (game time); cancelled by name, or with the component.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Lookups on the owning object
    template <class T> T* GetComponent() const { return owner->GetComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return owner->GetComponentInChildren<T>(includeInactive);
    }
    template <class T> T* GetComponentInParent() const { return owner->GetComponentInParent<T>(); }

    bool IsCreated() const { return created; }
    bool IsStarted() const { return started; }
    bool IsDestroyPending() const { return destroyPending; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class SceneLoader;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and no OnDisable since
    bool destroyPending = false;
    bool destroyed = false;
    bool skipUpdate = false, skipLate = false, skipFixed = false;
    int liveIndex = -1;  // slot in the runtime's update list
};

} // namespace Engine
