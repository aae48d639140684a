// The account manager: signs the player in with a provider credential or keeps them a guest, links more
// providers to the account, settles conflicts between local progress and an account's progress, and
// offers the friend list and leaderboards. No screen calls it yet; it is a service for them.
// Every service answer is posted to the main thread (drained each frame in Update) before it touches
// the manager's state.
#pragma once

#include "quenmar/accounts/AccountManagerImpl.h"
#include "quenmar/accounts/AccountRecords.h"
#include "quenmar/accounts/AccountServices.h"
#include "quenmar/accounts/FriendDatabases.h"
#include "quenmar/accounts/LeaderboardController.h"
#include "quenmar/accounts/UserDatabase.h"

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "quenmar/utilities/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

enum class DataConflictType : int32_t { NONE = -1, LOCAL_REMOTE = 0, ACCOUNT_ACCOUNT = 1 };

class AccountManager : public Utilities::SingletonPersistent<AccountManager> {
public:
    static constexpr int MAX_CONCURRENCY = 4;
    static constexpr int64_t FRIEND_LIST_TIMEOUT = 1800;
    static constexpr const char* SIGN_IN_STATE_KEY = "sign_in_state";
    static constexpr const char* SECONDARY_APP = "Secondary";
    using Action = std::function<void()>;
    using FriendList = UserFriendDatabase::FriendList;
    using ScoreList = LeaderboardController::ScoreList;

    // Authored in the boot scene
    std::string googleWebClientID;
    std::string databaseRootPath;
    std::string userDatabaseSubPath = "users";
    std::string leaderboardSubPath = "user-scores";
    std::string userFriendDatabaseSubPath = "user-friends";
    std::string facebookUserDatabaseSubPath = "facebook-users";
    bool allowFriends = true;

    Engine::Event<const std::string&, const std::string&> OnUserScoreChanged; // (sub-path, user id)
    // Whole seconds of the UTC clock since the year 1; tests set a fake one.
    std::function<int64_t()> clock;

    // Start-up
    // The load routine: Init, then one frame.
    Engine::Routine Startup();
    // Reads the stored state, connects to the services and makes the stores.
    void Init();
    bool IsReady() const { return ready; }

    // Sign-in
    void Login(SignInState state, bool silent, Action onSuccess, Action onFailure, Action onMerge);
    void Link(SignInState state, bool silent, Action onSuccess, Action onFailure, Action onMerge);
    void LoginGuest() { SetSignInState(SignInState::GUEST); }
    void Logout();
    // The player's answer to onMerge: keep the local progress (true) or take the other side's.
    void SetMergeResult(bool local);
    bool HasLoggedIn() const { return signInState > SignInState::GUEST; }
    SignInState GetSignInState() const { return signInState; }
    DataConflictType GetDataConflictType() const { return dataConflictType; }
    std::string GetUserId() const;
    std::string GetUserDisplayName() const;
    std::string GetUserPhotoUrl() const;

    // Progress record
    template <class T> T* GetUserData() { return userDatabase ? userDatabase->GetData<T>() : nullptr; }
    template <class T> T* GetRemoteUserData() {
        return userDatabase ? userDatabase->GetRemoteData<T>() : nullptr;
    }
    void MarkUserDataChanged() {
        if (userDatabase) userDatabase->MarkUserDataChanged();
    }

    // Friends
    void GetFriendList(std::function<void(FriendList)> onSuccess, Action onFailure);
    void SyncFacebookFriends(Action onFinished = {});
    void SyncFriendList(FriendList friends, std::vector<std::string> ids, int mask, Action onFinished = {});

    // Leaderboards
    void GetTopScores(const std::string& subPath, int total, std::function<void(ScoreList)> onSuccess,
                      Action onFailure);
    void GetTopFriendScores(const std::string& subPath, int total, std::function<void(ScoreList)> onSuccess,
                            Action onFailure);
    void GetUserScore(const std::string& subPath,
                      std::function<void(std::optional<LeaderboardUserScore>)> onFinished) {
        UpdateUserScore(subPath, 0, std::move(onFinished));
    }
    void UpdateUserScore(const std::string& subPath, int score,
                         std::function<void(std::optional<LeaderboardUserScore>)> onFinished);
    std::optional<LeaderboardUserScore> GetLocalUserScore(const std::string& subPath) const;
    int RegisterUserScoreChanged(std::function<void(const std::string&, const std::string&)> cb) {
        return OnUserScoreChanged.Add(std::move(cb));
    }
    void UnregisterUserScoreChanged(int id) { OnUserScoreChanged.Remove(id); }

    // Installed before start-up (AccountBoot, tests)
    static void SetImpl(std::unique_ptr<AccountManagerImpl> strategy) { impl = std::move(strategy); }
    static AccountManagerImpl* GetImpl() { return impl.get(); }
    static void SetUserDatabase(std::unique_ptr<UserDatabase> store) { userDatabase = std::move(store); }
    static UserDatabase* GetUserDatabase() { return userDatabase.get(); }
    // The services to talk to; made over the data folder at Init when none was set.
    static void SetServices(std::shared_ptr<AccountServices> s) { services = std::move(s); }
    static AccountServices* GetServices() { return services.get(); }

    // For the stores
    DatabaseClient& GetDatabase() { return *database; }
    const std::string& GetLeaderboardPath() const { return leaderboardPath; }
    int64_t Now() const;
    std::string FullPath(const std::string& subPath) const;
    const std::shared_ptr<MainThreadQueue>& GetQueue() const { return queue; }

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<AccountManager>& b) {
        b.Field("googleWebClientID", &AccountManager::googleWebClientID)
            .Field("databaseRootPath", &AccountManager::databaseRootPath)
            .Field("allowFriends", &AccountManager::allowFriends);
    }

private:
    using Done = std::function<void(ProcessResult)>;
    void SetSignInState(SignInState state);
    void RunLogin(SignInState state, bool silent, Done done);
    void LoginWithCredential(const Credential& credential, SignInState endState, Done done);
    void AfterSignIn(const AuthUser& user, SignInState endState, Done done);
    void LinkWithCredential(const Credential& credential, SignInState endState, Action onSuccess,
                            Action onFailure, Action onMerge);
    std::string ScoreCacheKey(const std::string& subPath, const std::string& uid) const;
    std::string BoardPath(const std::string& subPath) const;

    static inline std::unique_ptr<AccountManagerImpl> impl;
    static inline std::unique_ptr<UserDatabase> userDatabase;
    static inline std::shared_ptr<AccountServices> services;

    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    std::shared_ptr<AuthInstance> auth, otherAuth;
    std::unique_ptr<DatabaseClient> database, otherDatabase;
    SignInState signInState = SignInState::UNKNOWN;
    SignInState otherSignInState = SignInState::UNKNOWN;
    DataConflictType dataConflictType = DataConflictType::NONE;
    std::string leaderboardPath;
    std::unique_ptr<LeaderboardController> leaderboardController;
    std::unique_ptr<UserFriendDatabase> userFriendDatabase;
    std::unique_ptr<FacebookUserDatabase> facebookUserDatabase;
    std::optional<FriendList> friendListCache;
    int64_t friendListRequestTime = 0;
    bool ready = false;
};

// In the start-up scene: installs the Android strategy and the progress store before the manager starts.
class AccountBoot : public Engine::Component {
public:
    void OnCreate() override;
};

} // namespace Quenmar
