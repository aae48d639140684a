// Stored settings: a typed key-value store (int, float, string) kept in one file in the data folder.
#pragma once

#include "engine/core/PlayerNotices.h"
#include "engine/data/SaveFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Engine {

class Settings {
public:
    // An empty path keeps everything in memory (tests, tools).
    explicit Settings(std::string filePath = "");
    ~Settings();

    bool HasKey(const std::string& key) const { return values.count(key) != 0; }
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file when something changed (temporary file, then rename). Called on pause and on exit.
    bool Save();
    // The runtime's end-of-frame save, so a crash loses at most one frame of changes. After a failed write
    // it waits longer before each retry (up to MAX_RETRY_FRAMES) instead of retrying every frame.
    void SaveAtFrameEnd();
    bool IsDirty() const { return dirty; }
    const std::string& GetFilePath() const { return filePath; }

    // What went wrong reading the file at start-up, for the player ("" when nothing did). When the file
    // exists but could not be read, it is never written over in this run.
    // What the player is told about a file that could not be read; empty when it read cleanly.
    const std::string& GetLoadProblem() const { return loadProblem.english; }
    const PlayerNotice& GetLoadNotice() const { return loadProblem; }
    bool IsWriteBlocked() const { return guard.IsBlocked(); }
    // Writes that failed since the last one that worked.
    int64_t GetFailedSaves() const { return failedSaves; }

    static constexpr int64_t FIRST_RETRY_FRAMES = 30;
    static constexpr int64_t MAX_RETRY_FRAMES = 3600;

private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::string filePath;
    std::map<std::string, Value> values;
    bool dirty = false;
    PlayerNotice loadProblem;
    SaveGuard guard;
    // Failed writes: how many in a row, the last reason, and the frames to wait before the next try.
    int64_t failedSaves = 0;
    std::string lastSaveError;
    int64_t retryWait = 0;
    int64_t framesUntilRetry = 0;
};

} // namespace Engine
