/*
 * Owns the scenes, their object trees and the component lifecycle, and advances them all from
 * Frame. Frame moves the clock, carries out queued scene operations, runs fixed steps, then
 * starts, updates, late updates, rendering and the destroy queue, with routines resumed at set
 * points between. RegisterLive and UnregisterLive keep the live list, from which the three hook
 * lists are rebuilt when marked dirty. Scene operations and ordinary destruction are queued, so
 * callbacks can ask for them in the middle of a pass. The Time functions at the end read the clock
 * of the current runtime.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Settings.h"

#include <algorithm>

namespace Engine {
namespace {
// The constructor installs a runtime here, while Frame and UnloadAllScenes switch to their own and
// then restore the earlier value.
Runtime* currentRuntime = nullptr;
}

struct Runtime::PendingSceneOp {
    enum class Kind : int32_t { LOAD = 0, UNLOAD = 1, RELEASE = 2 } kind;
    std::string name;
    // An unload keeps the handle, not a pointer, so a scene that is already gone is simply not
    // found.
    int sceneHandle = 0;
    AsyncOperationPtr operation;
    uint64_t requestedFrame = 0;
};

Runtime::Runtime(RuntimeConfig cfg) : config(std::move(cfg)) {
    // Restored by the destructor, so runtimes that overlap have to be destroyed in reverse order
    // of creation.
    previous = currentRuntime;
    currentRuntime = this;
    // Comes before the resources, which keep a reference to it.
    registry = std::make_unique<TypeRegistry>();
    resources = std::make_unique<Resources>(config.contentDir, *registry);
    settings = std::make_unique<Settings>(config.dataDir.empty() ? "" : config.dataDir + "/settings.json");
    notices.Post(settings->GetLoadNotice());
    routines = std::make_unique<RoutineScheduler>(clock);
    // Kept outside the scenes list, so GetLoadedScenes, GetSceneByName and queued unloads do not
    // reach it; UnloadAllScenes handles it by name, after the others.
    persistent = std::make_unique<Scene>("KeptAcrossLoads");
    persistent->loaded = true;
    persistent->handle = nextSceneHandle++;
}

void Runtime::UnloadAllScenes() {
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    // Newest scene first. UnloadSceneNow leaves the list itself alone, so clear frees the scene
    // objects once all are torn down.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) UnloadSceneNow(**it);
    scenes.clear();
    activeScene = nullptr;
    UnloadSceneNow(*persistent);
    currentRuntime = saved;
}

Runtime::~Runtime() {
    // Tear scenes down while the runtime is still current, so components can reach it in OnDestroy.
    currentRuntime = this;
    UnloadAllScenes();
    // Saved after the scenes are gone, so changes made in OnDestroy are written too.
    settings->Save();
    // Systems and routines must outlive the scenes, because TeardownObject calls both.
    systems.clear();
    routines.reset();
    currentRuntime = previous;
}

Runtime* Runtime::Current() { return currentRuntime; }

// ---- Scenes ----

Scene* Runtime::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    scene->handle = nextSceneHandle++;
    scene->loaded = true;
    Scene* raw = scene.get();
    scenes.push_back(std::move(scene));
    // The first scene becomes the active one, which is where CreateObject puts objects without a
    // parent.
    if (!activeScene) activeScene = raw;
    return raw;
}

AsyncOperationPtr Runtime::LoadSceneAsync(const std::string& name) {
    auto op = std::make_unique<PendingSceneOp>();
    op->kind = PendingSceneOp::Kind::LOAD;
    op->name = name;
    op->operation = std::make_shared<AsyncOperation>();
    op->requestedFrame = clock.frameCount;
    // The caller and the queue share the operation. It is held here because op is moved into the
    // queue on the next line.
    AsyncOperationPtr result = op->operation;
    sceneOps.push_back(std::move(op));
    return result;
}

AsyncOperationPtr Runtime::UnloadSceneAsync(Scene* scene) {
    // Nothing is queued for a scene that is not loaded, is already unloading or is the persistent
    // one. Awaiting the null result through WaitFor does not wait.
    if (!scene || !scene->loaded || scene->unloading || scene == persistent.get()) return nullptr;
    // Set at the time of the request, so a second one in the same frame is refused.
    scene->unloading = true;
    auto op = std::make_unique<PendingSceneOp>();
    op->kind = PendingSceneOp::Kind::UNLOAD;
    op->sceneHandle = scene->handle;
    op->operation = std::make_shared<AsyncOperation>();
    op->requestedFrame = clock.frameCount;
    AsyncOperationPtr result = op->operation;
    sceneOps.push_back(std::move(op));
    return result;
}

AsyncOperationPtr Runtime::ReleaseUnusedResources() {
    auto op = std::make_unique<PendingSceneOp>();
    op->kind = PendingSceneOp::Kind::RELEASE;
    op->operation = std::make_shared<AsyncOperation>();
    op->requestedFrame = clock.frameCount;
    AsyncOperationPtr result = op->operation;
    sceneOps.push_back(std::move(op));
    return result;
}

Scene* Runtime::LoadSceneNow(const std::string& name) {
    auto file = resources->LoadSceneFile(name);
    if (!file) return nullptr;
    auto scene = std::make_unique<Scene>(name);
    scene->handle = nextSceneHandle++;
    Scene* raw = scene.get();
    // The list holds owning pointers, so raw stays valid even if the list grows while the scene is
    // filled.
    scenes.push_back(std::move(scene));
    SceneLoader loader(*this);
    loader.PopulateScene(*raw, *file);
    // TimeSinceLevelLoad counts from here, so it starts again with each scene file loaded.
    clock.levelLoadTime = clock.time;
    ++clock.sceneLoads;
    if (!activeScene) activeScene = raw;
    return raw;
}

void Runtime::ProcessSceneOps() {
    // Operations requested during the last frame complete now, in request order.
    std::vector<std::unique_ptr<PendingSceneOp>> ops;
    // The queue is emptied before any operation runs. Requests made by callbacks therefore land in
    // a fresh queue and wait for the next frame.
    ops.swap(sceneOps);
    for (auto& op : ops) {
        switch (op->kind) {
        case PendingSceneOp::Kind::LOAD:
            if (!LoadSceneNow(op->name)) Log::Error("Scene '", op->name, "' could not be loaded");
            break;
        case PendingSceneOp::Kind::UNLOAD: {
            auto it = std::find_if(scenes.begin(), scenes.end(),
                                   [&](auto& s) { return s->handle == op->sceneHandle; });
            if (it != scenes.end()) {
                Scene* s = it->get();
                UnloadSceneNow(*s);
                // Searched again because callbacks during the unload may have changed the list and
                // made the earlier iterator invalid.
                it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == s; });
                if (it != scenes.end()) scenes.erase(it);
                // Falls back to the first remaining scene. With none left it becomes null, and
                // CreateObject makes an "Untitled" scene when it needs one.
                if (activeScene == s) activeScene = scenes.empty() ? nullptr : scenes.front().get();
            }
            break;
        }
        case PendingSceneOp::Kind::RELEASE: resources->ReleaseUnused(); break;
        }
        // A failed load completes as well, so waiters are never stuck; done does not mean that the
        // scene exists.
        op->operation->Complete();
    }
}

void Runtime::UnloadSceneNow(Scene& scene) {
    scene.unloading = true;
    // Disable and destroy every root, last first, then free them.
    for (auto it = scene.roots.rbegin(); it != scene.roots.rend(); ++it) TeardownObject(**it);
    // Nothing is freed until every root was torn down, so OnDestroy can still reach objects in
    // other roots. Swapping the list out leaves the scene with no roots while the destructors run.
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.swap(scene.roots);
    roots.clear();
    scene.loaded = false;
    CompactLive();
}

Scene* Runtime::GetSceneByName(const std::string& name) const {
    // With several loaded scenes of one name, the first in the list wins.
    for (auto& s : scenes)
        if (s->name == name && s->loaded) return s.get();
    return nullptr;
}

bool Runtime::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded) return false;
    activeScene = scene;
    return true;
}

std::vector<Scene*> Runtime::GetLoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes)
        if (s->loaded) out.push_back(s.get());
    return out;
}

void Runtime::KeepAcrossLoads(SceneObject& root) {
    if (root.parent) {
        Log::Warning("KeepAcrossLoads works on root objects only; '", root.name, "' has a parent");
        return;
    }
    // Already kept, so a repeated call changes nothing.
    if (root.scene == persistent.get()) return;
    root.SetParentInternal(nullptr, persistent.get(), -1);
}

void Runtime::ForEachRoot(const std::function<void(SceneObject&)>& fn) const {
    // Persistent roots come first, then the scenes in list order. Index loops keep working when fn
    // adds roots, and those added to the end of a list are visited too.
    for (size_t i = 0; i < persistent->roots.size(); ++i) fn(*persistent->roots[i]);
    for (size_t s = 0; s < scenes.size(); ++s) {
        if (!scenes[s]->loaded) continue;
        auto& roots = scenes[s]->roots;
        for (size_t i = 0; i < roots.size(); ++i) fn(*roots[i]);
    }
}

// ---- Objects ----

SceneObject* Runtime::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    if (parent) {
        SceneObject& p = parent->GetSceneObject();
        raw->parent = &p;
        raw->scene = p.scene;
        // Attached to its owner before activation, so the object already has its place in the tree
        // when its active state is worked out from the parent.
        p.children.push_back(std::move(obj));
        raw->UpdateActiveInHierarchy(p.activeInHierarchy);
    } else {
        Scene* target = activeScene ? activeScene : CreateScene("Untitled");
        raw->scene = target;
        target->roots.push_back(std::move(obj));
        raw->UpdateActiveInHierarchy(target->loaded);
    }
    return raw;
}

SceneObject* Runtime::Instantiate(const TemplateResource& tmpl, Transform* parent) {
    SceneLoader loader(*this);
    return loader.Instantiate(tmpl, parent, nullptr, nullptr);
}

SceneObject* Runtime::Instantiate(const TemplateResource& tmpl, Vector3 position, Quaternion rotation,
                                  Transform* parent) {
    SceneLoader loader(*this);
    return loader.Instantiate(tmpl, parent, &position, &rotation);
}

void Runtime::Destroy(SceneObject* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // Due in game time, so a time scale of 0 holds it. The entry keeps a handle, which
        // ProcessDestroyQueue tests in case the object went earlier.
        delayedDestroys.push_back({clock.time + delay, object, nullptr});
        return;
    }
    // Keeps an object from being queued twice. It stays alive and usable until ProcessDestroyQueue
    // runs at the end of the frame.
    if (object->destroyPending) return;
    object->destroyPending = true;
    destroyObjects.push_back(object);
}

void Runtime::Destroy(Component* component, float delay) {
    if (!component) return;
    if (delay > 0) {
        delayedDestroys.push_back({clock.time + delay, nullptr, component});
        return;
    }
    if (component->destroyPending) return;
    component->destroyPending = true;
    destroyComponents.push_back(component);
}

void Runtime::DestroyImmediate(SceneObject* object) {
    // Skips the queue, so the pointer is dead as soon as this returns.
    if (object) DestroyObjectNow(*object);
}

void Runtime::TeardownObject(SceneObject& object) {
    // Children go first; each component is disabled, then told it is destroyed.
    for (auto it = object.children.rbegin(); it != object.children.rend(); ++it) TeardownObject(**it);
    for (auto& c : object.components) {
        // The flag makes a second teardown harmless: OnDisable and OnDestroy do not run again.
        if (c->destroyed) continue;
        routines->StopAll(c.get());
        routines->CancelInvoke(c.get(), nullptr);
        if (c->enabledCalled) {
            // Cleared before the call, so UnregisterLive below does not call OnDisable a second
            // time.
            c->enabledCalled = false;
            c->OnDisable();
        }
        if (c->liveIndex >= 0) UnregisterLive(*c);
        // OnDestroy pairs with OnCreate. A component whose object was never active got neither
        // call.
        if (c->created) c->OnDestroy();
        c->destroyed = true;
    }
    object.activeInHierarchy = false;
    // Systems hear of it after the components, while the object still exists.
    for (auto& s : systems) s->ObjectDestroyed(object);
}

void Runtime::DestroyObjectNow(SceneObject& object) {
    TeardownObject(object);
    std::unique_ptr<SceneObject> owned;
    // Moves ownership out of the list before anything is freed, so destructors run when the list
    // no longer contains the object.
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (object.parent) take(object.parent->children);
    else if (object.scene) take(object.scene->roots);
    owned.reset();
}

void Runtime::DestroyComponentNow(Component& c) {
    SceneObject* owner = c.owner;
    if (!c.destroyed) {
        routines->StopAll(&c);
        routines->CancelInvoke(&c, nullptr);
        if (c.enabledCalled) {
            c.enabledCalled = false;
            c.OnDisable();
        }
        if (c.liveIndex >= 0) UnregisterLive(c);
        if (c.created) c.OnDestroy();
        c.destroyed = true;
    }
    auto& list = owner->components;
    // Looked up only now, since OnDisable and OnDestroy may have changed the owner's list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Runtime::ProcessDestroyQueue() {
    for (auto& d : delayedDestroys) {
        if (clock.time < d.at) continue;
        if (SceneObject* o = d.object.Get()) Destroy(o);
        if (Component* c = d.component.Get()) Destroy(c);
        // Marks the entry as done for the erase below; erasing inside the loop would break the
        // iteration.
        d.at = -1;
    }
    std::erase_if(delayedDestroys, [](auto& d) { return d.at < 0; });
    // Destruction may queue more (an OnDestroy destroying a neighbour); loop until quiet.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        // Handles are used because one destruction can free a later entry. If a parent and its
        // child are both queued, freeing the parent takes the child along, and the child's handle
        // then gives null.
        std::vector<Handle<Component>> comps;
        comps.swap(destroyComponents);
        for (auto& h : comps)
            if (Component* c = h.Get()) DestroyComponentNow(*c);
        std::vector<Handle<SceneObject>> objs;
        objs.swap(destroyObjects);
        for (auto& h : objs)
            if (SceneObject* o = h.Get()) DestroyObjectNow(*o);
    }
    // Closes the gaps left in the live list now that the queues are empty.
    CompactLive();
}

SceneObject* Runtime::FindWithTag(const std::string& tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Runtime::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        // Skips the whole subtree of an inactive object. Matches are collected parent first, so
        // FindWithTag returns the topmost one on the first branch that has any.
        if (!o.activeInHierarchy) return;
        if (o.tag == tag) out.push_back(&o);
        for (auto& c : o.children) walk(*c);
    };
    ForEachRoot(walk);
    return out;
}

SceneObject* Runtime::Find(const std::string& path) const {
    SceneObject* found = nullptr;
    if (path.find('/') != std::string::npos) {
        // Splits at the first slash: "Canvas/Menu/Play" looks for active roots named "Canvas" and
        // asks their transform for "Menu/Play".
        size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        ForEachRoot([&](SceneObject& r) {
            // A root with the right name but without the rest of the path does not end the search;
            // later roots of that name are tried too.
            if (found || !r.activeInHierarchy || r.name != rootName) return;
            if (Transform* t = r.transform.Find(path.substr(slash + 1))) found = &t->GetSceneObject();
        });
        return found;
    }
    // Without a slash, the name is searched depth first through all active objects, not only among
    // the roots.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (found || !o.activeInHierarchy) return;
        if (o.name == path) {
            found = &o;
            return;
        }
        for (auto& c : o.children) walk(*c);
    };
    ForEachRoot(walk);
    return found;
}

// ---- Component lifecycle ----

void Runtime::RegisterLive(Component& c) {
    // Calling this again is harmless, since each step below is guarded by its own flag or by
    // liveIndex.
    if (c.destroyed || !c.owner || !c.owner->activeInHierarchy) return;
    if (!c.created) {
        // Set before the call, so that OnCreate toggling its own object does not run OnCreate
        // again.
        c.created = true;
        c.OnCreate();
        // OnCreate may deactivate or destroy its own object.
        if (!c.owner->activeInHierarchy || c.destroyed) return;
    }
    if (c.enabled && !c.enabledCalled) {
        c.enabledCalled = true;
        c.OnEnable();
    }
    // Disabled components on an active object get a slot as well; RunHooks and RunUpdate test
    // IsActiveAndEnabled before calling them.
    if (c.liveIndex < 0) {
        c.liveIndex = int(live.size());
        live.push_back(&c);
        hookListsDirty = true;
    }
    // May queue a component twice; RunUpdate skips entries that have already started.
    if (!c.started) pendingStart.push_back(&c);
}

void Runtime::UnregisterLive(Component& c) {
    if (c.enabledCalled) {
        c.enabledCalled = false;
        c.OnDisable();
    }
    routines->StopAll(&c);
    if (c.liveIndex >= 0) {
        // Leaves a hole instead of erasing, because loops may be walking the list by index and the
        // other components' liveIndex values must stay right. CompactLive closes it later.
        live[size_t(c.liveIndex)] = nullptr;
        c.liveIndex = -1;
        liveDirty = true;
        hookListsDirty = true;
    }
}

void Runtime::QueueStart(Component& c) {
    if (!c.started) pendingStart.push_back(&c);
}

void Runtime::CompactLive() {
    if (!liveDirty) return;
    size_t w = 0;
    // Shifts the survivors down in order and renumbers them: [A, null, B] becomes [A, B], with B's
    // index going from 2 to 1.
    for (size_t i = 0; i < live.size(); ++i) {
        if (!live[i]) continue;
        live[i]->liveIndex = int(w);
        live[w++] = live[i];
    }
    live.resize(w);
    liveDirty = false;
    hookListsDirty = true;
}

// ---- The frame ----

void Runtime::RebuildHookLists() {
    updateList.clear();
    lateList.clear();
    fixedList.clear();
    // The lists follow the order of registration, so that is also the order in which hooks run.
    for (Component* c : live) {
        if (!c) continue;
        if (!c->skipUpdate) updateList.push_back(c);
        if (!c->skipLate) lateList.push_back(c);
        if (!c->skipFixed) fixedList.push_back(c);
    }
    hookListsDirty = false;
}

// Calls a hook on every component of a list; a component whose hook turns out to be the base one drops out.
void Runtime::RunHooks(std::vector<Component*>& list, bool Component::*skip, void (Component::*hook)()) {
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // One that left the live list during this pass is not called again.
        if (c->liveIndex < 0 || size_t(c->liveIndex) >= live.size() || live[size_t(c->liveIndex)] != c) {
            hookListsDirty = true;
            continue;
        }
        // OnStart comes before any hook. Fixed steps run ahead of RunUpdate, so a component that
        // woke last frame gets its first FixedUpdate in the frame after its OnStart.
        if (!c->started || !c->IsActiveAndEnabled()) continue;
        (c->*hook)();
        if (c->*skip) hookListsDirty = true;
    }
}

void Runtime::RunFixedStep() {
    clock.inFixedStep = true;
    float saved = clock.deltaTime;
    // Code that reads DeltaTime during the step sees the fixed length; the frame's own value is
    // put back at the end.
    clock.deltaTime = clock.fixedDeltaTime;
    if (hookListsDirty) RebuildHookLists();
    RunHooks(fixedList, &Component::skipFixed, &Component::FixedUpdate);
    for (auto& s : systems) s->FixedStep(clock.fixedDeltaTime);
    // Comes after the systems have stepped, so routines waiting for a fixed update see the results
    // of this step.
    routines->ResumeFixedStep();
    clock.fixedTime += clock.fixedDeltaTime;
    clock.deltaTime = saved;
    clock.inFixedStep = false;
}

void Runtime::RunUpdate() {
    // Everything that woke since the last frame starts before anything updates.
    // Ones still inactive or disabled are queued again when they wake.
    while (!pendingStart.empty()) {
        // Each round works on a swapped-out batch. Components woken by an OnStart form the next
        // batch and so start in this same frame.
        std::vector<Handle<Component>> starting;
        starting.swap(pendingStart);
        for (auto& h : starting) {
            Component* c = h.Get();
            // Handles entries that were destroyed, queued twice or are not active now.
            if (!c || c->started || c->destroyed || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            c->OnStart();
        }
    }
    if (hookListsDirty) RebuildHookLists();
    RunHooks(updateList, &Component::skipUpdate, &Component::Update);
}

void Runtime::RunLateUpdate() {
    if (hookListsDirty) RebuildHookLists();
    RunHooks(lateList, &Component::skipLate, &Component::LateUpdate);
}

void Runtime::Frame(float unscaledDelta) {
    // Makes this runtime current for the whole frame, so that Time and the routine waits use its
    // clock when several runtimes exist.
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    // A long stall counts as MAX_DELTA at most, and a negative delta as zero. All clocks below add
    // the clamped value, so realtimeSinceStartup falls behind a wall clock after a stall.
    unscaledDelta = std::clamp(unscaledDelta, 0.0f, Clock::MAX_DELTA);
    clock.frameCount++;
    clock.unscaledDeltaTime = unscaledDelta;
    clock.deltaTime = unscaledDelta * clock.timeScale;
    clock.unscaledTime += unscaledDelta;
    clock.realtimeSinceStartup += unscaledDelta;
    clock.time += clock.deltaTime;

    // Runs before the start and update phases, so components registered by a scene load can start
    // and update in this frame.
    ProcessSceneOps();
    for (auto& s : systems) s->FrameStart(unscaledDelta);
    input.Dispatch();

    clock.fixedAccumulator += clock.deltaTime;
    // Whole steps are taken and the rest is carried over. With a step of 0.02 and a delta of 0.05,
    // two steps run and 0.01 remains; the next such frame runs three. The small tolerance keeps
    // rounding from delaying a step that is due. A step that sets the time scale to 0 ends the
    // loop.
    while (clock.timeScale > 0 && clock.fixedAccumulator >= clock.fixedDeltaTime - 1e-6f) {
        clock.fixedAccumulator -= clock.fixedDeltaTime;
        RunFixedStep();
    }

    RunUpdate();
    // Due invokes run before routines, and both run after Update but before LateUpdate.
    routines->RunDueInvokes();
    routines->ResumeFrameWaits();
    for (auto& s : systems) s->Update(clock.deltaTime);
    RunLateUpdate();
    for (auto& s : systems) s->LateUpdate(clock.deltaTime);
    if (!config.headless && !drawingSuspended)
        for (auto& s : systems) s->Render();
    // Runs in headless mode too, so end-of-frame waits do not depend on rendering.
    routines->ResumeEndOfFrame();
    // Comes after the last callbacks of the frame, so an object passed to Destroy without delay
    // during the frame was still there for all of them.
    ProcessDestroyQueue();
    settings->SaveAtFrameEnd();
    currentRuntime = saved;
}

void Runtime::SetApplicationPaused(bool paused) {
    // The count is taken first, so components that join during the callbacks are not called. Those
    // that leave become null slots and are skipped.
    size_t count = live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = live[i]) c->OnApplicationPause(paused);
    // Saved after the callbacks, so it includes settings they changed. A paused mobile app may be
    // ended without another call.
    settings->Save();
}

void Runtime::SetApplicationFocused(bool focused) {
    size_t count = live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = live[i]) c->OnApplicationFocus(focused);
}

void Runtime::NotifyQuit() {
    size_t count = live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = live[i]) c->OnApplicationQuit();
    // Follows the callbacks so that their last changes to the settings are written.
    settings->Save();
}

// ---- Time ----

namespace Time {
static Clock& C() {
    // Used when no runtime is current, so the functions below still work. A value set then stays
    // on this clock and does not reach a runtime created later.
    static Clock fallback;
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetClock() : fallback;
}
float DeltaTime() { return C().deltaTime; }
float UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float FixedDeltaTime() { return C().fixedDeltaTime; }
float GetTimeScale() { return C().timeScale; }
// A negative scale would make game time run backwards, so it becomes 0, which stops game time and
// fixed steps.
void SetTimeScale(float scale) { C().timeScale = std::max(0.0f, scale); }
float GetTime() { return float(C().time); }
float UnscaledTime() { return float(C().unscaledTime); }
float RealtimeSinceStartup() { return float(C().realtimeSinceStartup); }
// Counts scaled game time since the last scene file load, so it stands still at time scale 0.
float TimeSinceLevelLoad() { return float(C().time - C().levelLoadTime); }
uint64_t FrameCount() { return C().frameCount; }
int GetTargetFrameRate() { return C().targetFrameRate; }
void SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }
} // namespace Time

} // namespace Engine
