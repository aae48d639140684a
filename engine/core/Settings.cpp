#include "engine/core/Settings.h"

#include "engine/core/Log.h"
#include "engine/data/File.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace Engine {

Settings::Settings(std::string path) : filePath(std::move(path)) {
    if (!filePath.empty()) Load();
}

void Settings::Load() {
    auto text = ReadFile(filePath);
    if (!text) return;  // first run: no file yet
    nlohmann::json root = nlohmann::json::parse(text.Value(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Settings file '", filePath, "' is damaged; starting with empty settings");
        // Keep the damaged copy for inspection instead of overwriting the only evidence.
        std::rename(filePath.c_str(), (filePath + ".damaged").c_str());
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const auto& v = it.value();
        if (!v.is_object() || !v.contains("t") || !v.contains("v")) {
            Log::Error("Settings file '", filePath, "': entry '", it.key(), "' is damaged; skipped");
            continue;
        }
        std::string t = v["t"].is_string() ? v["t"].get<std::string>() : "";
        if (t == "i" && v["v"].is_number_integer()) values[it.key()] = v["v"].get<int>();
        else if (t == "f" && v["v"].is_number()) values[it.key()] = v["v"].get<float>();
        else if (t == "s" && v["v"].is_string()) values[it.key()] = v["v"].get<std::string>();
        else Log::Error("Settings file '", filePath, "': entry '", it.key(), "' is damaged; skipped");
    }
}

int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Settings::SetInt(const std::string& key, int value) {
    values[key] = value;
    dirty = true;
}
void Settings::SetFloat(const std::string& key, float value) {
    values[key] = value;
    dirty = true;
}
void Settings::SetString(const std::string& key, const std::string& value) {
    values[key] = value;
    dirty = true;
}
void Settings::DeleteKey(const std::string& key) {
    if (values.erase(key)) dirty = true;
}
void Settings::DeleteAll() {
    values.clear();
    dirty = true;
}

bool Settings::Save() {
    if (!dirty) return true;
    if (filePath.empty()) {
        dirty = false;
        return true;
    }
    nlohmann::json root = nlohmann::json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) root[k] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) root[k] = {{"t", "f"}, {"v", *f}};
        else root[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    if (Status written = WriteFileAtomic(filePath, root.dump(1)); !written) {
        Log::Error("Settings not saved: ", written.Error());
        return false;
    }
    dirty = false;
    return true;
}

} // namespace Engine
