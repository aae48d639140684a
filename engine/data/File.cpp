/*
 * Reads whole files and replaces files atomically through POSIX calls, reporting errors as Failure
 * values. AtomicFileWriter goes from Open through any number of Write calls to Commit, and a
 * non-negative fd marks the span in which a temporary file is open. Failures on the way remove
 * that file, and the destructor does so for a writer that was never committed.
 */
#include "engine/data/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Engine {
namespace {

// Takes the error number as an argument because cleanup calls made before the message is built can
// change errno.
Failure SystemFailure(std::string_view what, const std::filesystem::path& path, int error) {
    return Failure{std::string(what) + " '" + path.string() + "': " + std::strerror(error)};
}

} // namespace

Result<std::string> ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SystemFailure("cannot open", path, errno);
    std::string bytes;
    char chunk[16384];
    for (;;) {
        ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count == 0) break;
        if (count < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return SystemFailure("cannot read", path, error);
        }
        bytes.append(chunk, static_cast<size_t>(count));
    }
    ::close(fd);
    return bytes;
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    // Early returns need no cleanup here, since the writer's destructor removes an uncommitted
    // temporary file.
    AtomicFileWriter writer;
    if (Status opened = writer.Open(path); !opened) return opened;
    if (Status written = writer.Write(bytes); !written) return written;
    return writer.Commit();
}

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
}

Status AtomicFileWriter::Open(const std::filesystem::path& targetPath) {
    // Reopening drops an unfinished earlier file first, so its descriptor and temporary file are
    // not leaked.
    Abort();
    if (targetPath.filename().empty())
        return Failure{"cannot write '" + targetPath.string() + "': not a file name"};
    // mkstemp picks a unique name and creates it exclusively, so two writers never share a temp file.
    std::string pattern = targetPath.string() + ".tmp-XXXXXX";
    // The call replaces the X characters in pattern with the chosen name, which is why tempPath is
    // set from it afterwards. The file lies beside the target because rename cannot cross file
    // systems.
    int created = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (created < 0) return SystemFailure("cannot create a temporary file for", targetPath, errno);
    fd = created;
    target = targetPath;
    tempPath = pattern;
    return {};
}

Status AtomicFileWriter::Write(std::string_view bytes) {
    if (fd < 0) return Failure{"write to a file that is not open"};
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            Abort();
            return SystemFailure("cannot write", target, error);
        }
        // write may accept fewer bytes than asked, so the loop goes on with the remainder.
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return {};
}

Status AtomicFileWriter::Commit() {
    if (fd < 0) return Failure{"commit of a file that is not open"};
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    if (::fsync(fd) != 0) {
        int error = errno;
        Abort();
        return SystemFailure("cannot flush", target, error);
    }
    int closed = ::close(fd);
    // Cleared even when close failed, so that Abort cannot later close a descriptor number that
    // may have been reused.
    fd = -1;
    if (closed != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        return SystemFailure("cannot close", target, error);
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        return SystemFailure("cannot replace", target, error);
    }
    tempPath.clear();
    return {};
}

void AtomicFileWriter::Abort() {
    // Does nothing after a Commit that closed the file, so the destructor cannot remove a file
    // already renamed into place.
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    ::unlink(tempPath.c_str());
    tempPath.clear();
}

} // namespace Engine
