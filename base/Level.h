// The level framework: a level controller drives its registered items every frame while the game runs.
// A mode declares its pair as  class MyLevel : LevelGeneric<MyLevel, MyItem>  and
// class MyItem : LevelItemGeneric<MyLevel, MyItem>; every item of that mode derives from MyItem.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TouchSurface.h"
#include "engine/math/Random.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Game;

namespace Base {

// The root of every level controller; the type the game controller knows.
class Level : public Engine::Component, public Engine::PointerListener {
public:
    Engine::Handle<Game> game;                          // set by Init
    std::shared_ptr<const Engine::TextResource> data;  // the level's text data, assigned after load

    // Called by the game controller, in this order for one level. Init also puts the engine's gravity back
    // to the one levels start with: a runner who dies on a wall leaves it sideways.
    virtual void Init(Game* g);
    virtual void BeginLevel(bool /*isRefresh*/) {}
    virtual void EndLevel(bool /*isRefresh*/) {}
    virtual void UpdateLevel(float /*dt*/) {}
    virtual void FixedUpdateLevel(float /*dt*/) {}
    virtual void LateUpdateLevel(float /*dt*/) {}
    virtual void Cleanup() {}
    virtual void HomeCleanup() {}

    // Forward to the game controller's nested pause count.
    void PauseGame();
    void ResumeGame();
    // Report the result: haptic pattern, cleanup, then the game controller.
    void SetWin();
    void SetLose();

    // Touch surface entry points; the generic level passes them on while touch processing is on.
    void OnPointerDown(const Engine::PointerEvent&) override {}
    void OnPointerUp(const Engine::PointerEvent&) override {}
    void OnDrag(const Engine::PointerEvent&) override {}

    // The gravity every level starts with: the engine's gravity when the first level started.
    static Engine::Vector3 GetBaseGravity();
    static void RestoreBaseGravity();

