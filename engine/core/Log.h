// Leveled logging to stderr and to a log file in the data folder. Used by every layer.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel : int32_t { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3 };

namespace Log {

// Lines below this level are dropped (default INFO).
void SetMinLevel(LogLevel level);
LogLevel GetMinLevel();

// Also write every line to this file (appended, readable by its owner only). An empty path closes it.
// A file that grows past LOG_FILE_LIMIT bytes is rotated: "<path>.1" is the previous one, "<path>.2" the
// one before it, and older ones are removed.
constexpr uint64_t LOG_FILE_LIMIT = 1 << 20;
constexpr int LOG_FILE_GENERATIONS = 2;
void SetFile(const std::string& path, uint64_t limit = LOG_FILE_LIMIT);

// Tests capture log lines through a sink; it sees every line that passes the level filter.
using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

void Write(LogLevel level, std::string_view message);

// Concatenates its arguments as a stream would: Log::Info("loaded ", count, " items").
template <class... Args> std::string Concat(Args&&... args) {
    std::ostringstream out;
    (out << ... << std::forward<Args>(args));
    return out.str();
}

template <class... Args> void Debug(Args&&... args) {
    if (GetMinLevel() <= LogLevel::DEBUG) Write(LogLevel::DEBUG, Concat(std::forward<Args>(args)...));
}
template <class... Args> void Info(Args&&... args) {
    if (GetMinLevel() <= LogLevel::INFO) Write(LogLevel::INFO, Concat(std::forward<Args>(args)...));
}
template <class... Args> void Warning(Args&&... args) {
    Write(LogLevel::WARNING, Concat(std::forward<Args>(args)...));
}
template <class... Args> void Error(Args&&... args) {
    Write(LogLevel::ERROR, Concat(std::forward<Args>(args)...));
}

} // namespace Log
} // namespace Engine
