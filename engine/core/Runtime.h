// The runtime: loaded scenes, the frame loop and its phases, deferred destruction, routines and engine
// systems.
#pragma once

#include "engine/core/Input.h"
#include "engine/core/PlayerNotices.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeCast.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Component;
class Resources;
class RoutineScheduler;
class Settings;
class TypeRegistry;
class TemplateResource;

// An engine service that takes part in the frame (physics, tweens, audio, web requests, rendering).
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void FrameStart(float /*unscaledDelta*/) {} // before input and physics
    virtual void FixedStep(float /*dt*/) {}             // after the components' FixedUpdate
    virtual void Update(float /*dt*/) {}                // after components' Update and routines
    virtual void LateUpdate(float /*dt*/) {}            // after components' LateUpdate
    virtual void Render() {}                            // window mode only
    virtual void ObjectDestroyed(SceneObject& /*object*/) {}
};

struct RuntimeConfig {
    std::string contentDir; // read-only content root
    std::string dataDir;    // persistent data folder; empty keeps settings in memory
    bool headless = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime the frame loop is running; set while one exists.
    static Runtime* Current();

    // Services
    TypeRegistry& GetRegistry() { return *registry; }
    Resources& GetResources() { return *resources; }
    Settings& GetSettings() { return *settings; }
    Input& GetInput() { return input; }
    PlayerNotices& GetNotices() { return notices; }
    Clock& GetClock() { return clock; }
    RoutineScheduler& GetRoutines() { return *routines; }
    const RuntimeConfig& GetConfig() const { return config; }
    // While suspended, window frames run everything but the drawing (for runs that only need the picture
    // at the end, such as screenshots of a screen the game is driven to).
    void SetDrawingSuspended(bool suspended) { drawingSuspended = suspended; }
    bool IsDrawingSuspended() const { return drawingSuspended; }
    // Systems are called in the order they were added; the runtime owns them.
    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems.push_back(std::move(system));
        return raw;
    }
    template <class T> T* GetSystem() const {
        for (const auto& s : systems)
            if (auto* t = FastCast<T>(s.get())) return t;
        return nullptr;
    }

    // Scenes
    // Starts loading a scene from "Scenes/<name>" additively; it appears at the start of a later frame.
    AsyncOperationPtr LoadSceneAsync(const std::string& name);
    // Starts unloading a loaded scene; null when the scene is not loaded (nothing to do).
    AsyncOperationPtr UnloadSceneAsync(Scene* scene);
    // Loads at once, for tests and tools. Null (with a logged error) when the file is bad.
    Scene* LoadSceneNow(const std::string& name);
    Scene* CreateScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetActiveScene() const { return activeScene; }
    bool SetActiveScene(Scene* scene);
    std::vector<Scene*> GetLoadedScenes() const;
    // Objects here survive scene loads and unloads.
    void KeepAcrossLoads(SceneObject& root);
    // Unloads every scene, kept objects included, at once (process exit, while the window still exists).
    void UnloadAllScenes();
    // Drops cached resources nothing refers to any more.
    AsyncOperationPtr ReleaseUnusedResources();

    // Objects
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Copies a template under parent (null: root of the active scene), at a world pose when given.
    SceneObject* Instantiate(const TemplateResource& tmpl, Transform* parent = nullptr);
    SceneObject* Instantiate(const TemplateResource& tmpl, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Destroys at the end of the frame, or after `delay` seconds of game time.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Destroys at once; only for teardown paths that cannot wait for the frame's end.
    void DestroyImmediate(SceneObject* object);

    // Queries over the loaded scenes, in load order, depth first, components in order.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](SceneObject& root) { root.GetComponentsInChildren<T>(out, includeInactive); });
        return out;
    }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachRoot([&](SceneObject& root) {
            if (!found) found = root.GetComponentInChildren<T>(includeInactive);
        });
        return found;
    }
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    // First active object of that name anywhere, or a "/"-separated path from a root.
    SceneObject* Find(const std::string& path) const;

    // The frame loop
    // One whole frame: scene operations, input, physics steps, updates, routines, late updates,
    // rendering, end of frame, deferred destruction. `unscaledDelta` is the real time since the last frame.
    void Frame(float unscaledDelta);
    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);
    void NotifyQuit();

    // Screen size in pixels (the window, or the virtual screen of a headless run).
    Vector2 GetScreenSize() const { return screenSize; }
    void SetScreenSize(Vector2 size) { screenSize = size; }
    // Called by components when they wake or sleep.
    void RegisterLive(Component& c);
    void UnregisterLive(Component& c);
    void QueueStart(Component& c);

    // Runs `fn` for each root of every loaded scene (persistent scene first).
    void ForEachRoot(const std::function<void(SceneObject&)>& fn) const;

private:
    bool drawingSuspended = false;
    friend class SceneObject;
    friend class SceneLoader;

    struct PendingSceneOp;
    struct DelayedDestroy {
        double at;
        Handle<SceneObject> object;
        Handle<Component> component;
    };

    void ProcessSceneOps();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyQueue();
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void TeardownObject(SceneObject& object);
    void UnloadSceneNow(Scene& scene);
    void CompactLive();

    RuntimeConfig config;
    Runtime* previous = nullptr;
    std::unique_ptr<TypeRegistry> registry;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RoutineScheduler> routines;
    std::vector<std::unique_ptr<RuntimeSystem>> systems;
    Input input;
    Clock clock;
    PlayerNotices notices;
    Vector2 screenSize{720, 1280};

    std::unique_ptr<Scene> persistent;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    int nextSceneHandle = 1;
    std::vector<std::unique_ptr<PendingSceneOp>> sceneOps;

    std::vector<Component*> live; // woken components, in wake order; null slots compacted each frame
    // The live components that use each per-frame hook, rebuilt when `live` changes or one turns out not to.
    std::vector<Component*> updateList, lateList, fixedList;
    bool hookListsDirty = true;
    void RebuildHookLists();
    void RunHooks(std::vector<Component*>& list, bool Component::*skip, void (Component::*hook)());
    std::vector<Handle<Component>> pendingStart;
    std::vector<Handle<SceneObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
    std::vector<DelayedDestroy> delayedDestroys;
    bool liveDirty = false;
};

} // namespace Engine
