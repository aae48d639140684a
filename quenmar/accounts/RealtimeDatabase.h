// Stand-in for the realtime database: one JSON tree ("users", "user-friends", "facebook-users",
// "user-scores" below an optional root) with reads, writes, removals and queries ordered by a child with
// a limit, guarded by access rules and answered on the service worker thread.
#pragma once

#include "quenmar/accounts/AuthService.h"
#include "quenmar/accounts/DatabaseService.h"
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

class RealtimeDatabase : public DatabaseService {
public:
    static constexpr const char* DOCUMENT = "accounts_database";

    // `rootPath` is the prefix the account trees sit under (may be empty).
    RealtimeDatabase(AuthenticationService& auth, DocumentStore& store, ServiceThread& worker,
                     std::string rootPath);

    void Get(const std::string& path, const std::string& idToken, Callback onWorker) override;
    void Set(const std::string& path, Engine::Json value, const std::string& idToken,
             Callback onWorker) override;
    void QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                   const std::string& idToken, Callback onWorker) override;
    // The next call ends cancelled or with an error (queued; tests).
    void ScriptNextCall(ScriptedOutcome outcome);
    // Reads answered so far (gets and queries), so a test can tell a cached answer from a read.
    int GetReadCount() const { return reads.load(); }

    // Empty when `uid` may read the node at `parts` (or query its children), else the reason.
    std::string CheckRead(const std::vector<std::string>& parts, const std::string& uid) const;
    // Empty when `uid` may write `value` at `path`, else the reason.
    std::string CheckWrite(const std::string& path, const Engine::Json& value, const std::string& uid) const;

private:
    std::optional<DatabaseResult> Scripted();
    static std::vector<std::string> Split(const std::string& path);
    static std::string JoinPath(const std::vector<std::string>& parts);
    // Why a write at parts would reach other entries (mutex held), "" when it would not.
    std::string Overlap(const std::vector<std::string>& parts, bool removing);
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
