/*
 * Keeps typed settings in memory and mirrors them to one JSON file. The constructor loads the
 * file; setters change only the map and raise a dirty flag, and Save writes the whole map when
 * that flag is set. A file that cannot be read, or is damaged and cannot be copied, blocks writing
 * for the life of the object, while reads and changes in memory go on working. Failed writes leave
 * the flag set, so the changes are tried again, with growing pauses when saving at frame end.
 */
#include "engine/core/Settings.h"

#include "engine/core/Log.h"
#include "engine/data/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {

Settings::Settings(std::string path) : filePath(std::move(path)) {
    if (!filePath.empty()) Load();
}

void Settings::Load() {
    SaveFileRead read = ReadSaveFile(filePath);
    if (read.state == SaveFileState::MISSING) return; // first run: no file yet
    if (read.state == SaveFileState::UNREADABLE) {
        Log::Error("Settings file cannot be read (", read.error, "); it is kept and not written in this run");
        // The contents are unknown, not known to be bad, so a later Save must not replace them
        // with defaults.
        guard.Block(read.error);
        loadProblem = PlayerNotice::Make("NOTICE_SETTINGS_UNREADABLE",
                                         "Your settings could not be read ({0}). The game uses the defaults "
                                         "and will not save settings until the file can be read.",
                                         {NoticeArgument::Literal(read.error)});
        return;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, and
    // is handled like a root that is not an object.
    nlohmann::json root = nlohmann::json::parse(read.bytes, nullptr, false);
    bool damaged = root.is_discarded() || !root.is_object();
    if (damaged) {
        Log::Error("Settings file '", filePath, "' is damaged; starting with empty settings");
    } else {
        for (auto it = root.begin(); it != root.end(); ++it) {
            const auto& v = it.value();
            std::string t =
                v.is_object() && v.contains("t") && v["t"].is_string() ? v["t"].get<std::string>() : "";
            // A missing "v" gives a null value, which fails every type check below, so the entry
            // is counted as damaged. The reference keeps the temporary alive for the rest of the
            // loop body.
            const nlohmann::json& value = v.is_object() && v.contains("v") ? v["v"] : nlohmann::json();
            // Reading the number in both widths catches overflow: 3000000000 narrows to
            // -1294967296, the two differ, and the entry is skipped instead of loaded with a wrong
            // value.
            if (t == "i" && value.is_number_integer() && value.get<int64_t>() == value.get<int>())
                values[it.key()] = value.get<int>();
            else if (t == "f" && value.is_number())
                values[it.key()] = value.get<float>();
            else if (t == "s" && value.is_string())
                values[it.key()] = value.get<std::string>();
            else {
                Log::Error("Settings file '", filePath, "': entry '", it.key(), "' is damaged; skipped");
                damaged = true;
            }
        }
    }
    // One bad entry is enough to get here, with the good ones already in the map. Loading does not
    // set the dirty flag, so the damaged file stays in place until a setting changes.
    if (!damaged) return;
    // The next save writes only what could be read: the damaged bytes stay beside it.
    Result<std::filesystem::path> copy = KeepDamagedCopy(filePath, read.bytes);
    if (!copy) {
        Log::Error("Settings file is damaged and no copy could be kept (", copy.Error(),
                   "); it is not written in this run");
        // Without a copy the file on disk is the only place that still holds the lost entries.
        guard.Block(copy.Error());
        loadProblem = PlayerNotice::Make("NOTICE_SETTINGS_DAMAGED_NOT_COPIED",
                                         "Your settings were damaged and could not be copied ({0}). The game "
                                         "will not save settings in this run.",
                                         {NoticeArgument::Literal(copy.Error())});
        return;
    }
    Log::Error("Settings file damaged; its bytes are kept in '", copy.Value().string(), "'");
    loadProblem = PlayerNotice::Make(
        "NOTICE_SETTINGS_DAMAGED",
        "Your settings were damaged. What could be read is used; the damaged file was kept as {0}.",
        {NoticeArgument::Literal(copy.Value().filename().string())});
}

// Reports only failures since the last successful write, and only from the second on, as Save has
// logged the first. Nothing is written here: changes not saved by now are lost.
Settings::~Settings() {
    if (failedSaves > 1)
        Log::Error("Settings were not saved: ", failedSaves,
                   " attempts failed, the last with: ", lastSaveError);
}

// The stored type must match, with no conversion: after SetFloat of 1 on a key, GetInt with
// fallback 5 returns 5. The other getters work the same way.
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

// Setters replace the stored type along with the value, and set the dirty flag even when the value
// is the same.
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

// Returns true also when there was nothing to write. It ignores the retry countdown, so a direct
// call on pause or exit tries at once.
bool Settings::Save() {
    if (!dirty) return true;
    if (filePath.empty()) {
        dirty = false;
        return true;
    }
    if (guard.IsBlocked()) {
        if (guard.FirstRefusal())
            Log::Error("Settings not saved: the file that is there could not be read (", guard.Reason(), ")");
        return false;
    }
    nlohmann::json root = nlohmann::json::object();
    for (auto& [k, v] : values) {
        // The type tag lets Load restore the same variant member, since a JSON number alone does
        // not say whether it was stored as int or float.
        if (auto* i = std::get_if<int>(&v)) root[k] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) root[k] = {{"t", "f"}, {"v", *f}};
        else root[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    if (Status written = WriteFileAtomic(filePath, root.dump(1)); !written) {
        // A failure that repeats is counted, not logged again: a full disk must not fill it with log lines.
        ++failedSaves;
        if (written.Error() != lastSaveError) {
            Log::Error("Settings not saved: ", written.Error());
            lastSaveError = written.Error();
        }
        // Successive failures wait 30, 60, 120 and so on up to 1920 frames, then 3600, where the
        // doubled 3840 is capped.
        retryWait = std::min(retryWait == 0 ? FIRST_RETRY_FRAMES : retryWait * 2, MAX_RETRY_FRAMES);
        framesUntilRetry = retryWait;
        return false;
    }
    if (failedSaves > 0) Log::Info("Settings saved after ", failedSaves, " failed attempts");
    failedSaves = 0;
    lastSaveError.clear();
    retryWait = 0;
    // Cleared only after the write succeeded; clearing it earlier would drop the changes of a
    // failed attempt.
    dirty = false;
    return true;
}

// After a first failure, the next 30 calls only count down and the 31st tries again. Changes made
// meanwhile stay in the map and go out with that attempt.
void Settings::SaveAtFrameEnd() {
    if (framesUntilRetry > 0) {
        --framesUntilRetry;
        return;
    }
    Save();
}

} // namespace Engine