    static void Bind(Engine::ClassBuilder<Level>& b) { b.Method("SetWin", &Level::SetWin).Method("SetLose", &Level::SetLose); }
};

// The non-generic root of every level item.
class LevelItem : public Engine::Component {};

// Splits text into tokens: white space ends a token, tokens never span lines, empty lines are skipped.
void Tokenize(const std::string& text, std::vector<std::string>& tokens);

// Joins a template folder and a path the way the platform joins file paths.
std::string JoinTemplatePath(const std::string& folder, const std::string& path);

template <class P, class C> class LevelItemGeneric;

template <class P, class C> class LevelGeneric : public Level {
public:
    std::string templatePath;
    std::map<std::string, std::shared_ptr<const Engine::TemplateResource>> templateCache;
    std::map<std::string, std::vector<std::string>> templateGroups;
    std::vector<Engine::Handle<C>> levelItems;
    bool autoAddLevelItems = true;
    bool processTouch = false;

    void BeginLevel(bool /*isRefresh*/) override {
        if (autoAddLevelItems) {
            auto* rt = Engine::Runtime::Current();
            for (C* item : rt->FindObjectsOfType<C>()) AddItem(item);
        }
        if (data) LoadData(*data);
        processTouch = true;
    }

    // Items whose objects are already on their way out (a cleanup in this frame) are not called.
    void EndLevel(bool /*isRefresh*/) override {
        processTouch = false;
        size_t count = levelItems.size();
        for (size_t i = 0; i < count && i < levelItems.size(); ++i)
            if (C* item = levelItems[i].Get(); item && !item->GetSceneObject().IsDestroyPending()) item->EndLevel();
    }

    // The only pass that removes items: destroyed ones are dropped, deleted ones detached, ended and destroyed.
    void UpdateLevel(float dt) override {
        size_t count = levelItems.size();
        size_t w = 0;
        for (size_t i = 0; i < count; ++i) {
            C* item = levelItems[i].Get();
            if (!item) continue;
            if (item->IsDeleted()) {
                item->SetLevel(nullptr);
                item->EndLevel();
                Engine::Runtime::Current()->Destroy(&item->GetSceneObject());
                continue;
            }
            item->UpdateLevel(dt);
            if (w != i) levelItems[w] = std::move(levelItems[i]);
            ++w;
        }
        if (w < count) levelItems.erase(levelItems.begin() + long(w), levelItems.begin() + long(count));
    }

    void FixedUpdateLevel(float dt) override {
        size_t count = levelItems.size();
        for (size_t i = 0; i < count && i < levelItems.size(); ++i)
            if (C* item = levelItems[i].Get(); item && !item->noFixedStep && !item->IsDeleted())
                item->FixedUpdateLevel(dt);
    }

    void LateUpdateLevel(float dt) override {
        size_t count = levelItems.size();
        for (size_t i = 0; i < count && i < levelItems.size(); ++i)
            if (C* item = levelItems[i].Get(); item && !item->noLateStep && !item->IsDeleted())
                item->LateUpdateLevel(dt);
    }

    // Destroys the scene objects of deleted items; the next update pass drops their entries.
    void Cleanup() override {
        for (auto& h : levelItems)
            if (C* item = h.Get(); item && item->IsDeleted()) Engine::Runtime::Current()->Destroy(&item->GetSceneObject());
    }

    void OnDestroy() override { levelItems.clear(); }

    // Templates and spawning
    void SetTemplatePath(const std::string& path) { templatePath = path; }
    void RegisterTemplateGroup(const std::string& group, const std::string& path) { templateGroups[group].push_back(path); }

    std::shared_ptr<const Engine::TemplateResource> GetTemplate(const std::string& path) {
        if (auto it = templateCache.find(path); it != templateCache.end()) return it->second;
        auto& res = Engine::Runtime::Current()->GetResources();
        auto tmpl = res.LoadTemplate(JoinTemplatePath(templatePath, path));
        templateCache[path] = tmpl;  // a miss is cached too
        return tmpl;
    }

    Engine::SceneObject* SpawnObject(const std::string& path, Engine::Transform* parent) {
        return SpawnObject(GetTemplate(path).get(), parent);
    }
    Engine::SceneObject* SpawnObject(const std::string& path, Engine::Vector3 pos, Engine::Quaternion rot,
                                     Engine::Transform* parent) {
        return SpawnObject(GetTemplate(path).get(), pos, rot, parent);
    }
    Engine::SceneObject* SpawnObject(const Engine::TemplateResource* tmpl, Engine::Transform* parent) {
        if (!tmpl) return ReportMissingTemplate();
        return Engine::Runtime::Current()->Instantiate(*tmpl, parent);
    }
    Engine::SceneObject* SpawnObject(const Engine::TemplateResource* tmpl, Engine::Vector3 pos, Engine::Quaternion rot,
                                     Engine::Transform* parent) {
        if (!tmpl) return ReportMissingTemplate();
        return Engine::Runtime::Current()->Instantiate(*tmpl, pos, rot, parent);
    }

    template <class T = C> T* SpawnItem(const std::string& path, Engine::Transform* parent) {
        return RegisterSpawned<T>(SpawnObject(path, parent));
    }
    template <class T = C>
    T* SpawnItem(const std::string& path, Engine::Vector3 pos, Engine::Quaternion rot, Engine::Transform* parent) {
        return RegisterSpawned<T>(SpawnObject(path, pos, rot, parent));
    }
    template <class T = C> T* SpawnItem(const Engine::TemplateResource* tmpl, Engine::Transform* parent) {
        return RegisterSpawned<T>(SpawnObject(tmpl, parent));
    }
    template <class T = C>
    T* SpawnItem(const Engine::TemplateResource* tmpl, Engine::Vector3 pos, Engine::Quaternion rot,
                 Engine::Transform* parent) {
        return RegisterSpawned<T>(SpawnObject(tmpl, pos, rot, parent));
    }

    // Null when no group of that name exists.
    C* SpawnRandomGroupItem(const std::string& group, Engine::Transform* parent) {
        auto it = templateGroups.find(group);
        if (it == templateGroups.end() || it->second.empty()) return nullptr;
        int index = Engine::Random::Range(0, int(it->second.size()));
        return SpawnItem(it->second[size_t(index)], parent);
    }

    // Registers an item: back-reference, BeginLevel at once, then into the list.
    void AddItem(C* item) {
        if (!item) return;
        item->SetLevel(static_cast<P*>(this));
        item->BeginLevel();
        levelItems.push_back(item);
    }

    // Tokenises the level's text data and hands the tokens to the mode.
    void LoadData(const Engine::TextResource& text) {
        tokens.clear();
        Tokenize(text.GetText(), tokens);
        struct Clear {
            ~Clear() { tokens.clear(); }
        } clearAfter;
        LoadData(tokens, int(tokens.size()));
    }
    virtual void LoadData(std::vector<std::string>& /*tokens*/, int /*numTokens*/) {}

    // Touch, gated by processTouch
    void OnPointerDown(const Engine::PointerEvent& e) override {
        if (processTouch && e.isPointer) ProcessPointerDown(e);
    }
    void OnPointerUp(const Engine::PointerEvent& e) override {
        if (processTouch && e.isPointer) ProcessPointerUp(e);
    }
    void OnDrag(const Engine::PointerEvent& e) override {
        if (processTouch && e.isPointer) ProcessDrag(e);
    }
    virtual void ProcessPointerDown(const Engine::PointerEvent&) {}
    virtual void ProcessPointerUp(const Engine::PointerEvent&) {}
    virtual void ProcessDrag(const Engine::PointerEvent&) {}

    static inline std::vector<std::string> tokens;

    static void Bind(Engine::ClassBuilder<LevelGeneric>& b) {
        b.template Base<Level>();
        b.Field("templatePath", &LevelGeneric::templatePath).Field("autoAddLevelItems", &LevelGeneric::autoAddLevelItems);
    }

private:
    Engine::SceneObject* ReportMissingTemplate() {
        Engine::Log::Error("Level '", GetName(), "': spawn from a template that does not exist");
        return nullptr;
    }
    template <class T> T* RegisterSpawned(Engine::SceneObject* copy) {
        if (!copy) return nullptr;
        T* item = copy->GetComponent<T>();
        if (!item) {
            Engine::Log::Error("Level '", GetName(), "': spawned '", copy->GetName(), "' has no item component");
            return nullptr;
        }
        AddItem(item);
        return item;
    }
};

template <class P, class C> class LevelItemGeneric : public LevelItem {
public:
    Engine::Handle<P> level;
    bool isDeleted = false;
    bool processTouch = false;

    virtual void BeginLevel() {
        isDeleted = false;
        processTouch = true;
    }
    virtual void EndLevel() { processTouch = false; }
    virtual void UpdateLevel(float /*dt*/) {}
    // The base versions note that the item has no such step, so the level's passes skip it from then on;
    // an override must not call them.
    virtual void FixedUpdateLevel(float /*dt*/) { noFixedStep = true; }
    virtual void LateUpdateLevel(float /*dt*/) { noLateStep = true; }
    virtual void ProcessPointerDown(const Engine::PointerEvent&) {}
    virtual void ProcessPointerUp(const Engine::PointerEvent&) {}
    virtual void ProcessDrag(const Engine::PointerEvent&) {}

    bool noFixedStep = false, noLateStep = false;

    void SetLevel(P* l) { level = l; }
    P* GetLevel() const { return level.Get(); }
    void SetWin() {
        if (P* l = level.Get()) l->SetWin();
    }
    void SetLose() {
        if (P* l = level.Get()) l->SetLose();
    }
    void Delete() { isDeleted = true; }
    bool IsDeleted() const { return isDeleted; }

    void OnPointerDown(const Engine::PointerEvent& e) {
        if (processTouch && e.isPointer) ProcessPointerDown(e);
    }
    void OnPointerUp(const Engine::PointerEvent& e) {
        if (processTouch && e.isPointer) ProcessPointerUp(e);
    }
    void OnDrag(const Engine::PointerEvent& e) {
        if (processTouch && e.isPointer) ProcessDrag(e);
    }

    static void Bind(Engine::ClassBuilder<LevelItemGeneric>& b) {
        b.Method("SetWin", &LevelItemGeneric::SetWin).Method("SetLose", &LevelItemGeneric::SetLose).Method("Delete", &LevelItemGeneric::Delete);
    }
};

} // namespace Base
