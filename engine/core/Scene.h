// A loaded scene: a named list of root objects. Scenes load and unload additively through the runtime.
#pragma once

#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name; }
    bool IsLoaded() const { return loaded; }
    const std::vector<std::unique_ptr<SceneObject>>& GetRootObjects() const { return roots; }
    int GetRootCount() const { return int(roots.size()); }
    // A handle value unique for the run, for telling scenes of the same name apart.
    int GetHandle() const { return handle; }
    // Errors its file had when it was loaded (missing templates, bad fields); 0 for a clean load.
    int GetLoadErrorCount() const { return loadErrors; }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class SceneLoader;
    friend class Transform;

    std::string name;
    bool loaded = false;
    bool unloading = false;
    int handle = 0;
    int loadErrors = 0;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

} // namespace Engine
