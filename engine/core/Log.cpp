#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace Engine::Log {
namespace {

struct State {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::INFO;
    FILE* file = nullptr;
    std::map<int, Sink> sinks;
    int nextSink = 1;
};

State& GetState() {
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

void SetFile(const std::string& path) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
            std::fflush(s.file);
        }
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& [id, sink] : sinks) sink(level, message);
}

} // namespace Engine::Log
