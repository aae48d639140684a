// Where the body of a response goes while it arrives: kept in memory, decoded as an image, or streamed
// to a file through a receive buffer that several downloads share.
#pragma once

#include "engine/data/File.h"
#include "engine/data/Result.h"
#include "engine/net/WebRequest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Receives body bytes as they arrive, then exactly one of Finish() or Fail().
class ResponseSink {
public:
    virtual ~ResponseSink() = default;
    // Takes the next bytes of the body; false stops the transfer (Error() says why).
    virtual bool Write(std::string_view bytes) = 0;
    // The transfer succeeded: hand the result over to the response. A failure turns the whole request
    // into a DATA_ERROR.
    virtual Status Finish(WebResponse& response) = 0;
    // The transfer failed or was canceled: drop or hand over what makes sense.
    virtual void Fail(WebResponse& response) = 0;
    // Why Write() refused, empty otherwise.
    const std::string& Error() const { return error; }

protected:
    std::string error;
};

// Keeps the body in memory; the body is handed over on failure too, since error pages explain errors.
class BufferSink : public ResponseSink {
public:
    bool Write(std::string_view bytes) override;
    Status Finish(WebResponse& response) override;
    void Fail(WebResponse& response) override;

protected:
    std::string body;
};

// Keeps the body and decodes it as PNG or JPEG into RGBA pixels on success.
class ImageSink : public BufferSink {
public:
    Status Finish(WebResponse& response) override;
};

class FileSink;

// A receive buffer for file downloads (64 KiB by default), shared by every download of a batch so a
// batch costs one allocation. Downloads that run at the same time take turns: a download that wants
// the buffer first makes the previous user write out what it holds. Main thread only.
class DownloadBuffer {
public:
    static constexpr size_t DEFAULT_SIZE = 65536;

    explicit DownloadBuffer(size_t size = DEFAULT_SIZE) : bytes(size == 0 ? 1 : size) {}
    DownloadBuffer(const DownloadBuffer&) = delete;
    DownloadBuffer& operator=(const DownloadBuffer&) = delete;

    size_t Capacity() const { return bytes.size(); }

private:
    friend class FileSink;

    std::vector<char> bytes;
    size_t used = 0;
    FileSink* owner = nullptr; // the download whose bytes sit in the buffer; it clears this itself
};

// Streams the body into a temporary file beside the target and renames it into place only when the
// transfer succeeded; on failure the temporary file is removed and an existing target stays as it was.
class FileSink : public ResponseSink {
public:
    // Without a shared buffer the sink makes its own.
    FileSink(std::filesystem::path target, std::shared_ptr<DownloadBuffer> buffer);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Creates the temporary file; fails when the folder is missing or not writable.
    Status Open();
    bool Write(std::string_view bytes) override;
    Status Finish(WebResponse& response) override;
    void Fail(WebResponse& response) override;

private:
    // Writes this sink's bytes out of the shared buffer and gives the buffer up.
    bool Flush();
    // Drops this sink's bytes from the shared buffer without writing them.
    void Release();

    std::filesystem::path target;
    std::shared_ptr<DownloadBuffer> buffer;
    AtomicFileWriter file;
};

} // namespace Engine
