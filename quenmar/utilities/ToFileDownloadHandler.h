// A download sink that streams the received bytes into a file instead of memory (cross-promotion images).
// The bytes go to a temporary file beside the target, which replaces the target only when the download
// completes, so a cancelled or broken download never destroys the copy that was there before.
#pragma once

#include "engine/data/File.h"
#include "engine/net/ResponseSink.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Quenmar {

class ToFileDownloadHandler : public Engine::ResponseSink {
public:
    static constexpr std::string_view TAG = "[ToFileDownloadHandler]";

    // Opens the temporary file for filepath; a failure is logged and every ReceiveData then refuses.
    explicit ToFileDownloadHandler(std::filesystem::path filepath);

    // Takes the next bytes; false for no data, no open file or a write error (which cancels).
    bool ReceiveData(const char* data, int32_t dataLength);
    // Always empty: the bytes are in the file.
    std::string GetData() const { return {}; }
    // received / expected, or 0 while the length is unknown (or zero).
    float GetProgress() const { return expected > 0 ? float(received) / float(expected) : 0.0f; }
    // The download is complete: the file takes its place.
    bool CompleteContent();
    // Stops writing and throws the partial file away.
    void Cancel();

    void SetExpected(int32_t length) { expected = length; }
    int32_t Received() const { return received; }
    bool IsCanceled() const { return canceled; }
    const std::filesystem::path& GetFilePath() const { return filepath; }

    // As a web client sink
    bool Write(std::string_view bytes) override;
    Engine::Status Finish(Engine::WebResponse& response) override;
    void Fail(Engine::WebResponse& response) override;

private:
    int32_t expected = -1;
    int32_t received = 0;
    std::filesystem::path filepath;
    Engine::AtomicFileWriter fileStream;
    bool canceled = false;
};

} // namespace Quenmar
