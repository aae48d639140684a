// What a web request asks for and what comes back: plain data shared by the web client and its callers.
#pragma once

#include "engine/data/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class HttpMethod : int32_t { GET = 0, POST = 1, PUT = 2, DELETE = 3 };

struct WebHeader {
    std::string name;
    std::string value;
};

// One request. Headers are sent as given (names and values must not contain line breaks: such a
// request is refused, never sent). TLS peer and host verification are always on.
struct WebRequest {
    // Largest response accepted by default; a bigger one fails instead of exhausting memory.
    static constexpr int64_t DEFAULT_MAX_RESPONSE_BYTES = int64_t{64} << 20;

    std::string url; // http:// or https:// only; redirects are followed within those schemes
    HttpMethod method = HttpMethod::GET;
    std::vector<WebHeader> headers;
    // Raw body, sent for POST and PUT (and DELETE when not empty); ignored for GET. Without a
    // "Content-Type" header none is sent.
    std::string body;
    double timeoutSeconds = 0.0; // limit for the whole transfer; 0 = none
    int64_t maxResponseBytes = DEFAULT_MAX_RESPONSE_BYTES;
    // A certificate bundle to trust instead of the system's (a private server's authority).
    std::filesystem::path caFile;

    // Replaces a header of the same name (case-insensitive) or adds it.
    void SetHeader(std::string_view name, std::string_view value);
};

enum class WebStatus : int32_t {
    IN_PROGRESS = 0,
    SUCCESS = 1,         // a final status below 400, and the sink accepted the body
    NETWORK_ERROR = 2,   // no complete response: refused, dropped, timed out, TLS failure
    HTTP_ERROR = 3,      // the server answered with status 400 or above
    DATA_ERROR = 4,      // the response arrived but could not be kept (too large, file error, bad image)
    CANCELED = 5,        // the caller canceled, or the client shut down
    INVALID_REQUEST = 6, // refused before sending (malformed header, download folder missing)
};

// The outcome of a request, filled in by the web client.
struct WebResponse {
    WebStatus status = WebStatus::IN_PROGRESS;
    int32_t statusCode = 0;         // last HTTP status received, 0 when none
    std::string error;              // readable reason when status is not SUCCESS
    bool timedOut = false;          // the NETWORK_ERROR was the time-out
    std::vector<WebHeader> headers; // of the final response (after redirects)
    std::string body;               // buffered and image requests; empty for file downloads
    DecodedImage image;             // image requests that succeeded
    std::filesystem::path filePath; // file downloads that succeeded
    int64_t bytesReceived = 0;

    bool Succeeded() const { return status == WebStatus::SUCCESS; }
    bool IsNetworkError() const { return status == WebStatus::NETWORK_ERROR; }
    bool IsHttpError() const { return status == WebStatus::HTTP_ERROR; }
    // Value of the first response header with this name (case-insensitive), empty when absent.
    std::string_view Header(std::string_view name) const;
};

// Readable name of a status ("HTTP_ERROR"), for log lines.
const char* ToString(WebStatus status);

} // namespace Engine
