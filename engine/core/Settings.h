// Stored settings: a typed key-value store (int, float, string) kept in one file in the data folder.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace Engine {

class Settings {
public:
    // An empty path keeps everything in memory (tests, tools).
    explicit Settings(std::string filePath = "");

    bool HasKey(const std::string& key) const { return values.count(key) != 0; }
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file when something changed (temporary file, then rename). The runtime calls it
    // at the end of every frame and on exit, so a crash loses at most one frame of changes.
    bool Save();
    bool IsDirty() const { return dirty; }
    const std::string& GetFilePath() const { return filePath; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::string filePath;
    std::map<std::string, Value> values;
    bool dirty = false;
};

} // namespace Engine
