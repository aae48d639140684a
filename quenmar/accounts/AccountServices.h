// The account stand-in services of one process: their worker thread, the authentication service and the
// realtime database, over one document store. DatabaseClient is the database as one authentication
// instance sees it, answering on the main thread.
#pragma once

#include "quenmar/accounts/AuthService.h"
#include "quenmar/accounts/DocumentStore.h"
#include "quenmar/accounts/RealtimeDatabase.h"
#include "quenmar/accounts/RemoteDatabase.h"
#include "quenmar/accounts/ServiceThread.h"
#include "quenmar/accounts/TokenSigner.h"

#include <memory>
#include <string>

namespace Quenmar {

class AccountServices {
public:
    AccountServices(std::unique_ptr<DocumentStore> store, TokenSigner signer,
                    const std::string& databaseRootPath = "");
    // Services over the data folder's files and the stored signer key ("accounts_auth.json",
    // "accounts_database.json"); in memory when the runtime has no data folder. When the run talks to a
    // backend (--backend, or the stored address) and is not offline, the database is the backend's.
    static std::shared_ptr<AccountServices> FromDataFolder(const std::string& databaseRootPath = "");

    // From now on the database is the one the backend at baseUrl keeps (its "db/" endpoints). Called
    // before the stores start (or, in tests, while the worker is idle).
    void UseBackend(const std::string& baseUrl, const std::string& backendToken);
    // The database the stores talk to: the backend's when one is in use, else the data folder's.
    DatabaseService& Database() { return remote ? static_cast<DatabaseService&>(*remote) : database; }
    RemoteDatabase* Remote() { return remote.get(); }

    // Blocks until the worker has answered everything asked so far (tests).
    void WaitIdle() { worker.WaitIdle(); }
    // Runs a task on the services' worker thread (provider screens).
    void Run(std::function<void()> task) { worker.Run(std::move(task)); }

    std::unique_ptr<DocumentStore> store;
    TokenSigner signer;
    AuthenticationService auth;
    RealtimeDatabase database;

private:
    std::unique_ptr<RemoteDatabase> remote;
    // Last, so it is joined before the services its tasks use go away.
    ServiceThread worker;
};

// The database seen by one authentication instance: calls carry that instance's id token and every
// answer is posted to the main thread before the callback runs.
class DatabaseClient {
public:
    using Callback = std::function<void(DatabaseResult)>;
    DatabaseClient(std::shared_ptr<AccountServices> services, std::shared_ptr<AuthInstance> auth,
                   std::shared_ptr<MainThreadQueue> queue)
        : services(std::move(services)), auth(std::move(auth)), queue(std::move(queue)) {}

    void Get(const std::string& path, Callback onMain);
    // `onMain` may be empty: writes are not awaited unless the caller asks.
    void Set(const std::string& path, Engine::Json value, Callback onMain = {});
    void Remove(const std::string& path, Callback onMain = {}) { Set(path, nullptr, std::move(onMain)); }
    void QueryLast(const std::string& path, const std::string& orderBy, int limitToLast, Callback onMain);
    // The signed-in account of this client's instance, empty when none.
    std::string Uid() const;

private:
    RealtimeDatabase::Callback Post(Callback onMain) const;
    std::string Token() const;

    std::shared_ptr<AccountServices> services;
    std::shared_ptr<AuthInstance> auth;
    std::shared_ptr<MainThreadQueue> queue;
};

} // namespace Quenmar
