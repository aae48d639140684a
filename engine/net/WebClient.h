// HTTP and HTTPS requests without threads: libcurl's multi interface, advanced by one Poll() per frame
// from the main loop. Completion callbacks run inside Poll(), on the caller's thread.
#pragma once

#include "engine/net/WebOperation.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class DownloadBuffer;
class ResponseSink;

// Owns every transfer it starts. Main thread only; one client per loop is enough.
//
//   auto op = client.Send(request);
//   // each frame: client.Poll(); ... until op->IsDone(), then op->Response()
class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;

    WebClient();
    // Transfers still running end as CANCELED without running their callbacks; partial downloads go.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts a request whose body is kept in memory. The callback runs once, from Poll(), whatever the
    // outcome (canceled included); it may start new requests.
    std::shared_ptr<WebOperation> Send(WebRequest request, Callback onDone = {});
    // Streams the body to path through the shared buffer (or a private one when null); the file
    // appears only when the whole body arrived with a success status.
    std::shared_ptr<WebOperation> DownloadToFile(WebRequest request, std::filesystem::path path,
                                                 std::shared_ptr<DownloadBuffer> buffer = {},
                                                 Callback onDone = {});
    // Downloads a PNG or JPEG and decodes it into the response's RGBA image.
    std::shared_ptr<WebOperation> DownloadImage(WebRequest request, Callback onDone = {});

    // Advances every transfer without blocking, then runs the callbacks of those that finished.
    void Poll();
    // Sleeps until some transfer has news or the time is up; for tools and tests, never the frame loop.
    void WaitForActivity(int32_t timeoutMilliseconds);
    // Transfers started and not yet delivered to their callbacks.
    size_t ActiveCount() const { return transfers.size(); }

private:
    struct Transfer;

    // A non-empty problem refuses the request before it is sent.
    std::shared_ptr<WebOperation> Start(WebRequest request, std::unique_ptr<ResponseSink> sink,
                                        Callback onDone, std::string problem = {});
    void Complete(Transfer& transfer, int curlCode);
    void Detach(Transfer& transfer);

    void* multi = nullptr; // CURLM*, kept opaque so callers need not see libcurl
    std::vector<std::unique_ptr<Transfer>> transfers;
};

} // namespace Engine
