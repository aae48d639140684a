// Stand-in for the authentication service and its sign-in providers: accounts with linked provider
// identities, id tokens from a local TokenSigner, and provider screens whose cancel and failure can be
// scripted. Every completion callback runs on the service's worker thread.
#pragma once

#include "quenmar/accounts/DocumentStore.h"
#include "quenmar/accounts/ServiceThread.h"
#include "quenmar/accounts/TokenSigner.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

// Provider ids as the service names them.
namespace Providers {
inline constexpr const char* FACEBOOK = "facebook.com";
inline constexpr const char* GOOGLE = "google.com";
inline constexpr const char* GOOGLE_PLAY = "playgames.google.com";
inline constexpr const char* APPLE = "apple.com";
} // namespace Providers

// How the next provider screen or service call ends.
enum class ScriptedOutcome : int32_t { SUCCEED = 0, CANCEL = 1, FAIL = 2 };

// Who a provider says the player is.
struct ProviderIdentity {
    std::string subject; // the provider's own user id
    std::string displayName;
    std::string photoUrl;
    std::vector<std::string> friendSubjects; // the provider's friend list (Facebook)
};

// What a provider sign-in produces; the token proves the provider vouched for the subject.
struct Credential {
    std::string providerId;
    std::string subject;
    std::string token;
    std::string displayName;
    std::string photoUrl;
};

// A provider's sign-in screen, scriptable.
class ProviderStandIn {
public:
    ProviderStandIn(std::string providerId, const TokenSigner& signer)
        : providerId(std::move(providerId)), signer(signer) {}
    // The player the screen signs in from now on; none means the screen has nobody to offer (fails).
    void SetIdentity(std::optional<ProviderIdentity> who);
    // The next screen ends this way (queued; without a script a screen succeeds).
    void ScriptNext(ScriptedOutcome outcome);
    // Runs the screen: a credential on success.
    ScriptedOutcome SignIn(Credential& out);
    std::optional<ProviderIdentity> GetIdentity() const;
    void SignOut();
    bool IsSignedIn() const;

private:
    std::string providerId;
    const TokenSigner& signer;
    mutable std::mutex mutex;
    std::optional<ProviderIdentity> identity;
    std::deque<ScriptedOutcome> script;
    bool signedIn = false;
};

struct AuthUser {
    std::string uid;
    std::string displayName;
    std::string photoUrl;
    std::string idToken;
};

enum class AuthTaskStatus : int32_t { COMPLETED = 0, CANCELED = 1, FAULTED = 2 };

struct AuthResult {
    AuthTaskStatus status = AuthTaskStatus::FAULTED;
    std::string error;
    AuthUser user;
    bool credentialInUse = false; // a link failed because another account holds the identity
};

class AuthenticationService;

// The claims an id token signs: "uid|" + account id + "|" + the account's provider identities as a JSON
// object (provider id -> subject). The reference backend reads the same claims to apply the database's
// rules, so it needs only the signer key.
std::string IdTokenClaims(const std::string& uid, const std::map<std::string, std::string>& identities);

// One app's authentication instance ("[DEFAULT]" or "Secondary"): its own signed-in account.
class AuthInstance {
public:
    AuthInstance(AuthenticationService& service, std::string appName)
        : service(service), appName(std::move(appName)) {}
    // Signs in with the account holding the credential's identity, creating one on first use.
    void SignInWithCredential(Credential credential, std::function<void(AuthResult)> onWorker);
    // Adds the identity to the signed-in account; faults when another account holds it.
    void LinkWithCredential(Credential credential, std::function<void(AuthResult)> onWorker);
    void SignOut();
    std::optional<AuthUser> CurrentUser() const;
    const std::string& AppName() const { return appName; }

private:
    friend class AuthenticationService;

    // The claims an id token signs: "uid|" + account id + "|" + the account's provider identities as a JSON
    // object (provider id -> subject). The reference backend reads the same claims to apply the database's
    // rules, so it needs only the signer key.
    std::string IdTokenClaims(const std::string& uid, const std::map<std::string, std::string>& identities);
    AuthenticationService& service;
    std::string appName;
    mutable std::mutex mutex;
    std::optional<AuthUser> current;
};

class AuthenticationService {
public:
    static constexpr const char* DOCUMENT = "accounts_auth";

    AuthenticationService(const TokenSigner& signer, DocumentStore& store, ServiceThread& worker);

    ProviderStandIn& Provider(const std::string& providerId);
    // The instance of an app, made on first use and kept for the service's life.
    std::shared_ptr<AuthInstance> Instance(const std::string& appName);
    // The next sign-in or link call ends this way (queued; without a script calls run normally).
    void ScriptNextCall(ScriptedOutcome outcome);

    // The account an id token belongs to, or none for a forged token or an unknown account.
    std::optional<std::string> VerifyIdToken(const std::string& idToken) const;
    // True when the account holds that provider identity.
    bool HoldsIdentity(const std::string& uid, const std::string& providerId,
                       const std::string& subject) const;
    const TokenSigner& Signer() const { return signer; }

private:
    friend class AuthInstance;
    struct Account {
        std::string displayName;
        std::string photoUrl;
        std::map<std::string, std::string> identities; // provider id -> subject
    };
    AuthResult SignIn(AuthInstance& instance, const Credential& credential);
    AuthResult Link(AuthInstance& instance, const Credential& credential);
    std::optional<ScriptedOutcome> TakeScript();
    bool CheckCredential(const Credential& credential) const;
    AuthUser UserOf(const std::string& uid) const;
    void Persist();
    void Restore(AuthInstance& instance);

    const TokenSigner& signer;
    DocumentStore& store;
    ServiceThread& worker;
    bool writable = true;
    mutable std::mutex mutex;
    std::map<std::string, Account> accounts;
    std::map<std::string, std::string> signedIn; // app name -> uid, restored at the next start
    std::deque<ScriptedOutcome> script;
    std::map<std::string, std::unique_ptr<ProviderStandIn>> providers;
    std::map<std::string, std::shared_ptr<AuthInstance>> instances;
};

} // namespace Quenmar
