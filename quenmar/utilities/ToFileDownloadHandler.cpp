/*
 * Feeds received chunks into an atomic file writer through ReceiveData, after which Finish commits
 * the file or Fail aborts it.
 */
#include "quenmar/utilities/ToFileDownloadHandler.h"

#include "quenmar/utilities/Logger.h"

namespace Quenmar {

ToFileDownloadHandler::ToFileDownloadHandler(std::filesystem::path path) : filepath(std::move(path)) {
    // A failed open does not throw: CompleteContent also sees the closed stream and returns false,
    // so Finish reports the failure.
    if (Engine::Status opened = fileStream.Open(filepath); !opened) Logger::Error(opened.Error(), TAG);
}

bool ToFileDownloadHandler::ReceiveData(const char* data, int32_t dataLength) {
    if (!data || dataLength <= 0 || !fileStream.IsOpen()) return false;
    received += dataLength;
    if (canceled) return true;
    if (Engine::Status written = fileStream.Write(std::string_view(data, size_t(dataLength))); !written) {
        Logger::Error(written.Error(), TAG);
        error = written.Error();
        // Setting canceled here makes a later Finish fail, so a file with a gap in it is not
        // committed.
        Cancel();
        return false;
    }
    return true;
}

bool ToFileDownloadHandler::CompleteContent() {
    if (!fileStream.IsOpen()) return false;
    if (Engine::Status committed = fileStream.Commit(); !committed) {
        Logger::Error(committed.Error(), TAG);
        return false;
    }
    return true;
}

void ToFileDownloadHandler::Cancel() {
    canceled = true;
    fileStream.Abort();
}

bool ToFileDownloadHandler::Write(std::string_view bytes) {
    return ReceiveData(bytes.data(), int32_t(bytes.size()));
}

Engine::Status ToFileDownloadHandler::Finish(Engine::WebResponse& response) {
    // canceled is tested first because an aborted file must not be committed. The response gets
    // the path only after the commit succeeded.
    if (canceled || !CompleteContent())
        return Engine::Failure{"download to " + filepath.string() + " failed"};
    response.filePath = filepath;
    return {};
}

void ToFileDownloadHandler::Fail(Engine::WebResponse& /*response*/) {
    Cancel();
}

} // namespace Quenmar
