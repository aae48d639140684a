/*
 * Keeps accounts with their provider identities in memory, signs tokens for them and saves them to
 * the document store after changes. A provider screen yields a signed credential; an AuthInstance
 * hands it to the worker, where the service checks it, finds or changes the account and gives the
 * instance a user with a fresh id token. The service mutex guards accounts, sign-ins, scripts and
 * instances, and each instance has its own mutex for its current user. Where both are held, the
 * service's is taken first.
 */
#include "quenmar/accounts/AuthService.h"

#include "engine/data/Guid.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

namespace {
std::string ProviderClaims(const std::string& providerId, const std::string& subject) {
    // Facebook subject 42 gives "provider|facebook.com|42". The "provider|" prefix keeps a
    // credential token from passing as an id token, which must start with "uid|".
    return "provider|" + providerId + "|" + subject;
}
} // namespace

void ProviderStandIn::SetIdentity(std::optional<ProviderIdentity> who) {
    std::lock_guard lock(mutex);
    identity = std::move(who);
}

void ProviderStandIn::ScriptNext(ScriptedOutcome outcome) {
    std::lock_guard lock(mutex);
    script.push_back(outcome);
}

// A queued outcome is used up before the identity is looked at, so a scripted SUCCEED still fails
// when no identity is set. `out` and the signed-in flag change on success only.
ScriptedOutcome ProviderStandIn::SignIn(Credential& out) {
    std::lock_guard lock(mutex);
    ScriptedOutcome outcome = ScriptedOutcome::SUCCEED;
    if (!script.empty()) {
        outcome = script.front();
        script.pop_front();
    }
    if (outcome != ScriptedOutcome::SUCCEED) return outcome;
    if (!identity) return ScriptedOutcome::FAIL;
    out =
        Credential{providerId, identity->subject, signer.Sign(ProviderClaims(providerId, identity->subject)),
                   identity->displayName, identity->photoUrl};
    signedIn = true;
    return ScriptedOutcome::SUCCEED;
}

std::optional<ProviderIdentity> ProviderStandIn::GetIdentity() const {
    std::lock_guard lock(mutex);
    return identity;
}

void ProviderStandIn::SignOut() {
    std::lock_guard lock(mutex);
    // The identity stays, so the next screen offers the same player again.
    signedIn = false;
}

bool ProviderStandIn::IsSignedIn() const {
    std::lock_guard lock(mutex);
    return signedIn;
}

void AuthInstance::SignInWithCredential(Credential credential, std::function<void(AuthResult)> onWorker) {
    // The task holds a plain `this`, so the instance must outlive it; the service's instance map
    // keeps a reference for that. SignIn has released the service mutex by the time onWorker runs,
    // so the callback may call the service again. onWorker must not be empty.
    service.worker.Run([this, credential = std::move(credential), onWorker = std::move(onWorker)] {
        onWorker(service.SignIn(*this, credential));
    });
}

void AuthInstance::LinkWithCredential(Credential credential, std::function<void(AuthResult)> onWorker) {
    service.worker.Run([this, credential = std::move(credential), onWorker = std::move(onWorker)] {
        onWorker(service.Link(*this, credential));
    });
}

void AuthInstance::SignOut() {
    {
        // This lock ends before the service's is taken. Holding both here would reverse the order
        // used by SignIn and Link and could deadlock with them.
        std::lock_guard lock(mutex);
        current.reset();
    }
    std::lock_guard lock(service.mutex);
    // Without this erase the next start would restore the account; the account itself is kept.
    service.signedIn.erase(appName);
    service.Persist();
}

std::optional<AuthUser> AuthInstance::CurrentUser() const {
    std::lock_guard lock(mutex);
    return current;
}

