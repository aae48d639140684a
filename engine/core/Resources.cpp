/*
 * Turns relative resource keys into files below the content root and keeps one shared copy of each
 * loaded result. A load looks in the cache for its kind, then lets ResolveFile check the key and
 * build the file name, and reads the file; the JSON kinds do this through ReadJson. Assets take a
 * further step, in which the registry builds the object named by "type" and fills its fields.
 * Templates, texts and assets share one map of keys whose failed read was already reported.
 * ReleaseUnused later drops entries that only a cache still holds.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/data/File.h"
#include "engine/data/Json.h"

#include <filesystem>

namespace Engine {

Resources::Resources(std::string root, TypeRegistry& reg) : contentRoot(std::move(root)), registry(reg) {}

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // On Windows a backslash separates folders and a colon follows a drive name, so either could
    // lead out of the content root.
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    // A string_view can carry a zero byte, and C file functions would end the name there, opening
    // another file than the one checked.
    if (path.find('\0') != std::string_view::npos) return false;
    // Checks each part between slashes: "UI/../x" fails at "..", and "UI//x" fails at the empty
    // part.
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> Resources::ResolveFile(std::string_view path, std::string_view extension) const {
    if (!IsValidPath(path)) {
        Log::Error("Refused resource path '", path, "': it must be relative, without '..' or backslashes");
        return std::nullopt;
    }
    std::string file = contentRoot + "/" + std::string(path);
    // Only the last part decides about the extension: with ".json", "Data.v2/list" becomes
    // "Data.v2/list.json", while "Data/list.txt" stays as it is.
    size_t lastSlash = path.rfind('/');
    std::string_view last = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
    if (last.find('.') == std::string_view::npos) file += extension;
    return file;
}

bool Resources::Exists(std::string_view path, std::string_view extension) const {
    // Tested before ResolveFile so that probing a bad path gives false without logging an error.
    if (!IsValidPath(path)) return false;
    auto file = ResolveFile(path, extension);
    // With an error code, a file system failure gives false instead of an exception.
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

bool Resources::ReadJson(const std::string& path, std::string_view extension, Json& out,
                         std::string& error) const {
    auto file = ResolveFile(path, extension);
    if (!file) {
        error = "invalid resource path '" + path + "'";
        return false;
    }
    auto read = ReadFile(*file);
    if (!read) {
        error = "no content file '" + path + "' (" + *file + ")";
        return false;
    }
    const std::string& text = read.Value();
    // A false result is not yet an error: the text goes on to Json::parse, which accepts it or
    // throws with the byte position used below.
    if (Json quick; ParsePlainJson(text, quick)) {
        out = std::move(quick);
        return true;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column people can find.
        size_t offset = std::min(e.byte, text.size());
        // Counts the characters before the failing byte. For "{", a newline, two spaces and a bad
        // "x", the byte is 5, four characters are passed and the result is 2:3.
        int line = 1, column = 1;
        for (size_t i = 0; i + 1 < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error = *file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": does not parse (" +
                e.what() + ")";
        return false;
    }
    return true;
}

std::shared_ptr<const TemplateResource> Resources::LoadTemplate(const std::string& path) {
    // The key is the path as given, so "Home" and "Home.json" are cached as separate copies of one
    // file.
    if (auto it = templates.find(path); it != templates.end()) return it->second;
    Json root;
    std::string error;
    if (!ReadJson(path, ".json", root, error)) {
        // The map only silences repeated messages. The read is tried again on each call, so a file
        // added later still loads.
        if (!missing[path]) Log::Error("Template '", path, "': ", error);
        missing[path] = true;
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error("Template '", path, "': the file must hold one object");
        return nullptr;
    }
    auto t = std::make_shared<const TemplateResource>(path, std::move(root));
    templates[path] = t;
    return t;
}

std::shared_ptr<const TemplateResource> Resources::LoadSceneFile(const std::string& name) {
    if (auto it = sceneFiles.find(name); it != sceneFiles.end()) return it->second;
    Json root;
    std::string error;
    if (!ReadJson("Scenes/" + name, ".json", root, error)) {
        Log::Error("Scene '", name, "': ", error);
        return nullptr;
    }
    auto t = std::make_shared<const TemplateResource>("Scenes/" + name, std::move(root));
    sceneFiles[name] = t;
    return t;
}

std::shared_ptr<const TextResource> Resources::LoadText(const std::string& path) {
    if (auto it = texts.find(path); it != texts.end()) return it->second;
    auto file = ResolveFile(path, ".txt");
    // A refused path becomes a Failure, so it shares the branch for unreadable files below.
    Result<std::string> text = file ? ReadFile(*file) : Result<std::string>(Failure{"invalid path"});
    if (!text) {
        if (!missing[path]) Log::Error("No text resource '", path, "'");
        missing[path] = true;
        return nullptr;
    }
    auto t = std::make_shared<const TextResource>(path, std::move(text).Value());
    texts[path] = t;
    return t;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    if (auto it = assets.find(path); it != assets.end()) return it->second;
    Json root;
    std::string error;
    if (!ReadJson(path, ".json", root, error)) {
        if (!missing[path]) Log::Error("Asset '", path, "': ", error);
        missing[path] = true;
        return nullptr;
    }
    if (!root.is_object() || !root.contains("type") || !root["type"].is_string()) {
        Log::Error("Asset '", path, "': needs a \"type\" name");
        return nullptr;
    }
    std::string type = root["type"].get<std::string>();
    std::unique_ptr<Object> made = registry.Create(type);
    // Casting null gives null, so this one test covers both an empty result and a type that is not
    // an Asset; made still frees the latter.
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset) {
        Log::Error("Asset '", path, "': unknown asset type '", type, "'");
        return nullptr;
    }
    made.release();
    std::shared_ptr<Asset> shared(asset);
    shared->path = path;
    LoadContext ctx;
    ctx.file = path;
    ctx.resources = this;
    registry.ApplyFields(*shared, root, ctx, {"type"});
    // Deferred calls run once ApplyFields has returned. Errors are only logged, and the asset is
    // still cached and returned.
    for (auto& d : ctx.deferred)
        d();
    for (auto& e : ctx.errors)
        Log::Error(e);
    // Cached before OnLoaded so that assets referring to each other do not load twice.
    assets[path] = shared;
    shared->OnLoaded();
    return shared;
}

int Resources::ReleaseUnused() {
    int released = 0;
    auto sweep = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            // A count of 1 means the map is the last owner. If an erased entry held another one
            // that this sweep has already passed, that one goes on the next call.
            if (it->second.use_count() == 1) {
                it = map.erase(it);
                ++released;
            } else {
                ++it;
            }
        }
    };
    sweep(templates);
    sweep(texts);
    sweep(assets);
    sweep(sceneFiles);
    return released;
}

} // namespace Engine
