// The player's own files (save files, stored settings) read so that nothing is lost: a file that exists
// but cannot be read is told apart from a missing one, damaged bytes are kept beside the file before it is
// written over, and the temporary files of killed writes are cleared away at start-up.
#pragma once

#include "engine/data/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

enum class SaveFileState : int32_t {
    MISSING = 0,    // nothing at the path: a first start
    READ = 1,       // the bytes are in `bytes`
    UNREADABLE = 2, // something is there (a file without permission, a folder, an I/O error)
};

struct SaveFileRead {
    SaveFileState state = SaveFileState::MISSING;
    std::string bytes;
    std::string error; // why an UNREADABLE file could not be read
};

// Reads a player's file, telling "missing" from "there but unreadable".
SaveFileRead ReadSaveFile(const std::filesystem::path& path);

// True for bytes that are all zero and longer than a bare version field: what a disk leaves after a crash
// that lost the data blocks, never a file we wrote.
bool IsZeroFilled(std::string_view bytes);

// Copies of damaged files kept per file: "<file>.damaged", then "<file>.damaged-2" and so on.
constexpr int DAMAGED_COPY_GENERATIONS = 5;

// Keeps `bytes` (a damaged file's contents) beside `path` before the file is written over. A later damage
// takes the next free generation; bytes already kept in one of them are not kept twice; when every
// generation is taken the newest is replaced, because the first copies are the likeliest to hold the
// player's real data. Returns the copy's path.
Result<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path, std::string_view bytes);

// Removes the "<name>.tmp-XXXXXX" files that a write killed before its rename leaves in `folder` (the
// names WriteFileAtomic uses; nothing else is touched). Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Whether a program can create files in `folder`: a file is created there and removed again.
Status CheckFolderWritable(const std::filesystem::path& folder);

// Whether a player's file may be written. Blocked once the file was found but could not be read (or its
// damaged bytes could not be kept): writing then would replace the only copy of the player's data. The
// first refused write is reported, the later ones are silent.
class SaveGuard {
public:
    void Block(std::string reason) { blockReason = std::move(reason); }
    bool IsBlocked() const { return !blockReason.empty(); }
    const std::string& Reason() const { return blockReason; }
    // True the first time a write is refused: the caller logs it then.
    bool FirstRefusal() { return !std::exchange(refusalReported, true); }

private:
    std::string blockReason;
    bool refusalReported = false;
};

} // namespace Engine
