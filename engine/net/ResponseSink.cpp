/*
 * Carries response bodies to their destination: a string, decoded pixels or a file. The file
 * variant gathers bytes in a buffer that several downloads may share, with an owner pointer
 * telling whose bytes it holds. Open must come before Write, and the file reaches its target only
 * through Finish.
 */
#include "engine/net/ResponseSink.h"

#include <algorithm>
#include <cstring>

namespace Engine {

bool BufferSink::Write(std::string_view bytes) {
    body.append(bytes);
    return true;
}

Status BufferSink::Finish(WebResponse& response) {
    response.body = std::move(body);
    return {};
}

void BufferSink::Fail(WebResponse& response) {
    response.body = std::move(body);
}

Status ImageSink::Finish(WebResponse& response) {
    Result<DecodedImage> decoded = DecodeImage(body);
    // Moved only after decoding, which still reads it.
    response.body = std::move(body);
    if (!decoded) return Failure{decoded.Error()};
    response.image = std::move(decoded).Value();
    return {};
}

FileSink::FileSink(std::filesystem::path target, std::shared_ptr<DownloadBuffer> buffer)
    : target(std::move(target)), buffer(buffer ? std::move(buffer) : std::make_shared<DownloadBuffer>()) {}

FileSink::~FileSink() {
    // The shared buffer may outlive this sink and must not keep pointing at it.
    Release();
}

Status FileSink::Open() {
    return file.Open(target);
}

bool FileSink::Write(std::string_view bytes) {
    if (!error.empty() || !file.IsOpen()) {
        if (error.empty()) error = "download file is not open";
        return false;
    }
    DownloadBuffer& shared = *buffer;
    if (shared.owner != this) {
        // Another download's bytes are still waiting: they go to its file before ours come in.
        if (shared.owner) shared.owner->Flush();
        // A failure of that flush is recorded in the other sink's own error and surfaces at its
        // next call.
        shared.owner = this;
        shared.used = 0;
    }
    while (!bytes.empty()) {
        size_t room = shared.bytes.size() - shared.used;
        size_t count = std::min(room, bytes.size());
        std::memcpy(shared.bytes.data() + shared.used, bytes.data(), count);
        shared.used += count;
        bytes.remove_prefix(count);
        if (shared.used == shared.bytes.size()) {
            if (!Flush()) return false;
            // Flush gave the buffer up, so ownership is taken again for the bytes still to come.
            shared.owner = this;
        }
    }
    return true;
}

Status FileSink::Finish(WebResponse& response) {
    if (!Flush()) return Failure{error};
    if (Status committed = file.Commit(); !committed) {
        error = committed.Error();
        return committed;
    }
    response.filePath = target;
    return {};
}

void FileSink::Fail(WebResponse&) {
    Release();
    file.Abort();
}

bool FileSink::Flush() {
    DownloadBuffer& shared = *buffer;
    // Nothing of ours is waiting, but an earlier flush made on another sink's behalf may have
    // failed.
    if (shared.owner != this) return error.empty();
    std::string_view pending(shared.bytes.data(), shared.used);
    // Emptied before writing, so the buffer is free for others even when the write fails.
    shared.used = 0;
    shared.owner = nullptr;
    if (!error.empty()) return false;
    if (Status written = file.Write(pending); !written) {
        error = written.Error();
        return false;
    }
    return true;
}

void FileSink::Release() {
    if (buffer && buffer->owner == this) {
        buffer->owner = nullptr;
        buffer->used = 0;
    }
}

} // namespace Engine
