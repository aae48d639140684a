/*
 * Keeps a tree of named nodes, where each node holds a pose, its components and the ownership of
 * its children. Pose setters write local values and mark the subtree dirty; world matrices are
 * rebuilt from those values on the next read and cached. World-space setters convert into the
 * parent's space first, so the local pose stays the source of every world value. A change of
 * parent hands over ownership, scene, cached pose and active state, in that order. Active state
 * flows down the tree and registers or unregisters components with the current runtime.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

namespace Engine {

// ---- Transform ----

namespace {
// Stamps of pose changes, increasing over the process: a node's version is the newest stamp on its way to
// the root, so that a change reaches the versions of a whole subtree without visiting it.
std::atomic<uint64_t> lastStamp{0};
} // namespace

// The stamp is renewed even when the node is already dirty, because a follower may have read the
// version since the last change without reading the matrix. fetch_add returns the old value, so
// stamps start at 1 and 0 means never marked. Relaxed order is enough: the counter only hands out
// growing numbers and publishes no other data.
void Transform::MarkDirty() {
    stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    MarkSubtreeDirty();
}

// The early return relies on GetLocalToWorld cleaning ancestors before the node itself, which
// keeps a clean node from sitting below a dirty one. Cleaning in another order would leave stale
// matrices further down.
void Transform::MarkSubtreeDirty() {
    // A dirty node's subtree is dirty already.
    if (dirty) return;
    dirty = true;
    for (const auto& child : owner.children)
        child->transform.MarkSubtreeDirty();
}

// With stamps 5 here and 9 on the ancestor this returns 5, so a move of the ancestor alone does
// not look like a change. When the ancestor is this node the loop ends at once and the result is
// 0.
uint64_t Transform::GetVersionBelow(const Transform& ancestor) const {
    uint64_t v = 0;
    for (const SceneObject* o = &owner; o && o != &ancestor.owner; o = o->parent)
        v = std::max(v, o->transform.stamp);
    return v;
}

uint64_t Transform::GetVersion() const {
    uint64_t v = stamp;
    for (const SceneObject* p = owner.parent; p; p = p->parent)
        v = std::max(v, p->transform.stamp);
    return v;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale = s;
    MarkDirty();
}

// Recurses up through dirty parents and stops at the first clean one. The result refers to the
// cache, so its contents change with the next rebuild; copy it to keep a pose.
const Matrix4x4& Transform::GetLocalToWorld() const {
    if (dirty) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
        localToWorld = owner.parent ? owner.parent->transform.GetLocalToWorld() * local : local;
        dirty = false;
    }
    return localToWorld;
}

Vector3 Transform::GetPosition() const {
    if (!owner.parent) return localPosition;
    const Matrix4x4& m = GetLocalToWorld();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(owner.parent ? owner.parent->transform.InverseTransformPoint(p) : p);
}

// Multiplies the local rotations up to the root instead of reading the matrix, whose axes also
// carry scale.
Quaternion Transform::GetRotation() const {
    Quaternion q = localRotation;
    for (SceneObject* p = owner.parent; p; p = p->parent)
        q = p->transform.localRotation * q;
    return q;
}

// Removes the parent's turn from the wanted one: under a parent at yaw 90, a world yaw of 120 is
// stored as local yaw 30.
void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(owner.parent ? Quaternion::Inverse(owner.parent->transform.GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Both from the parent's pose, which this does not change; the subtree is marked once.
    if (owner.parent) {
        const Transform& parent = owner.parent->transform;
        p = parent.InverseTransformPoint(p);
        q = Quaternion::Inverse(parent.GetRotation()) * q;
    }
    localPosition = p;
    localRotation = q.Normalized();
    MarkDirty();
}

Vector3 Transform::GetLossyScale() const {
    Vector3 s = localScale;
    for (SceneObject* p = owner.parent; p; p = p->parent)
        s = Vector3::Scale(p->transform.localScale, s);
    return s;
}

// A local delta is turned by the world rotation but not scaled. Under a parent of scale 2, a delta
// of length 1 still moves the node 1 world unit, stored as 0.5 locally.
void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

// Multiplying on the left turns about the world axes, on the right about the node's own axes.
void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (worldSpace)
        SetRotation(r * GetRotation());
    else
        SetLocalRotation(localRotation * r);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - GetPosition();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::GetParent() const {
    return owner.parent ? &owner.parent->transform : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->owner : nullptr;
    if (np == owner.parent) return;
    // Walking up from the new parent finds this node if it is an ancestor. Linking them anyway
    // would close a loop that the upward walks here never leave.
    for (SceneObject* p = np; p; p = p->parent)
        if (p == &owner) {
            Log::Error("SetParent: '", owner.name, "' cannot become a child of its own descendant");
            return;
        }
    // The world pose has to be read before the move, since afterwards the same getters answer
    // relative to the new parent.
    Vector3 wp = GetPosition();
    Quaternion wr = GetRotation();
    Vector3 ws = GetLossyScale();
    Scene* targetScene = np ? np->scene : owner.scene;
    owner.SetParentInternal(np, targetScene, -1);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = np ? np->transform.GetLossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. A parent axis of 0
        // cannot be divided out, so that axis takes the world value unchanged.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    } else {
        MarkDirty();
    }
}

int Transform::GetChildCount() const {
    return int(owner.children.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(owner.children.size())) return nullptr;
    return &owner.children[size_t(index)]->transform;
}

int Transform::GetSiblingIndex() const {
    const auto& list = owner.parent ? owner.parent->children
                                    : (owner.scene ? owner.scene->roots : owner.children /* none */);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner) return int(i);
    return 0;
}

