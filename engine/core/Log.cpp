/*
 * Sends each message at or above the minimum level to stderr, to an optional file and to the
 * registered sinks. One shared state holds all of this, and its mutex guards the file and the sink
 * list. The file's size is counted as it grows, and reaching the limit moves it aside and starts a
 * new one.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Log {
namespace {

struct State {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::INFO;
    FILE* file = nullptr;
    std::string path;
    uint64_t limit = LOG_FILE_LIMIT;
    uint64_t size = 0;
    std::map<int, Sink> sinks;
    int nextSink = 1;
};

State& GetState() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static State state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::DEBUG: return "debug";
    case LogLevel::INFO: return "info";
    case LogLevel::WARNING: return "warning";
    case LogLevel::ERROR: return "error";
    }
    return "?";
}

} // namespace

void SetMinLevel(LogLevel level) { GetState().minLevel = level; }
LogLevel GetMinLevel() { return GetState().minLevel; }

// Opens s.path for appending, owner-only (an older world-readable file is tightened too).
void OpenFile(State& s) {
    s.file = nullptr;
    s.size = 0;
    int fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    struct stat info {};
    // Counts what earlier runs left in the file towards the limit.
    if (::fstat(fd, &info) == 0) s.size = uint64_t(info.st_size);
    s.file = ::fdopen(fd, "a");
    // On success the stream owns the descriptor; on failure it must be closed here.
    if (!s.file) ::close(fd);
}

// "<path>" becomes "<path>.1", "<path>.1" becomes "<path>.2", and so on; the oldest goes.
void Rotate(State& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    // Runs from the oldest down so that no file is overwritten before it has moved: with three
    // generations, .2 becomes .3, .1 becomes .2, then the live file becomes .1. Renames of missing
    // files just fail.
    for (int g = LOG_FILE_GENERATIONS; g >= 1; --g) {
        std::string older = s.path + "." + std::to_string(g);
        std::string newer = g == 1 ? s.path : s.path + "." + std::to_string(g - 1);
        std::rename(newer.c_str(), older.c_str());
    }
    OpenFile(s);
}

void SetFile(const std::string& path, uint64_t limit) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.limit = limit;
    if (path.empty()) return;
    OpenFile(s);
    if (s.size >= s.limit) Rotate(s);
}

int AddSink(Sink sink) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.sinks[s.nextSink] = std::move(sink);
    return s.nextSink++;
}

void RemoveSink(int id) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Write(LogLevel level, std::string_view message) {
    State& s = GetState();
    if (level < s.minLevel) return;
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The length is passed along because a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
        if (s.file) {
            int written =
                std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
            std::fflush(s.file);
            if (written > 0) s.size += uint64_t(written);
            // Checked after writing, so a message is not split, and the file may pass the limit by
            // its last one.
            if (s.size >= s.limit) Rotate(s);
        }
        // Works on a copy, so a sink removed meanwhile can still get this message.
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& [id, sink] : sinks) sink(level, message);
}

} // namespace Engine::Log
