// JSON mesh files.
#include "engine/render/MeshFile.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine {

namespace {

using Json = nlohmann::json;

// Reads `key` as a flat array of numbers in groups of `group`; false with a reason when it is malformed.
bool ReadNumbers(const Json& root, const char* key, size_t group, bool required, std::vector<double>& out,
                 std::string& error) {
    auto it = root.find(key);
    // A missing optional array is a success that leaves `out` as it was, which is empty for the
    // caller here.
    if (it == root.end()) {
        if (required) error = std::string("\"") + key + "\" is missing";
        return !required;
    }
    if (!it->is_array()) {
        error = std::string("\"") + key + "\" is not an array";
        return false;
    }
    out.clear();
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number()) {
            error = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a number";
            return false;
        }
        // Double holds every 32-bit index exactly; float would already round 16777217.
        out.push_back(v.get<double>());
    }
    // An empty array passes, since 0 is a multiple of any group; ParseMeshJson rejects empty
    // vertices or indices later.
    if (out.size() % group != 0) {
        error = std::string("\"") + key + "\" has " + std::to_string(out.size()) +
                " numbers, not a multiple of " + std::to_string(group);
        return false;
    }
    return true;
}

} // namespace

// Builds into a local mesh and moves it to `out` only at the end, so a failure leaves `out`
// untouched. Error texts are sentence endings, which LoadMeshFile puts after the file name.
bool ParseMeshJson(std::string_view text, MeshData& out, std::string& error) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error = std::string("is not valid JSON: ") + e.what();
        return false;
    }
    if (!root.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    std::vector<double> vertices, indices, normals, uvs, colors;
    // Evaluation stops at the first failure, so `error` describes that one. The group sizes
    // checked here are what let the loops below read i + 1 to i + 3 without bounds tests.
    if (!ReadNumbers(root, "vertices", 3, true, vertices, error) ||
        !ReadNumbers(root, "indices", 3, true, indices, error) ||
        !ReadNumbers(root, "normals", 3, false, normals, error) ||
        !ReadNumbers(root, "uvs", 2, false, uvs, error) ||
        !ReadNumbers(root, "colors", 4, false, colors, error))
        return false;

    MeshData m;
    for (size_t i = 0; i < vertices.size(); i += 3)
        m.positions.emplace_back(float(vertices[i]), float(vertices[i + 1]), float(vertices[i + 2]));
    for (size_t i = 0; i < normals.size(); i += 3)
        m.normals.emplace_back(float(normals[i]), float(normals[i + 1]), float(normals[i + 2]));
    for (size_t i = 0; i < uvs.size(); i += 2)
        m.uvs.emplace_back(float(uvs[i]), float(uvs[i + 1]));
    for (size_t i = 0; i < colors.size(); i += 4)
        m.colors.emplace_back(float(colors[i]), float(colors[i + 1]), float(colors[i + 2]),
                              float(colors[i + 3]));
    for (size_t i = 0; i < indices.size(); ++i) {
        double v = indices[i];
        // Negative values are refused before the cast; a fraction fails the round trip, as 2.5
        // becomes 2 and no longer compares equal.
        if (v < 0 || v != double(uint32_t(v))) {
            error = "\"indices\"[" + std::to_string(i) + "] is not a whole number of 0 or more";
            return false;
        }
        m.indices.push_back(uint32_t(v));
    }
    if (m.positions.empty() || m.indices.empty()) {
        error = "has no triangles";
        return false;
    }
    // Has to come before RecalculateNormals(), which uses the indices to address positions
    // unchecked.
    std::string problem = m.Validate();
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    if (m.normals.empty()) m.RecalculateNormals();
    out = std::move(m);
    return true;
}

MeshData LoadMeshFile(const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Mesh file '", path, "' could not be opened; using an empty mesh");
        return {};
    }
    std::ostringstream text;
    // An empty file gives empty text, which the parser rejects, so it is reported like other
    // malformed files.
    text << in.rdbuf();
    MeshData data;
    std::string error;
    if (!ParseMeshJson(text.str(), data, error)) {
        Log::Error("Mesh file '", path, "' ", error, "; using an empty mesh");
        return {};
    }
    return data;
}

// Never returns null: a failed load gives an empty mesh that still carries the path as its name.
// Empty arrays pass validation, so the failure isn't logged a second time.
std::shared_ptr<Mesh> LoadMesh(const std::string& path) {
    return Mesh::Make(LoadMeshFile(path), path);
}

} // namespace Engine
