// Stand-in for the realtime database: one JSON tree ("users", "user-friends", "facebook-users",
// "user-scores" below an optional root) with reads, writes, removals and queries ordered by a child with
// a limit, guarded by access rules and answered on the service worker thread.
#pragma once

#include "quenmar/accounts/AuthService.h"
#include "quenmar/accounts/DocumentStore.h"
#include "quenmar/accounts/ServiceThread.h"

#include "engine/data/Json.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quenmar {

struct DatabaseResult {
    bool ok = false;
    bool canceled = false;
    std::string error;
    Engine::Json value;                                         // null when the node is empty
    std::vector<std::pair<std::string, Engine::Json>> children; // queries: in order, lowest first
};

class RealtimeDatabase {
public:
    static constexpr const char* DOCUMENT = "accounts_database";

    // `rootPath` is the prefix the account trees sit under (may be empty).
    RealtimeDatabase(AuthenticationService& auth, DocumentStore& store, ServiceThread& worker,
                     std::string rootPath);

    using Callback = std::function<void(DatabaseResult)>;
    // Every call names the caller by its id token (empty: not signed in); reads need a signed-in caller.
    void Get(const std::string& path, const std::string& idToken, Callback onWorker);
    // Writes a value (null removes the node) when the rules allow it.
    void Set(const std::string& path, Engine::Json value, const std::string& idToken, Callback onWorker);
    void Remove(const std::string& path, const std::string& idToken, Callback onWorker) {
        Set(path, nullptr, idToken, std::move(onWorker));
    }
    // The children of path ordered by their child `orderBy` (then by key), keeping the last `limitToLast`.
    void QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                   const std::string& idToken, Callback onWorker);
    // The next call ends cancelled or with an error (queued; tests).
    void ScriptNextCall(ScriptedOutcome outcome);
    // Reads answered so far (gets and queries), so a test can tell a cached answer from a read.
    int GetReadCount() const { return reads.load(); }

    // Empty when `uid` may write `value` at `path`, else the reason.
    std::string CheckWrite(const std::string& path, const Engine::Json& value, const std::string& uid) const;

private:
    std::optional<DatabaseResult> Scripted();
    static std::vector<std::string> Split(const std::string& path);
    Engine::Json* Node(const std::vector<std::string>& parts, bool create);
    void Persist();

    AuthenticationService& auth;
    DocumentStore& store;
    ServiceThread& worker;
    std::vector<std::string> root;
    bool writable = true;
    std::mutex mutex;
    Engine::Json tree = Engine::Json::object();
    std::deque<ScriptedOutcome> script;
    std::atomic<int> reads{0};
};

} // namespace Quenmar
