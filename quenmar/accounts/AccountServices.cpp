/*
 * Builds the account services over one document store and gives callers a main-thread view of the
 * database. FromDataFolder picks the store and may switch to a remote database before handing the
 * services out. DatabaseClient then sends its calls to whichever database is in use, with the id
 * token of its own authentication instance.
 */
#include "quenmar/accounts/AccountServices.h"

#include "engine/core/Runtime.h"
#include "quenmar/platform/GameApplicationImpl.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/WebService.h"

namespace Quenmar {

// auth keeps references to signer, *store and worker, so the first two must be declared before it.
// worker is declared last and does not exist yet here, so auth's constructor may only bind it.
AccountServices::AccountServices(std::unique_ptr<DocumentStore> storeIn, TokenSigner signerIn,
                                 const std::string& databaseRootPath)
    : store(std::move(storeIn)), signer(std::move(signerIn)), auth(signer, *store, worker),
      database(auth, *store, worker, databaseRootPath) {}

std::shared_ptr<AccountServices> AccountServices::FromDataFolder(const std::string& databaseRootPath) {
    std::unique_ptr<DocumentStore> store;
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (rt && !rt->GetConfig().dataDir.empty())
        store = std::make_unique<FileDocumentStore>(rt->GetConfig().dataDir);
    else
        store = std::make_unique<MemoryDocumentStore>();
    auto services =
        std::make_shared<AccountServices>(std::move(store), TokenSigner::FromSettings(), databaseRootPath);
    // An empty address leaves remote null, and Database() keeps returning the local one.
    if (!GameApplicationImpl::IsRunOffline())
        if (std::string base = Backend::BaseURL(nullptr); !base.empty())
            services->UseBackend(base, Backend::Token());
    return services;
}

void AccountServices::UseBackend(const std::string& baseUrl, const std::string& backendToken) {
    remote = std::make_unique<RemoteDatabase>(worker, baseUrl, backendToken);
    Logger::Info("The account database is the backend's at " + WebService::WithoutQuery(baseUrl),
                 "[Database]");
}

RealtimeDatabase::Callback DatabaseClient::Post(Callback onMain) const {
    // An empty callback stays empty instead of being wrapped, so an unawaited write queues
    // nothing.
    if (!onMain) return {};
    return MainThreadQueue::OnMain<DatabaseResult>(queue, std::move(onMain));
}

// Read at each call, so a request made after a link carries the renewed token.
std::string DatabaseClient::Token() const {
    std::optional<AuthUser> user = auth->CurrentUser();
    return user ? user->idToken : "";
}

std::string DatabaseClient::Uid() const {
    std::optional<AuthUser> user = auth->CurrentUser();
    return user ? user->uid : "";
}

void DatabaseClient::Get(const std::string& path, Callback onMain) {
    services->Database().Get(path, Token(), Post(std::move(onMain)));
}

void DatabaseClient::Set(const std::string& path, Engine::Json value, Callback onMain) {
    services->Database().Set(path, std::move(value), Token(), Post(std::move(onMain)));
}

void DatabaseClient::QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                               Callback onMain) {
    services->Database().QueryLast(path, orderBy, limitToLast, Token(), Post(std::move(onMain)));
}

} // namespace Quenmar
