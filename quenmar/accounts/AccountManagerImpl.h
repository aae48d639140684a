// The platform strategies of the account manager: the provider's own sign-in screen and its credential.
// The base signs in with Facebook and refuses Google, Google Play and Apple; the Android variant adds
// Google Sign-In, the iOS variant Sign in with Apple. Results arrive on the main thread.
#pragma once

#include "quenmar/accounts/AuthService.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quenmar {

class AccountManager;

enum class ProcessResult : int32_t { UNKNOWN = 0, SUCCESS = 1, FAILURE = 2, FAILURE_CONFLICT = 3 };
enum class SignInState : int32_t {
    UNKNOWN = 0,
    GUEST = 1,
    FACEBOOK = 2,
    GOOGLE_PLAY = 3,
    APPLE = 4,
    GOOGLE = 5
};

class AccountManagerImpl {
public:
    static constexpr int FACEBOOK_FRIEND_LIMIT = 50;
    using Done = std::function<void(ProcessResult)>;

    virtual ~AccountManagerImpl() = default;
    virtual void Init(AccountManager& manager) { accountManager = &manager; }
    // Signs out of the provider behind a state.
    virtual void Logout(SignInState state);
    virtual void LoginFacebook(Done done);
    virtual void LoginGoogle(bool silent, Done done);
    virtual void LoginGooglePlay(Done done);
    virtual void LoginApple(bool silent, Done done);
    virtual void Update() {}
    virtual std::string GetCachedDisplayName(SignInState) const { return ""; }
    virtual std::string GetCachedPhotoUrl(SignInState) const { return ""; }
    virtual void SetCachedDisplayName(SignInState, const std::string&) {}
    virtual void SetCachedPhotoUrl(SignInState, const std::string&) {}

    // The Facebook friends' ids (at most 50) from the provider's friend list.
    void FetchFacebookFriends(std::function<void(std::vector<std::string>)> onMain);

    ProcessResult processResult = ProcessResult::UNKNOWN;
    std::string facebookUserId;
    std::vector<std::string> facebookFriendIds;
    Credential credential;

protected:
    // Runs a provider's screen off the main thread and answers on it; `log` names the step in messages.
    void RunProvider(const char* providerId, const std::string& log, Done done);
    AccountManager* accountManager = nullptr;
};

class AccountManagerAndroidImpl : public AccountManagerImpl {
public:
    void Logout(SignInState state) override;
    // Silent: a silent sign-in first, the interactive screen when that does not succeed.
    void LoginGoogle(bool silent, Done done) override;
};

class AccountManagerIosImpl : public AccountManagerImpl {
public:
    static constexpr const char* APPLE_DISPLAY_NAME_KEY = "apple_display_name";
    static constexpr const char* APPLE_USER_ID_KEY = "apple_user_id";
    void LoginApple(bool silent, Done done) override;
    std::string GetCachedDisplayName(SignInState state) const override;
    void SetCachedDisplayName(SignInState state, const std::string& name) override;

    // Random characters of the nonce alphabet from the system's cryptographic source; empty (with the
    // error logged) for a length of 0 or less.
    static std::string GenerateRandomNonce(int length);
    // SHA-256 of the nonce in lower-case hex, as the sign-in request carries it.
    static std::string HashNonce(const std::string& rawNonce);
    const std::string& GetLastRawNonce() const { return rawNonce; }

private:
    std::string rawNonce;
};

} // namespace Quenmar
