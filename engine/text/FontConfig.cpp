/*
 * Builds the font configuration, either from fixed defaults or from JSON text. Parsing fills a
 * local configuration section by section and stops at the first bad field with a message that
 * names its place. Faces are read before the default face and the font sets, because both refer to
 * faces by name and are checked against the finished map. The caller's object is assigned only
 * after everything has passed.
 */
#include "engine/text/FontConfig.h"

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::json;

FontConfig FontConfig::Defaults() {
    FontConfig config;
    config.searchPaths = {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype", "/usr/share/fonts"};
    config.defaultFace = "DejaVuSans";
    config.faces["DejaVuSans"] = {"dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", 0, {}};
    config.fontSets["default"] = {"DejaVuSans"};
    return config;
}

// Checks the name one piece at a time between slashes, so only a piece that is exactly ".." is
// refused: "a/../b.ttf" fails, while "a..b.ttf" passes. A NUL is refused because a C string path
// would end there, short of the name that was checked.
bool IsSafeFontFileName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes size() so that the piece after a trailing slash is also looked at; the
    // next start is then size() + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// An absent optional key counts as success and leaves `out` as it was, so the caller's initial
// value acts as the default. A key that is present with another type, null included, is an error
// even when optional.
bool ReadString(const Json& object, const char* key, std::string& out, bool required, std::string& error,
                const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) error = where + "." + key + " is missing";
        return !required;
    }
    if (!it->is_string()) {
        error = where + "." + key + " must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadFileName(const Json& object, const char* key, std::string& out, bool required, std::string& error,
                  const std::string& where) {
    if (!ReadString(object, key, out, required, error, where)) return false;
    // An empty name skips the check; for "bold" it means the same as leaving the key out.
    if (!out.empty() && !IsSafeFontFileName(out)) {
        error = where + "." + key + " is not an allowed font file name: " + out;
        return false;
    }
    return true;
}

} // namespace

bool FontConfig::Parse(std::string_view json, const std::string& baseFolder, FontConfig& out,
                       std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // test for.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    FontConfig config;

    if (auto paths = root.find("searchPaths"); paths != root.end()) {
        if (!paths->is_array()) {
            error = "searchPaths must be a list of folders";
            return false;
        }
        for (const Json& path : *paths) {
            if (!path.is_string() || path.get<std::string>().empty()) {
                error = "searchPaths must hold non-empty strings";
                return false;
            }
            std::string folder = path.get<std::string>();
            // Reading front() relies on the empty-string check above. With base folder
            // "Content/Fonts", "extra" becomes "Content/Fonts/extra", while "/opt/fonts" is kept
            // as written.
            if (folder.front() != '/' && !baseFolder.empty()) folder = baseFolder + "/" + folder;
            config.searchPaths.push_back(std::move(folder));
        }
    }

    auto faces = root.find("faces");
    if (faces == root.end() || !faces->is_object() || faces->empty()) {
        error = "faces must be an object with at least one face";
        return false;
    }
    for (auto it = faces->begin(); it != faces->end(); ++it) {
        const std::string where = "faces." + it.key();
        if (!it->is_object()) {
            error = where + " must be an object";
            return false;
        }
        FontFace face;
        if (!ReadFileName(*it, "regular", face.regular, true, error, where)) return false;
        if (!ReadFileName(*it, "bold", face.bold, false, error, where)) return false;
        if (auto index = it->find("index"); index != it->end()) {
            // The range is tested on the 64-bit value before narrowing: 4294967296 cast to 32 bits
            // first would turn into 0 and pass.
            if (!index->is_number_integer() || index->get<int64_t>() < 0 || index->get<int64_t>() > 1000) {
                error = where + ".index must be a face number from 0";
                return false;
            }
            face.index = int32_t(index->get<int64_t>());
        }
        if (auto scripts = it->find("scripts"); scripts != it->end()) {
            if (!scripts->is_array()) {
                error = where + ".scripts must be a list of four-letter script tags";
                return false;
            }
            for (const Json& tag : *scripts) {
                // Only the length in bytes is checked, not whether the tag names a known script.
                if (!tag.is_string() || tag.get<std::string>().size() != 4) {
                    error = where + ".scripts must be a list of four-letter script tags";
                    return false;
                }
                face.scripts.push_back(tag.get<std::string>());
            }
        }
        config.faces[it.key()] = std::move(face);
    }

    if (!ReadString(root, "defaultFace", config.defaultFace, true, error, "fonts")) return false;
    // From here on the default face is known to exist in `faces`, which the generated "default"
    // set below depends on.
    if (!config.faces.contains(config.defaultFace)) {
        error = "defaultFace names no face: " + config.defaultFace;
        return false;
    }

    if (auto sets = root.find("fontSets"); sets != root.end()) {
        if (!sets->is_object()) {
            error = "fontSets must be an object of face lists";
            return false;
        }
        for (auto it = sets->begin(); it != sets->end(); ++it) {
            const std::string where = "fontSets." + it.key();
            if (!it->is_array() || it->empty()) {
                error = where + " must be a non-empty list of face names";
                return false;
            }
            std::vector<std::string> names;
            for (const Json& name : *it) {
                // Refusing unknown names here means that each entry of a parsed set can be found
                // in `faces`.
                if (!name.is_string() || !config.faces.contains(name.get<std::string>())) {
                    error = where + " names an unknown face";
                    return false;
                }
                names.push_back(name.get<std::string>());
            }
            config.fontSets[it.key()] = std::move(names);
        }
    }
    // Guarantees a "default" list after a successful parse, so a lookup by an unknown set name has
    // something to fall back to.
    if (!config.fontSets.contains("default")) config.fontSets["default"] = {config.defaultFace};

    out = std::move(config);
    return true;
}

} // namespace Engine
