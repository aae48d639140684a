// Read-only content by resource path ("UI/Views/Home", "Data/mode_data"): templates, data assets, text and
// scene files, loaded once and shared until nothing uses them.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class TypeRegistry;

// Shared data records (player data, level lists, event channels) loaded from "<path>.json".
class Asset : public Object {
public:
    const std::string& GetPath() const { return path; }
    // Called once after the fields were read from the file.
    virtual void OnLoaded() {}

private:
    friend class Resources;
    std::string path;
};

// A stored object tree that can be copied into scenes ("<path>.json").
class TemplateResource {
public:
    TemplateResource(std::string path, Json root) : path(std::move(path)), root(std::move(root)) {}
    const std::string& GetPath() const { return path; }
    const Json& GetRoot() const { return root; }

private:
    std::string path;
    Json root;
};

// Plain text content ("<path>.txt", or the exact file name when it has an extension).
class TextResource {
public:
    TextResource(std::string path, std::string text) : path(std::move(path)), text(std::move(text)) {}
    const std::string& GetPath() const { return path; }
    const std::string& GetText() const { return text; }

private:
    std::string path;
    std::string text;
};

class Resources {
public:
    Resources(std::string contentRoot, TypeRegistry& registry);

    const std::string& GetContentRoot() const { return contentRoot; }

    // A resource path is a content key: relative, no "..", no backslashes, no empty parts.
    static bool IsValidPath(std::string_view path);
    // Full file path for a resource path and extension, or nothing (logged) for an invalid path.
    std::optional<std::string> ResolveFile(std::string_view path, std::string_view extension) const;
    bool Exists(std::string_view path, std::string_view extension) const;

    // Each returns the shared copy, loading it on first use; null with a logged error when missing or bad.
    std::shared_ptr<const TemplateResource> LoadTemplate(const std::string& path);
    std::shared_ptr<const TextResource> LoadText(const std::string& path);
    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    template <class T> std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    // A scene file ("Scenes/<name>.json"), parsed once.
    std::shared_ptr<const TemplateResource> LoadSceneFile(const std::string& name);

    // Drops every cached resource that only the cache still holds. Returns how many went.
    int ReleaseUnused();

    // Reads and parses a JSON content file; false with a message naming the file and the place.
    bool ReadJson(const std::string& path, std::string_view extension, Json& out, std::string& error) const;

private:
    std::string contentRoot;
    TypeRegistry& registry;
    std::map<std::string, std::shared_ptr<const TemplateResource>> templates;
    std::map<std::string, std::shared_ptr<const TextResource>> texts;
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::map<std::string, std::shared_ptr<const TemplateResource>> sceneFiles;
    std::map<std::string, bool> missing;  // paths already reported missing
};

} // namespace Engine
