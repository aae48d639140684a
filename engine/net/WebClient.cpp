/*
 * Runs HTTP transfers on one libcurl multi handle without threads of its own. Each request becomes
 * a Transfer that owns its easy handle, its sink and its callback, and shares the operation object
 * with the caller. Bytes move only inside Poll(), where libcurl calls OnHeader and OnBody,
 * finished transfers go through Complete(), and completion callbacks run last. WaitForActivity()
 * merely sleeps until there is something to poll. Refused, canceled and failed requests leave by
 * the same route as successful ones, so callers handle a single kind of completion.
 */
#include "engine/net/WebClient.h"

#include "engine/core/Log.h"
#include "engine/net/ResponseSink.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <curl/curl.h>
#include <mutex>

namespace Engine {
namespace {

// A long because curl_easy_setopt is variadic and reads this option as a long; an int constant
// could be misread.
constexpr long MAX_REDIRECTS = 10;
constexpr const char* ALLOWED_PROTOCOLS = "http,https";

// libcurl's global setup has to precede any handle, and call_once keeps it to one run however many
// clients are created.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Log::Error("[Web] libcurl failed to initialise");
    });
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length 3 is needed: built from the plain literal, the view would end before the
    // NUL and never search for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The text with control characters shown as '?', so a hostile value cannot forge log lines.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// A header that could end the header block or start a new one is refused: it would let text from
// elsewhere forge headers or requests.
std::string CheckHeaders(const std::vector<WebHeader>& headers) {
    for (const WebHeader& header : headers) {
        if (header.name.empty()) return "header with an empty name";
        // A colon or blank inside the name would shift where the name ends, so it is refused along
        // with line breaks.
        if (HasLineBreakOrNul(header.name) || header.name.find_first_of(": \t") != std::string::npos)
            return "malformed header name '" + Printable(header.name) + "'";
        // By now the name has passed its own check, so the message can quote it without line
        // breaks; the value is not quoted at all.
        if (HasLineBreakOrNul(header.value))
            return "line break or NUL in the value of header '" + header.name + "'";
    }
    return {};
}

// Header names are case-insensitive in HTTP, so "content-type" counts as "Content-Type". The sizes
// are compared first because std::equal is given only one end and would otherwise read past a
// shorter name.
bool HasHeader(const std::vector<WebHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const WebHeader& header) {
        return header.name.size() == name.size() &&
               std::equal(name.begin(), name.end(), header.name.begin(), [](char a, char b) {
                   // tolower is undefined for negative values, which a plain char may hold.
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// The address without its query, for log lines: queries may carry keys that do not belong in logs.
std::string_view WithoutQuery(std::string_view url) {
    // Without a query or fragment the search gives npos, and substr then returns the whole
    // address.
    return url.substr(0, url.find_first_of("?#"));
}

// Strips the blanks around a header name or value, and at the end also the CR LF that libcurl
// leaves on each line.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// One request on its way, from Start() until its callback has run. libcurl keeps raw pointers to
// this object, its error text and its request body, so it must not move in memory; the client
// therefore holds it by unique_ptr and moves only the pointer.
struct WebClient::Transfer {
    std::shared_ptr<WebOperation> operation;
    WebRequest request;
    std::unique_ptr<ResponseSink> sink;
    Callback onDone;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // True while the easy handle belongs to the multi handle. Poll() takes a transfer with false
    // here as finished.
    bool inMulti = false;
    // Set by OnBody so that Complete() can tell the size limit from other aborted writes, which
    // libcurl reports with the same code.
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The header list goes last, since libcurl does not copy it and the easy handle refers to it
    // until cleaned up. The handle must have left the pool by then, which Detach() takes care of.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    WebResponse& Response() { return operation->response; }

    // Receives body bytes from libcurl during Poll(). Returning anything but the number of bytes
    // offered aborts the transfer with a write error, and the 0 returned here does that.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        size_t bytes = size * count;
        WebResponse& response = transfer.Response();
        if (transfer.operation->IsDone()) return 0; // canceled between two polls
        // Checked before the sink sees the chunk, so a body over the limit is never stored beyond
        // it. With a limit of 100 and 90 received, a chunk of 10 passes and one of 11 stops the
        // transfer.
        if (response.bytesReceived + static_cast<int64_t>(bytes) > transfer.request.maxResponseBytes) {
            transfer.tooLarge = true;
            return 0;
        }
        // The length is known only once the headers are in, so it is asked for here rather than at
        // the start. It stays negative when the server gives none.
        if (transfer.operation->expectedBytes < 0) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                transfer.operation->expectedBytes = length;
        }
        if (!transfer.sink->Write(std::string_view(data, bytes))) return 0;
        // Counted only after the sink accepted the bytes, so a refused chunk does not show up as
        // progress.
        response.bytesReceived += static_cast<int64_t>(bytes);
        return bytes;
    }

    // Called by libcurl once for each complete header line. The data is not NUL-terminated, hence
    // the view with an explicit length.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        // Every status line starts a new response (redirects, "100 Continue"): keep only the last one's.
        if (line.starts_with("HTTP/")) {
            // After a redirect from one address to another, only the headers of the final answer
            // remain.
            transfer.Response().headers.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            // Splits at the first colon, so a value may contain more of them. Repeated headers
            // stay separate entries in order of arrival, and the blank line that ends the block
            // has no colon and is dropped.
            transfer.Response().headers.push_back({std::string(TrimBlanks(line.substr(0, colon))),
                                                   std::string(TrimBlanks(line.substr(colon + 1)))});
        }
        return bytes;
    }

    // Configures the easy handle; an empty result means ready to send.
    std::string Configure() {
        easy = curl_easy_init();
        if (!easy) return "cannot create a transfer";
        // Lets Poll() get from a finished easy handle back to its Transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // libcurl writes its detailed message here; Complete() prefers it to the general text for
        // the error code.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        // Keeps libcurl from using signals for timeouts, which would affect the whole process and
        // its other threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        // The limit is repeated for redirects, so a server cannot lead the client to another kind
        // of address such as a local file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        // Certificates are always checked; a private authority is added through caFile, never by
        // turning the checks off.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 demands that the certificate names the host being contacted.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // Rounded up because libcurl reads 0 as no limit: 0.0004 seconds becomes 1 millisecond
        // instead of an endless wait. Zero or negative seconds set no limit at all.
        if (request.timeoutSeconds > 0.0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(std::ceil(request.timeoutSeconds * 1000.0)));

        // POST and PUT send a body even when it is empty, whereas DELETE does so only when there
        // is something to send.
        bool sendsBody = request.method == HttpMethod::POST || request.method == HttpMethod::PUT ||
                         (request.method == HttpMethod::DELETE && !request.body.empty());
        if (sendsBody) {
            // libcurl keeps this pointer without copying, so request.body must stay unchanged
            // until the transfer ends. The size is passed separately because the body may contain
            // NUL bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // The body option above turns the request into a POST; this replaces only the verb and
        // keeps the body handling.
        if (request.method == HttpMethod::PUT) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        if (request.method == HttpMethod::DELETE) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");

        for (const WebHeader& header : request.headers) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            // The list copies the string, so the temporary line may go away after each round.
            headerList = curl_slist_append(headerList, line.c_str());
        }
        if (sendsBody) {
            // libcurl would otherwise add a form content type and a 100-continue round trip.
            if (!HasHeader(request.headers, "Content-Type"))
                headerList = curl_slist_append(headerList, "Content-Type:");
            // A name with nothing after the colon tells libcurl to leave out a header it would add
            // itself.
            headerList = curl_slist_append(headerList, "Expect:");
        }
        if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        return {};
    }
};