// The index counts positions after this node has been taken out. In [A, B, C], moving A to 1
// leaves [B, C] and gives [B, A, C]; an index of 5 is clamped to 2, the end.
void Transform::SetSiblingIndex(int index) {
    auto* list = owner.parent ? &owner.parent->children : (owner.scene ? &owner.scene->roots : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &owner; });
    if (it == list->end()) return;
    auto self = std::move(*it);
    list->erase(it);
    index = std::clamp(index, 0, int(list->size()));
    list->insert(list->begin() + index, std::move(self));
}

// An empty path returns this node. Among children of the same name the first one wins, and the
// search does not go back to try the others when the rest of the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const SceneObject* node = &owner;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : node->children)
            if (child->name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(&node->transform);
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

// The explicit order matters: members are destroyed in reverse order of declaration, which would
// take the components before the children.
SceneObject::~SceneObject() {
    // Children first, then components, mirroring creation.
    children.clear();
    components.clear();
}

void SceneObject::SetLayer(int l) {
    if (l < 0 || l > 31) {
        Log::Error("Layer ", l, " of '", name, "' is outside 0..31");
        return;
    }
    layer = l;
}

bool SceneObject::IsBeingDestroyed(const Component* c) const {
    return c->destroyed;
}

// The owner is set before registration so that the component can reach its object when it wakes.
// On an inactive object it is only stored, and UpdateActiveInHierarchy registers it later.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool wake) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    if (wake && activeInHierarchy) {
        if (Runtime* rt = Runtime::Current()) {
            rt->RegisterLive(*raw);
        }
    }
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // A root counts as active only once its scene is loaded. Below an inactive parent only
    // activeSelf changes here, and takes effect when the parent becomes active.
    bool parentActive = parent ? parent->activeInHierarchy : (scene && scene->loaded);
    UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf && parentActive;
    // Children depend on this node only through this flag, so an unchanged value means nothing
    // below it changes either.
    if (now == activeInHierarchy) {
        return;
    }
    // Set before the calls below, so code they run sees the new state. The loops use indices
    // because growth of a vector during a call would invalidate iterators.
    activeInHierarchy = now;
    Runtime* rt = Runtime::Current();
    if (now) {
        // Wake and enable this node's components first, then the children's, as a load does.
        if (rt)
            for (size_t i = 0; i < components.size(); ++i)
                rt->RegisterLive(*components[i]);
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->UpdateActiveInHierarchy(true);
    } else {
        // Switching off runs in the reverse direction: children are unregistered while this node's
        // components are still registered.
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->UpdateActiveInHierarchy(false);
        if (rt)
            for (size_t i = 0; i < components.size(); ++i)
                rt->UnregisterLive(*components[i]);
    }
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene = s;
    for (auto& child : children)
        child->SetSceneRecursive(s);
}

// An index of -1 or one past the end appends. Without a new parent, newScene must be given,
// because its root list takes the node.
void SceneObject::SetParentInternal(SceneObject* newParent, Scene* newScene, int index) {
    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> self;
    auto takeFrom = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Ownership moves to the local pointer before the slot is erased; erasing a slot that
            // still owned the node would destroy it here.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent)
        takeFrom(parent->children);
    else if (scene)
        takeFrom(scene->roots);
    if (!self) {
        Log::Error("SetParent: '", name, "' is not owned by a parent or a scene");
        return;
    }
    // Taken after the removal, so that the index is checked against the right size when the old
    // and the new list are the same.
    auto& list = newParent ? newParent->children : newScene->roots;
    if (index < 0 || index > int(list.size())) index = int(list.size());
    list.insert(list.begin() + index, std::move(self));
    parent = newParent;
    SetSceneRecursive(newScene);
    transform.MarkDirty();
    // Comes last, because waking components may ask for the parent, scene or world pose, which are
    // all in place by now.
    UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy : (newScene && newScene->loaded));
}

} // namespace Engine
