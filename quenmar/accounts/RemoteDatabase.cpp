/*
 * Sends each database call as a JSON POST to a backend and turns the answer into a DatabaseResult.
 * The public calls queue a task on the shared worker thread; the task blocks in Call until the
 * request ends, then runs the callback there. Requests therefore go out one at a time in the order
 * they were queued, and other tasks on that worker wait meanwhile. Access rules are not checked
 * here, and a failure comes back as text in the result.
 */
#include "quenmar/accounts/RemoteDatabase.h"

#include "engine/net/WebClient.h"
#include "engine/net/WebRequest.h"

namespace Quenmar {

namespace {

// An answer's own message ({"message": ...}), else its first bytes.
std::string MessageOf(const std::string& body) {
    // A message that is not a string falls through to the raw text, so {"message": 5} is returned
    // as it stands.
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(body);
    if (parsed && parsed.Value().is_object())
        if (auto m = parsed.Value().find("message"); m != parsed.Value().end() && m->is_string())
            return m->get<std::string>();
    return body.substr(0, 120);
}

} // namespace

RemoteDatabase::RemoteDatabase(ServiceThread& worker, std::string baseUrl, std::string backendToken)
    : worker(worker), baseUrl(std::move(baseUrl)), backendToken(std::move(backendToken)) {}

// Defined here, where WebClient is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
RemoteDatabase::~RemoteDatabase() = default;

DatabaseResult RemoteDatabase::Call(const char* api, const Engine::Json& body, const std::string& idToken,
                                    Answer answer) {
    DatabaseResult r;
    // Made on the first call, so that it is created on the worker thread, then reused.
    if (!client) client = std::make_unique<Engine::WebClient>();
    Engine::WebRequest request;
    request.url = baseUrl + api;
    request.method = Engine::HttpMethod::POST;
    request.SetHeader("Quenmar-Token", backendToken);
    request.SetHeader("Content-Type", "application/json");
    if (!idToken.empty()) request.SetHeader("Authorization", "Bearer " + idToken);
    request.body = Engine::DumpJson(body);
    request.timeoutSeconds = TIMEOUT_SECONDS;
    // 8 << 20 is 8388608 bytes, or 8 MiB.
    request.maxResponseBytes = int64_t{8} << 20;
    std::shared_ptr<Engine::WebOperation> op = client->Send(std::move(request));
    // The worker has nothing else to do meanwhile; the time-out bounds the wait.
    while (!op->IsDone()) {
        client->WaitForActivity(100);
        client->Poll();
    }
    const Engine::WebResponse& response = op->Response();
    if (response.IsHttpError()) {
        std::string message = MessageOf(response.body);
        // The text of a 403 is passed on unchanged; other codes get a prefix, so a 500 with "busy"
        // reads "the backend answered 500: busy".
        r.error = response.statusCode == 403
                      ? message
                      : "the backend answered " + std::to_string(response.statusCode) + ": " + message;
        return r;
    }
    if (!response.Succeeded()) {
        r.canceled = response.status == Engine::WebStatus::CANCELED;
        r.error = "no answer from the backend: " + response.error;
        return r;
    }
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(response.body);
    const std::string garbage = "the backend's answer to " + std::string(api) + " is not a database answer";
    // Another success code, such as 204, is refused too. parsed is tested before its value is
    // used.
    if (response.statusCode != 200 || !parsed || !parsed.Value().is_object()) {
        r.error = garbage + " (status " + std::to_string(response.statusCode) + ")";
        return r;
    }
    const Engine::Json& doc = parsed.Value();
    switch (answer) {
    case Answer::VALUE:
        // Tests for the key, not for what it holds: {"value": null} is a valid answer, {} is not.
        if (!doc.contains("value")) {
            r.error = garbage + ": no \"value\"";
            return r;
        }
        r.value = doc["value"];
        break;
    case Answer::CHILDREN: {
        auto children = doc.find("children");
        if (children == doc.end() || !children->is_array()) {
            r.error = garbage + ": no \"children\" list";
            return r;
        }
        for (const Engine::Json& child : *children) {
            if (!child.is_object() || !child.contains("key") || !child["key"].is_string() ||
                !child.contains("value")) {
                r.error = garbage + ": a child without its key and value";
                // One malformed child voids the whole list, so the caller does not get a partial
                // result.
                r.children.clear();
                return r;
            }
            r.children.emplace_back(child["key"].get<std::string>(), child["value"]);
        }
        break;
    }
    // A write needs no more than a 200 with a JSON object, whose content is not read.
    case Answer::NONE:
        break;
    }
    r.ok = true;
    return r;
}

// Counted before the request is sent, so failed reads count as well. onWorker must not be empty
// here, while Set accepts an empty one.
void RemoteDatabase::Get(const std::string& path, const std::string& idToken, Callback onWorker) {
    worker.Run([this, path, idToken, onWorker = std::move(onWorker)] {
        ++reads;
        onWorker(Call(GET_API, Engine::Json{{"path", path}}, idToken, Answer::VALUE));
    });
}

void RemoteDatabase::Set(const std::string& path, Engine::Json value, const std::string& idToken,
                         Callback onWorker) {
    worker.Run([this, path, value = std::move(value), idToken, onWorker = std::move(onWorker)] {
        DatabaseResult r =
            Call(SET_API, Engine::Json{{"path", path}, {"value", value}}, idToken, Answer::NONE);
        if (onWorker) onWorker(std::move(r));
    });
}

// orderBy and limitToLast are only passed on; the children keep the order in which the answer
// lists them.
void RemoteDatabase::QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                               const std::string& idToken, Callback onWorker) {
    worker.Run([this, path, orderBy, limitToLast, idToken, onWorker = std::move(onWorker)] {
        ++reads;
        onWorker(Call(QUERY_API,
                      Engine::Json{{"path", path}, {"orderBy", orderBy}, {"limitToLast", limitToLast}},
                      idToken, Answer::CHILDREN));
    });
}

} // namespace Quenmar