WebClient::WebClient() {
    InitCurlOnce();
    multi = curl_multi_init();
    if (!multi) Log::Error("[Web] cannot create the transfer pool; every request will fail");
}

// Ends whatever is still running without calling any completion callback; callers learn of it
// through the operation they hold. Easy handles are detached and freed before the multi handle is
// cleaned up, the order libcurl requires.
WebClient::~WebClient() {
    for (auto& transfer : transfers) {
        if (!transfer->inMulti) continue;
        Detach(*transfer);
        // An operation that was already canceled keeps the status and error it has.
        if (!transfer->operation->IsDone()) {
            transfer->Response().status = WebStatus::CANCELED;
            transfer->Response().error = "web client shut down";
        }
        transfer->sink->Fail(transfer->Response());
    }
    transfers.clear();
    if (multi) curl_multi_cleanup(static_cast<CURLM*>(multi));
}

std::shared_ptr<WebOperation> WebClient::Send(WebRequest request, Callback onDone) {
    return Start(std::move(request), std::make_unique<BufferSink>(), std::move(onDone));
}

std::shared_ptr<WebOperation> WebClient::DownloadImage(WebRequest request, Callback onDone) {
    return Start(std::move(request), std::make_unique<ImageSink>(), std::move(onDone));
}

std::shared_ptr<WebOperation> WebClient::DownloadToFile(WebRequest request, std::filesystem::path path,
                                                        std::shared_ptr<DownloadBuffer> buffer,
                                                        Callback onDone) {
    auto sink = std::make_unique<FileSink>(std::move(path), std::move(buffer));
    // A failure to open the file is not reported here but handed to Start() as the problem, so it
    // arrives through the callback like other refusals.
    Status opened = sink->Open();
    return Start(std::move(request), std::move(sink), std::move(onDone), opened.Error());
}