AuthenticationService::AuthenticationService(const TokenSigner& signer, DocumentStore& store,
                                             ServiceThread& worker)
    : signer(signer), store(store), worker(worker) {
    for (const char* id : {Providers::FACEBOOK, Providers::GOOGLE, Providers::GOOGLE_PLAY, Providers::APPLE})
        providers[id] = std::make_unique<ProviderStandIn>(id, signer);
    Engine::Result<Engine::Json> doc = store.Load(DOCUMENT);
    // Returning here leaves the accounts empty, and Persist does nothing while writable is false.
    if (!doc) {
        // Keep the unreadable file as it is: nothing is written over it this run.
        writable = false;
        Logger::Error("[Auth] " + doc.Error() + "; accounts are not saved this run");
        return;
    }
    const Engine::Json& d = doc.Value();
    if (d.contains("accounts") && d["accounts"].is_object()) {
        for (auto& [uid, a] : d["accounts"].items()) {
            Account account;
            account.displayName = Engine::JsonValueOr<std::string>(a, "n", "");
            account.photoUrl = Engine::JsonValueOr<std::string>(a, "p", "");
            if (a.contains("i") && a["i"].is_object())
                for (auto& [provider, subject] : a["i"].items())
                    if (subject.is_string()) account.identities[provider] = subject.get<std::string>();
            accounts[uid] = std::move(account);
        }
    }
    // Read after the accounts, because an entry naming an unknown uid is dropped.
    if (d.contains("signedIn") && d["signedIn"].is_object())
        for (auto& [app, uid] : d["signedIn"].items())
            if (uid.is_string() && accounts.count(uid.get<std::string>()))
                signedIn[app] = uid.get<std::string>();
}

ProviderStandIn& AuthenticationService::Provider(const std::string& providerId) {
    std::lock_guard lock(mutex);
    auto& slot = providers[providerId];
    if (!slot) slot = std::make_unique<ProviderStandIn>(providerId, signer);
    // The reference stays valid after the lock is released: the map holds pointers and no entry is
    // ever removed.
    return *slot;
}

std::shared_ptr<AuthInstance> AuthenticationService::Instance(const std::string& appName) {
    std::lock_guard lock(mutex);
    auto& slot = instances[appName];
    if (!slot) {
        slot = std::make_shared<AuthInstance>(*this, appName);
        // Runs once per app name, with the service mutex held as Restore needs.
        Restore(*slot);
    }
    return slot;
}

void AuthenticationService::ScriptNextCall(ScriptedOutcome outcome) {
    std::lock_guard lock(mutex);
    script.push_back(outcome);
}

std::optional<std::string> AuthenticationService::VerifyIdToken(const std::string& idToken) const {
    std::optional<std::string> claims = signer.Verify(idToken);
    if (!claims || claims->rfind("uid|", 0) != 0) return std::nullopt;
    // For "uid|abc|{}" the second bar is at index 7, so 7 - 4 = 3 characters from index 4 give
    // "abc".
    std::string uid = claims->substr(4, claims->find('|', 4) - 4);
    std::lock_guard lock(mutex);
    if (!accounts.count(uid)) return std::nullopt;
    return uid;
}

bool AuthenticationService::HoldsIdentity(const std::string& uid, const std::string& providerId,
                                          const std::string& subject) const {
    std::lock_guard lock(mutex);
    auto it = accounts.find(uid);
    if (it == accounts.end()) return false;
    auto id = it->second.identities.find(providerId);
    return id != it->second.identities.end() && id->second == subject;
}

// The caller holds the service mutex. A queued SUCCEED is consumed too, and the call then runs its
// normal checks.
std::optional<ScriptedOutcome> AuthenticationService::TakeScript() {
    if (script.empty()) return std::nullopt;
    ScriptedOutcome outcome = script.front();
    script.pop_front();
    return outcome;
}

bool AuthenticationService::CheckCredential(const Credential& credential) const {
    std::optional<std::string> claims = signer.Verify(credential.token);
    // Comparing the whole claim ties the token to both provider and subject, so changing either
    // field of the credential makes it invalid.
    return claims && *claims == ProviderClaims(credential.providerId, credential.subject);
}

