// Whole-file reads and crash-safe writes: a file is written beside its target and renamed into place,
// so a reader sees either the old contents or the new ones, never a half-written file.
#pragma once

#include "engine/data/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Reads every byte of the file; fails with the path and the system's reason.
Result<std::string> ReadFile(const std::filesystem::path& path);

// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over path.
// On failure the old file is untouched and the temporary file is removed.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Streams bytes into a temporary sibling of the target; Commit() renames it into place, anything else
// (Abort() or destruction without Commit()) removes it. Used for downloads that must never leave a
// partial file behind.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file next to target; the target itself is not touched yet.
    Status Open(const std::filesystem::path& target);
    // Appends bytes to the temporary file.
    Status Write(std::string_view bytes);
    // Flushes to disk and renames the temporary file onto the target.
    Status Commit();
    // Closes and removes the temporary file; safe to call at any time.
    void Abort();

    // True between a successful Open() and Commit()/Abort().
    bool IsOpen() const { return fd >= 0; }
    // Path of the temporary file while open (for diagnostics and tests).
    const std::filesystem::path& TempPath() const { return tempPath; }

private:
    std::filesystem::path target;
    std::filesystem::path tempPath;
    int fd = -1;
};

} // namespace Engine
