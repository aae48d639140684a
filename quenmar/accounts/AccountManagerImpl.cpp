/*
 * Runs the providers' sign-in and keeps what they return for the account manager. RunProvider does
 * the main work: it calls the provider in a job of the services, posts the answer to the manager's
 * queue, and there fills credential and processResult before calling done. The base class signs in
 * with Facebook only and fails for the other providers; the Android class adds Google and the iOS
 * class Apple. Logout and the Facebook friend list reach the same providers through Auth.
 */
#include "quenmar/accounts/AccountManagerImpl.h"

#include "engine/data/Digest.h"
#include "quenmar/accounts/AccountManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

#include <array>
#include <sys/random.h>

namespace Quenmar {

namespace {
constexpr std::string_view TAG = "[Account]";

AuthenticationService* Auth() {
    AccountServices* s = AccountManager::GetServices();
    return s ? &s->auth : nullptr;
}
} // namespace

void AccountManagerImpl::RunProvider(const char* providerId, const std::string& log, Done done) {
    AccountServices* services = AccountManager::GetServices();
    if (!services || !accountManager) {
        processResult = ProcessResult::FAILURE;
        done(processResult);
        return;
    }
    ProviderStandIn& provider = services->auth.Provider(providerId);
    // The shared pointer keeps the queue alive until the job has posted to it, even if the manager
    // has let go of it by then.
    std::shared_ptr<MainThreadQueue> queue = accountManager->GetQueue();
    // The provider's screen answers off the main thread, like the real one; only the posted part
    // touches this strategy.
    services->Run([this, &provider, queue, log, done = std::move(done)] {
        Credential got;
        ScriptedOutcome outcome = provider.SignIn(got);
        std::optional<ProviderIdentity> who = provider.GetIdentity();
        queue->Post([this, outcome, got, who, log, done] {
            // Cancel and error differ only in the log; both reach done as FAILURE and leave the
            // previous credential in place.
            if (outcome == ScriptedOutcome::CANCEL) Logger::Warning(log + " was canceled.", TAG);
            if (outcome == ScriptedOutcome::FAIL)
                Logger::Warning(log + " encountered an error: sign-in failed", TAG);
            if (outcome != ScriptedOutcome::SUCCEED) {
                processResult = ProcessResult::FAILURE;
                done(processResult);
                return;
            }
            // Set before done, because AccountManager reads impl->credential and facebookUserId
            // inside that callback.
            credential = got;
            if (got.providerId == Providers::FACEBOOK) facebookUserId = got.subject;
            processResult = ProcessResult::SUCCESS;
            done(processResult);
        });
    });
}

void AccountManagerImpl::Logout(SignInState state) {
    AuthenticationService* auth = Auth();
    if (!auth) return;
    if (state == SignInState::FACEBOOK) {
        auth->Provider(Providers::FACEBOOK).SignOut();
        facebookUserId.clear();
        facebookFriendIds.clear();
    }
}

void AccountManagerImpl::LoginFacebook(Done done) {
    RunProvider(Providers::FACEBOOK, "FacebookLogin", std::move(done));
}

// Fails unless a platform class overrides it. done runs before this returns, not through the
// queue.
void AccountManagerImpl::LoginGoogle(bool, Done done) {
    processResult = ProcessResult::FAILURE;
    done(processResult);
}

void AccountManagerImpl::LoginGooglePlay(Done done) {
    processResult = ProcessResult::FAILURE;
    done(processResult);
}

void AccountManagerImpl::LoginApple(bool, Done done) {
    processResult = ProcessResult::FAILURE;
    done(processResult);
}

// Without a provider identity the list is empty. onMain runs within this call, so a caller must be
// ready for it before the function returns.
void AccountManagerImpl::FetchFacebookFriends(std::function<void(std::vector<std::string>)> onMain) {
    AuthenticationService* auth = Auth();
    std::vector<std::string> ids;
    if (auth) {
        if (std::optional<ProviderIdentity> who = auth->Provider(Providers::FACEBOOK).GetIdentity())
            for (const std::string& id : who->friendSubjects) {
                if (ids.size() >= static_cast<size_t>(FACEBOOK_FRIEND_LIMIT)) break;
                ids.push_back(id);
            }
    }
    facebookFriendIds = ids;
    onMain(std::move(ids));
}

void AccountManagerAndroidImpl::Logout(SignInState state) {
    AccountManagerImpl::Logout(state);
    if (state == SignInState::GOOGLE)
        if (AuthenticationService* auth = Auth()) auth->Provider(Providers::GOOGLE).SignOut();
}

void AccountManagerAndroidImpl::LoginGoogle(bool silent, Done done) {
    AuthenticationService* auth = Auth();
    // A silent sign-in only succeeds while the provider still remembers the player.
    if (silent && auth && auth->Provider(Providers::GOOGLE).IsSignedIn()) {
        RunProvider(Providers::GOOGLE, "GoogleSignInSilently", std::move(done));
        return;
    }
    // A silent request with no remembered player is logged here and goes on to the ordinary
    // sign-in below.
    if (silent) Logger::Info("GoogleSignInSilently encountered an error: not signed in", TAG);
    RunProvider(Providers::GOOGLE, "GoogleSignIn", std::move(done));
}

std::string AccountManagerIosImpl::GenerateRandomNonce(int length) {
    if (length <= 0) {
        Logger::Error("Expected nonce to have positive length", TAG);
        return "";
    }
    // The alphabet has 64 characters, and a random byte is used only if it is below 64: byte 10
    // gives 'A', byte 200 is dropped. Every character is therefore equally likely, and about a
    // quarter of the bytes count, so 32 characters take some eight rounds of 16.
    static constexpr std::string_view ALPHABET =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    std::string nonce;
    while (nonce.size() < static_cast<size_t>(length)) {
        std::array<uint8_t, 16> bytes{};
        size_t got = 0;
        while (got < bytes.size()) {
            // getrandom may deliver fewer bytes than asked for or be interrupted, so got counts
            // only what arrived and the loop asks for the rest.
            ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n > 0) got += static_cast<size_t>(n);
        }
        for (uint8_t b : bytes)
            if (b < ALPHABET.size() && nonce.size() < static_cast<size_t>(length)) nonce += ALPHABET[b];
    }
    return nonce;
}

std::string AccountManagerIosImpl::HashNonce(const std::string& raw) {
    return Engine::Sha256Hex(raw);
}

void AccountManagerIosImpl::LoginApple(bool, Done done) {
    rawNonce = GenerateRandomNonce(32);
    RunProvider(Providers::APPLE, "SignInWithApple", [this, done = std::move(done)](ProcessResult r) {
        if (r == ProcessResult::SUCCESS) {
            if (!credential.displayName.empty())
                OfflineData::SetString(APPLE_DISPLAY_NAME_KEY, credential.displayName);
            OfflineData::SetString(APPLE_USER_ID_KEY, credential.subject);
        }
        done(r);
    });
}

std::string AccountManagerIosImpl::GetCachedDisplayName(SignInState state) const {
    return state == SignInState::APPLE ? OfflineData::GetString(APPLE_DISPLAY_NAME_KEY, "") : "";
}

// AfterSignIn passes the name on even when it is empty; the test keeps such a call from wiping the
// saved one.
void AccountManagerIosImpl::SetCachedDisplayName(SignInState state, const std::string& name) {
    if (state == SignInState::APPLE && !name.empty()) OfflineData::SetString(APPLE_DISPLAY_NAME_KEY, name);
}

} // namespace Quenmar