// Account abc with Apple subject 42 gives uid|abc|{"apple.com":"42"}. Invalid UTF-8 in a subject
// is replaced rather than making dump throw.
std::string IdTokenClaims(const std::string& uid, const std::map<std::string, std::string>& identities) {
    Engine::Json ids = Engine::Json::object();
    for (const auto& [provider, subject] : identities)
        ids[provider] = subject;
    // ASCII only, so the token travels in a request header as it is.
    return "uid|" + uid + "|" + ids.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The caller holds the service mutex and has made sure the account exists, since at() throws
// otherwise. The token lists the identities held now; a later link needs a new one.
AuthUser AuthenticationService::UserOf(const std::string& uid) const {
    const Account& a = accounts.at(uid);
    return AuthUser{uid, a.displayName, a.photoUrl, signer.Sign(IdTokenClaims(uid, a.identities))};
}

AuthResult AuthenticationService::SignIn(AuthInstance& instance, const Credential& credential) {
    std::lock_guard lock(mutex);
    if (auto scripted = TakeScript()) {
        if (*scripted == ScriptedOutcome::CANCEL) return {AuthTaskStatus::CANCELED, "canceled", {}};
        if (*scripted == ScriptedOutcome::FAIL) return {AuthTaskStatus::FAULTED, "network error", {}};
    }
    if (!CheckCredential(credential)) return {AuthTaskStatus::FAULTED, "invalid credential", {}};
    std::string uid;
    // The scan has no early exit, so if loaded data gave two accounts the same identity, the last
    // in uid order would win.
    for (auto& [id, account] : accounts) {
        auto found = account.identities.find(credential.providerId);
        if (found != account.identities.end() && found->second == credential.subject) uid = id;
    }
    if (uid.empty()) {
        uid = Engine::NewGuid();
        // Name and photo are copied only when the account is created; later sign-ins leave them as
        // they are.
        accounts[uid] = Account{
            credential.displayName, credential.photoUrl, {{credential.providerId, credential.subject}}};
    }
    AuthUser user = UserOf(uid);
    {
        std::lock_guard instanceLock(instance.mutex);
        instance.current = user;
    }
    signedIn[instance.appName] = uid;
    Persist();
    return {AuthTaskStatus::COMPLETED, "", user};
}

AuthResult AuthenticationService::Link(AuthInstance& instance, const Credential& credential) {
    std::lock_guard lock(mutex);
    if (auto scripted = TakeScript()) {
        if (*scripted == ScriptedOutcome::CANCEL) return {AuthTaskStatus::CANCELED, "canceled", {}};
        if (*scripted == ScriptedOutcome::FAIL) return {AuthTaskStatus::FAULTED, "network error", {}};
    }
    // Taken as a copy, because SignOut can clear the instance's user while this call is still
    // running.
    std::optional<AuthUser> current = instance.CurrentUser();
    if (!current || !accounts.count(current->uid)) return {AuthTaskStatus::FAULTED, "no user signed in", {}};
    if (!CheckCredential(credential)) return {AuthTaskStatus::FAULTED, "invalid credential", {}};
    // Looked up before the account's own links, so a conflict sets credentialInUse even when this
    // account already has another subject for the provider.
    for (auto& [id, account] : accounts) {
        auto found = account.identities.find(credential.providerId);
        if (found != account.identities.end() && found->second == credential.subject && id != current->uid)
            return {AuthTaskStatus::FAULTED, "credential already in use by another account", {}, true};
    }
    Account& mine = accounts[current->uid];
    // With subject 7 linked, linking 7 again succeeds, while 8 from the same provider is refused.
    if (mine.identities.count(credential.providerId) &&
        mine.identities[credential.providerId] != credential.subject)
        return {AuthTaskStatus::FAULTED, "provider already linked", {}};
    mine.identities[credential.providerId] = credential.subject;
    if (mine.displayName.empty()) mine.displayName = credential.displayName;
    if (mine.photoUrl.empty()) mine.photoUrl = credential.photoUrl;
    Persist();
    // A fresh token names the new identity too, so the database lets the account write as it.
    AuthUser user = UserOf(current->uid);
    {
        std::lock_guard instanceLock(instance.mutex);
        // The user may have signed out since the copy was taken; the check avoids putting them
        // back.
        if (instance.current && instance.current->uid == user.uid) instance.current = user;
    }
    return {AuthTaskStatus::COMPLETED, "", user};
}

// Rewrites the whole document from memory, so the caller must hold the service mutex. A failed
// save is only logged, and the change stays in memory.
void AuthenticationService::Persist() {
    if (!writable) return;
    Engine::Json doc = {{"accounts", Engine::Json::object()}, {"signedIn", Engine::Json::object()}};
    for (auto& [uid, a] : accounts) {
        Engine::Json ids = Engine::Json::object();
        for (auto& [p, s] : a.identities)
            ids[p] = s;
        doc["accounts"][uid] = {{"n", a.displayName}, {"p", a.photoUrl}, {"i", ids}};
    }
    for (auto& [app, uid] : signedIn)
        doc["signedIn"][app] = uid;
    Engine::Status saved = store.Save(DOCUMENT, doc);
    if (!saved) Logger::Error("[Auth] could not save accounts: " + saved.Error());
}

// The stored sign-in holds just a uid, so UserOf signs a new token here. Without a usable entry
// the instance starts signed out.
void AuthenticationService::Restore(AuthInstance& instance) {
    auto it = signedIn.find(instance.appName);
    if (it == signedIn.end() || !accounts.count(it->second)) return;
    std::lock_guard instanceLock(instance.mutex);
    instance.current = UserOf(it->second);
}

} // namespace Quenmar
