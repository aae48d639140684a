// Scene objects: a named node with a transform, ordered children and components. Owned by a scene or a
// parent.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeCast.h"
#include "engine/math/Quaternion.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class Scene;
class SceneObject;

// Position, rotation and scale relative to the parent, with world-space views cached until something moves.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}

    SceneObject& GetSceneObject() const { return owner; }

    // Local pose (relative to the parent)
    Vector3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s);
    Vector3 GetLocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World pose
    Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // Scale in world space, ignoring any skew from rotated parents.
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }

    // Conversions between this node's space and world space
    Vector3 TransformPoint(Vector3 p) const { return GetLocalToWorld().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return GetWorldToLocal().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return GetRotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(GetRotation()) * d; }
    const Matrix4x4& GetLocalToWorld() const;
    Matrix4x4 GetWorldToLocal() const { return GetLocalToWorld().Inverse(); }

    // Movement helpers
    void Translate(Vector3 delta, bool worldSpace = false);
    // Rotates by Euler degrees, in local space by default.
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

    // Hierarchy
    Transform* GetParent() const;
    // Moves this node under parent (null: to the scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Finds a descendant by a "/"-separated path of names, or null.
    Transform* Find(std::string_view path) const;

    // Grows whenever this node's world pose may have changed (its own pose, an ancestor's, a new parent);
    // lets followers skip work.
    uint64_t GetVersion() const;
    // The same, counting only this node and its ancestors below `ancestor`: what moves it relative to
    // `ancestor` (all of GetVersion when `ancestor` is not above it).
    uint64_t GetVersionBelow(const Transform& ancestor) const;

private:
    friend class SceneObject;
    friend class SceneLoader;
    void MarkDirty();
    void MarkSubtreeDirty();

    SceneObject& owner;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    mutable Matrix4x4 localToWorld;
    mutable bool dirty = true;
    uint64_t stamp = 0; // of this node's last own change
};

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& GetName() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Layer 0 to 31.
    int GetLayer() const { return layer; }
    void SetLayer(int l);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    SceneObject* GetParent() const { return parent; }
    const std::vector<std::unique_ptr<SceneObject>>& GetChildren() const { return children; }
    Scene* GetScene() const { return scene; }

    // Activation: activeSelf is this node's own flag; activeInHierarchy also needs every parent active.
    bool GetActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Components
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the scene loader's factory); it wakes at once when active.
    Component* AttachComponent(std::unique_ptr<Component> component, bool wake = true);
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components; }

    // Lookup by type, base classes included; skips components being destroyed.
    template <class T> T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !IsBeingDestroyed(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !IsBeingDestroyed(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !IsBeingDestroyed(c.get())) out.push_back(t);
        for (const auto& child : children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // True once Destroy was called on this object (it goes away at the end of the frame).
    bool IsDestroyPending() const { return destroyPending; }

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend class SceneLoader;

    bool IsBeingDestroyed(const Component* c) const;
    void SetParentInternal(SceneObject* newParent, Scene* newScene, int index);
    void UpdateActiveInHierarchy(bool parentActive);
    void WakeComponents();
    void SetSceneRecursive(Scene* s);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyPending = false;
    Transform transform{*this};
    SceneObject* parent = nullptr;
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace Engine
