/*
 * Reads player files with a three-way outcome, keeps copies of damaged contents, and looks after
 * the folder they live in. ReadSaveFile is also the probe KeepDamagedCopy uses to find out which
 * copy names are free or already hold the same bytes. Temporary names are recognised by their
 * shape alone.
 */
#include "engine/data/SaveFile.h"

#include "engine/data/File.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

// Generation 1 has no number: "a.sav" gives "a.sav.damaged", then "a.sav.damaged-2".
std::filesystem::path CopyPath(const std::filesystem::path& path, int generation) {
    std::string name = path.string() + ".damaged";
    if (generation > 1) name += "-" + std::to_string(generation);
    return name;
}

// mkstemp's six characters after ".tmp-".
bool IsTemporaryName(const std::string& name) {
    size_t at = name.rfind(".tmp-");
    // 11 is the five characters of ".tmp-" plus six random ones: in "a.sav.tmp-Ab12Cd" the marker
    // is at 5 and the size is 16. A name with nothing before the marker is not matched.
    if (at == std::string::npos || at == 0 || name.size() != at + 11) return false;
    return std::all_of(name.begin() + long(at) + 5, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

SaveFileRead ReadSaveFile(const std::filesystem::path& path) {
    SaveFileRead read;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only ENOENT counts as missing; every other stat error means a file may be there, so it
        // is reported as unreadable.
        if (errno == ENOENT) return read;
        read.state = SaveFileState::UNREADABLE;
        read.error = "cannot look at '" + path.string() + "': " + std::strerror(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.state = SaveFileState::UNREADABLE;
        read.error = "'" + path.string() + "' is not a file";
        return read;
    }
    Result<std::string> bytes = ReadFile(path);
    if (!bytes) {
        read.state = SaveFileState::UNREADABLE;
        read.error = bytes.Error();
        return read;
    }
    read.state = SaveFileState::READ;
    read.bytes = std::move(bytes).Value();
    return read;
}

bool IsZeroFilled(std::string_view bytes) {
    // The length test also excludes empty input, for which all_of would return true.
    return bytes.size() > 2 && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

Result<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path, std::string_view bytes) {
    int freeGeneration = 0;
    // The scan covers all generations even after a free one is found, because a later one may
    // already hold these bytes. With 1 and 3 taken by other contents, 2 is used.
    for (int g = 1; g <= DAMAGED_COPY_GENERATIONS; ++g) {
        SaveFileRead kept = ReadSaveFile(CopyPath(path, g));
        if (kept.state == SaveFileState::READ && kept.bytes == bytes) return CopyPath(path, g);
        if (kept.state == SaveFileState::MISSING && freeGeneration == 0) freeGeneration = g;
    }
    std::filesystem::path copy = CopyPath(path, freeGeneration ? freeGeneration : DAMAGED_COPY_GENERATIONS);
    if (Status written = WriteFileAtomic(copy, bytes); !written) return Failure{written.Error()};
    return copy;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    int removed = 0;
    // A folder that cannot be opened sets ec, so the loop never runs and the result is 0.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string())) continue;
        if (!it->is_regular_file(ec)) continue;
        if (std::filesystem::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

Status CheckFolderWritable(const std::filesystem::path& folder) {
    std::string pattern = (folder / ".write-check.tmp-XXXXXX").string();
    // mkostemp replaces the X's in pattern itself, so the unlink below removes the file actually
    // created. The name also fits IsTemporaryName, so a leftover probe is cleared by
    // RemoveStaleTemporaryFiles.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Failure{"cannot write in '" + folder.string() + "': " + std::strerror(errno)};
    ::close(fd);
    ::unlink(pattern.c_str());
    return {};
}

} // namespace Engine