// Common path of all requests. The first problem found skips the remaining steps, so headers are
// checked before a handle is created and nothing joins the pool unless it is fully configured. No
// bytes are sent before the next Poll().
std::shared_ptr<WebOperation> WebClient::Start(WebRequest request, std::unique_ptr<ResponseSink> sink,
                                               Callback onDone, std::string problem) {
    auto transfer = std::make_unique<Transfer>();
    transfer->operation = std::make_shared<WebOperation>();
    transfer->request = std::move(request);
    transfer->sink = std::move(sink);
    transfer->onDone = std::move(onDone);
    WebResponse& response = transfer->Response();

    if (problem.empty()) problem = CheckHeaders(transfer->request.headers);
    if (problem.empty()) problem = transfer->Configure();
    if (problem.empty() && !multi) problem = "no transfer pool";
    if (problem.empty() && curl_multi_add_handle(static_cast<CURLM*>(multi), transfer->easy) != CURLM_OK)
        problem = "cannot start the transfer";
    if (problem.empty()) {
        transfer->inMulti = true;
    } else {
        // Refused requests finish like any other: the callback still comes from the next Poll().
        response.status = WebStatus::INVALID_REQUEST;
        response.error = problem;
        transfer->sink->Fail(response);
        Log::Warning("[Web] request to ", WithoutQuery(transfer->request.url), " refused: ", problem);
    }
    // Copied before the transfer is moved into the list, since the caller needs its own share.
    auto operation = transfer->operation;
    transfers.push_back(std::move(transfer));
    return operation;
}

// Takes a transfer out of the pool so that it receives no more calls from libcurl. Repeated calls
// do nothing.
void WebClient::Detach(Transfer& transfer) {
    if (!transfer.inMulti) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi), transfer.easy);
    transfer.inMulti = false;
}

// Turns libcurl's result into the response's status and lets the sink finish or fail. Transport
// errors are judged first, then the HTTP status, and only then is the body handed over. Statuses
// below 400 count as success if the sink can keep the body.
void WebClient::Complete(Transfer& transfer, int curlCode) {
    WebResponse& response = transfer.Response();
    long statusCode = 0;
    // Stays 0 when the connection failed before any status line arrived.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &statusCode);
    response.statusCode = static_cast<int32_t>(statusCode);
    auto code = static_cast<CURLcode>(curlCode);

    if (code != CURLE_OK) {
        // Refusals by OnBody come back from libcurl as a plain write error, so the reasons noted
        // on our side are looked at before blaming the network.
        if (transfer.tooLarge) {
            response.status = WebStatus::DATA_ERROR;
            response.error =
                "response larger than " + std::to_string(transfer.request.maxResponseBytes) + " bytes";
        } else if (!transfer.sink->Error().empty()) {
            response.status = WebStatus::DATA_ERROR;
            response.error = transfer.sink->Error();
        } else {
            response.status = WebStatus::NETWORK_ERROR;
            response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
        }
        transfer.sink->Fail(response);
    } else if (response.statusCode >= 400) {
        response.status = WebStatus::HTTP_ERROR;
        response.error = "HTTP " + std::to_string(response.statusCode);
        transfer.sink->Fail(response);
    } else if (Status kept = transfer.sink->Finish(response); !kept) {
        response.status = WebStatus::DATA_ERROR;
        response.error = kept.Error();
        transfer.sink->Fail(response);
    } else {
        response.status = WebStatus::SUCCESS;
    }
}

// Drives everything: drops canceled transfers, lets libcurl move data, completes what has ended
// and finally runs callbacks. It does not wait for the network, so it has to be called repeatedly.
// A canceled transfer still gets its callback.
void WebClient::Poll() {
    // Canceled transfers leave the pool first, so they get no more bytes.
    for (auto& transfer : transfers)
        if (transfer->inMulti && transfer->operation->IsDone()) {
            Detach(*transfer);
            transfer->sink->Fail(transfer->Response());
        }

    if (multi) {
        int running = 0;
        if (CURLMcode code = curl_multi_perform(static_cast<CURLM*>(multi), &running); code != CURLM_OK)
            Log::Error("[Web] transfer pool failed: ", curl_multi_strerror(code));
        int queued = 0;
        // libcurl reports each ended transfer once, so the queue is read until it is empty.
        while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* transfer = reinterpret_cast<Transfer*>(owner);
            // Copied out before Detach(), because removing the handle from the pool invalidates
            // the message.
            CURLcode result = message->data.result;
            Detach(*transfer);
            Complete(*transfer, result);
        }
    }

    // Finished transfers leave the list before their callbacks run, so a callback may start new ones.
    std::vector<std::unique_ptr<Transfer>> finished;
    std::vector<std::unique_ptr<Transfer>> running;
    // Keeps the order in which requests were started, so callbacks of transfers that end in the
    // same poll run in that order.
    for (auto& transfer : transfers)
        (transfer->inMulti ? running : finished).push_back(std::move(transfer));
    // From here on a callback may call Send(), which appends to this list while the loop below
    // walks the separate one.
    transfers = std::move(running);
    for (auto& transfer : finished) {
        // Without a callback the outcome is still available through the shared operation.
        if (!transfer->onDone) continue;
        // One failing callback must not keep the others in this round from running.
        try {
            transfer->onDone(transfer->Response());
        } catch (const std::exception& e) {
            Log::Error("[Web] completion callback for ", WithoutQuery(transfer->request.url),
                       " threw: ", e.what());
        }
    }
}

// Sleeps until a connection has something to do or the time is up. It moves no data itself, so a
// Poll() has to follow. Without a pool it returns at once.
void WebClient::WaitForActivity(int32_t timeoutMilliseconds) {
    if (!multi) return;
    curl_multi_poll(static_cast<CURLM*>(multi), nullptr, 0, timeoutMilliseconds, nullptr);
}

} // namespace Engine
