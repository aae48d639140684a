/*
 * Signs the player in through a provider, keeps progress and scores in step with the account, and
 * settles conflicts between two sets of progress. Startup runs Init, which builds the stores and
 * sets ready; until then provider logins, links and score calls end early. A login passes from
 * RunLogin to LoginWithCredential to AfterSignIn. A conflict found there or in LinkWithCredential
 * waits in dataConflictType until SetMergeResult answers it. The main auth and database pair
 * serves the current account, the secondary pair the other account of a link conflict.
 */
#include "quenmar/accounts/AccountManager.h"

#include "engine/core/Routine.h"
#include "quenmar/GameApplication.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

#include <algorithm>
#include <chrono>

namespace Quenmar {

namespace {
constexpr std::string_view TAG = "[Account]";
}

void AccountManager::OnCreate() {
    RegisterOrDestroy(true);
    // A duplicate returns before it adds the load function, so its Startup does not run Init a
    // second time over the shared static impl, userDatabase and services.
    if (IsDuplicate()) return;
    if (GameApplication* app = GameApplication::Instance())
        app->AddLoadFunction([this] { return Startup(); });
}

void AccountManager::Update() {
    queue->Drain();
    if (impl) impl->Update();
}

void AccountManager::OnDestroy() {
    // Answers still on their way must not reach a dead manager: the queue is only drained here.
    ready = false;
}

Engine::Routine AccountManager::Startup() {
    Init();
    co_await Engine::NextFrame{};
}

int64_t AccountManager::Now() const {
    if (clock) return clock();
    // Seconds since 0001-01-01 UTC (the clock's 100 ns ticks / 10^7), as every client stamps its scores.
    constexpr int64_t SECONDS_FROM_YEAR_ONE_TO_1970 = 62'135'596'800;
    // At 1970-01-01 00:00:00 UTC the result is 62,135,596,800, and one minute later
    // 62,135,596,860. The cast drops the fraction of a second. FRIEND_LIST_TIMEOUT counts in the
    // same unit.
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count() +
           SECONDS_FROM_YEAR_ONE_TO_1970;
}

std::string AccountManager::FullPath(const std::string& subPath) const {
    // An empty root must not leave a leading slash: root "prod" with "users" gives "prod/users",
    // an empty root just "users".
    return databaseRootPath.empty() ? subPath : databaseRootPath + "/" + subPath;
}

std::string AccountManager::BoardPath(const std::string& subPath) const {
    return subPath.empty() ? leaderboardPath : leaderboardPath + "/" + subPath;
}

// The uid keeps the cached scores of two accounts on one device apart: board "level1" and uid "u1"
// give "cached_score/level1/u1". UpdateUserScore writes under this key and GetLocalUserScore reads
// it.
std::string AccountManager::ScoreCacheKey(const std::string& subPath, const std::string& uid) const {
    return subPath.empty() ? "cached_score/" + uid : "cached_score/" + subPath + "/" + uid;
}

void AccountManager::Init() {
    // The state is stored as a plain number, so renumbering SignInState would change what a saved
    // game restores. HasLoggedIn also needs the provider states to stay above GUEST.
    signInState = static_cast<SignInState>(OfflineData::GetInt(SIGN_IN_STATE_KEY, 0));
    if (!services) services = AccountServices::FromDataFolder(databaseRootPath);
    if (!impl) impl = std::make_unique<AccountManagerImpl>();
    if (!userDatabase) userDatabase = std::make_unique<FirebaseUserDatabase>();
    auth = services->auth.Instance("[DEFAULT]");
    database = std::make_unique<DatabaseClient>(services, auth, queue);
    impl->Init(*this);
    userDatabase->Init(*this, FullPath(userDatabaseSubPath));
    leaderboardPath = FullPath(leaderboardSubPath);
    leaderboardController = std::make_unique<LeaderboardController>(*this);
    if (allowFriends) {
        userFriendDatabase = std::make_unique<UserFriendDatabase>();
        userFriendDatabase->Init(*this, FullPath(userFriendDatabaseSubPath));
    }
    facebookUserDatabase = std::make_unique<FacebookUserDatabase>();
    facebookUserDatabase->Init(*this, FullPath(facebookUserDatabaseSubPath));
    otherAuth = services->auth.Instance(SECONDARY_APP);
    otherDatabase = std::make_unique<DatabaseClient>(services, otherAuth, queue);
    // Set last, because the methods that test ready go on to use the pointers created above
    // without checking them.
    ready = true;
}

void AccountManager::SetSignInState(SignInState state) {
    signInState = state;
    OfflineData::SetInt(SIGN_IN_STATE_KEY, static_cast<int>(state));
}

// Needs both the state and an auth user: a guest gets an empty id even if auth still holds a user,
// and so does a restored state without one.
std::string AccountManager::GetUserId() const {
    if (!HasLoggedIn() || !auth) return "";
    std::optional<AuthUser> user = auth->CurrentUser();
    return user ? user->uid : "";
}

std::string AccountManager::GetUserDisplayName() const {
    if (!HasLoggedIn() || !auth) return "";
    std::optional<AuthUser> user = auth->CurrentUser();
    if (user && !user->displayName.empty()) return user->displayName;
    return impl ? impl->GetCachedDisplayName(signInState) : "";
}

std::string AccountManager::GetUserPhotoUrl() const {
    if (!HasLoggedIn() || !auth) return "";
    std::optional<AuthUser> user = auth->CurrentUser();
    if (user && !user->photoUrl.empty()) return user->photoUrl;
    return impl ? impl->GetCachedPhotoUrl(signInState) : "";
}

void AccountManager::RunLogin(SignInState state, bool silent, Done done) {
    switch (state) {
    case SignInState::FACEBOOK:
        impl->LoginFacebook(std::move(done));
        break;
    case SignInState::GOOGLE_PLAY:
        impl->LoginGooglePlay(std::move(done));
        break;
    case SignInState::APPLE:
        impl->LoginApple(silent, std::move(done));
        break;
    case SignInState::GOOGLE:
        impl->LoginGoogle(silent, std::move(done));
        break;
    default:
        done(ProcessResult::FAILURE);
        break;
    }
}

void AccountManager::Login(SignInState state, bool silent, Action onSuccess, Action onFailure,
                           Action onMerge) {
    auto call = [](const Action& a) {
        if (a) a();
    };
    if (state == SignInState::GUEST) {
        // Logout has to come first: it uses the old signInState to sign out the right provider.
        // With GUEST already set, HasLoggedIn would be false and that step would be skipped.
        Logout();
        SetSignInState(SignInState::GUEST);
        call(onSuccess);
        return;
    }
    if (!ready) {
        call(onFailure);
        return;
    }
    RunLogin(state, silent, [this, state, onSuccess, onFailure, onMerge, call](ProcessResult r) {
        if (r == ProcessResult::FAILURE) {
            if (signInState != SignInState::UNKNOWN) SetSignInState(SignInState::UNKNOWN);
            call(onFailure);
            return;
        }
        LoginWithCredential(impl->credential, state,
                            [this, state, onSuccess, onFailure, onMerge, call](ProcessResult r2) {
                                // A conflict still means the account is signed in, so the Facebook
                                // id is published for FAILURE_CONFLICT as well as SUCCESS. The
                                // friend sync runs on its own; the callbacks below do not wait for
                                // it.
                                if (state == SignInState::FACEBOOK && r2 != ProcessResult::FAILURE) {
                                    facebookUserDatabase->PushUserId(impl->facebookUserId);
                                    if (allowFriends && friendListCache) SyncFacebookFriends();
                                }
                                if (r2 == ProcessResult::FAILURE_CONFLICT)
                                    call(onMerge);
                                else if (r2 == ProcessResult::FAILURE)
                                    call(onFailure);
                                else
                                    call(onSuccess);
                            });
    });
}

void AccountManager::LoginWithCredential(const Credential& credential, SignInState endState, Done done) {
    auth->SignInWithCredential(
        credential, MainThreadQueue::OnMain<AuthResult>(queue, [this, endState, done](AuthResult r) {
            if (r.status != AuthTaskStatus::COMPLETED) {
                if (r.status == AuthTaskStatus::CANCELED)
                    Logger::Warning("SignInWithCredentialAsync was canceled.", TAG);
                else
                    Logger::Warning("SignInWithCredentialAsync encountered an error: " + r.error, TAG);
                SetSignInState(SignInState::UNKNOWN);
                done(ProcessResult::FAILURE);
                return;
            }
            Logger::Info("User signed in successfully: " + r.user.displayName + " (" + r.user.uid + ")", TAG);
            // Set before the steps below, because GetUserId returns an empty id until HasLoggedIn
            // is true.
            SetSignInState(endState);
            AuthUser user = r.user;
            if (allowFriends) {
                // Both outcomes lead to AfterSignIn, so a failed friend fetch does not fail the
                // login. The list itself is ignored here; what counts is that GetFriendList fills
                // friendListCache, which Login tests before it syncs Facebook friends.
                GetFriendList([this, user, endState, done](FriendList) { AfterSignIn(user, endState, done); },
                              [this, user, endState, done] { AfterSignIn(user, endState, done); });
            } else {
                AfterSignIn(user, endState, done);
            }
        }));
}

void AccountManager::AfterSignIn(const AuthUser& user, SignInState endState, Done done) {
    impl->SetCachedDisplayName(endState, user.displayName);
    if (!user.photoUrl.empty()) impl->SetCachedPhotoUrl(endState, user.photoUrl);
    userDatabase->ClearRemoteData();
    std::string uid = user.uid;
    userDatabase->PullData(*database, uid, [this, uid, done] {
        // If remote and anonymous progress both exist, neither is changed yet and the player must
        // choose. Remote progress alone is merged, and with none a record is started for this uid.
        // dataConflictType is set before done so that onMerge may call SetMergeResult directly.
        if (userDatabase->HasRemoteData()) {
            if (userDatabase->HasAnonymousData()) {
                dataConflictType = DataConflictType::LOCAL_REMOTE;
                done(ProcessResult::FAILURE_CONFLICT);
                return;
            }
            userDatabase->MergeRemoteData(uid);
        } else {
            userDatabase->NewRemoteData(uid);
        }
        done(ProcessResult::SUCCESS);
    });
}

// Adds a provider to the current account; signInState stays as it is unless SetMergeResult later
// moves the player to the other account. Linking the provider the player signed in with fails, and
// ready is tested ahead of auth, which is null before Init.
void AccountManager::Link(SignInState state, bool silent, Action onSuccess, Action onFailure,
                          Action onMerge) {
    if (state == SignInState::GUEST) {
        if (onSuccess) onSuccess();
        return;
    }
    // A link adds a provider to the signed-in account; without one there is nothing to link to.
    if (!ready || state == signInState || !HasLoggedIn() || !auth->CurrentUser()) {
        if (!HasLoggedIn()) Logger::Warning("Link needs a signed-in account", TAG);
        if (onFailure) onFailure();
        return;
    }
    RunLogin(state, silent, [this, state, onSuccess, onFailure, onMerge](ProcessResult r) {
        if (r == ProcessResult::FAILURE) {
            if (onFailure) onFailure();
            return;
        }
        LinkWithCredential(impl->credential, state, onSuccess, onFailure, onMerge);
    });
}

void AccountManager::LinkWithCredential(const Credential& credential, SignInState endState, Action onSuccess,
                                        Action onFailure, Action onMerge) {
    // The lambda copies the credential although the parameter is a reference: another sign-in may
    // replace impl->credential before the answer is drained, and the secondary sign-in needs the
    // same one again.
    auth->LinkWithCredential(
        credential, MainThreadQueue::OnMain<AuthResult>(queue, [=, this](AuthResult r) {
            if (r.status == AuthTaskStatus::COMPLETED) {
                Logger::Info("Credentials successfully linked to Firebase user: " + r.user.displayName +
                                 " (" + r.user.uid + ")",
                             TAG);
                // The Facebook index lets friends find a linked account as well as a signed-in one.
                if (credential.providerId == Providers::FACEBOOK)
                    facebookUserDatabase->PushUserId(credential.subject);
                if (onSuccess) onSuccess();
                return;
            }
            if (r.status == AuthTaskStatus::CANCELED) {
                Logger::Warning("LinkWithCredentialAsync was canceled.", TAG);
                if (onFailure) onFailure();
                return;
            }
            Logger::Warning("LinkWithCredentialAsync encountered an error: " + r.error, TAG);
            // Only a credential held by another account is a conflict; any other error is a plain failure, so
            // a network error never signs the secondary instance in to a brand-new empty account.
            if (!r.credentialInUse) {
                if (onFailure) onFailure();
                return;
            }
            // The secondary instance opens the account that already holds the credential, while
            // the player's current account stays signed in until the choice is made.
            otherAuth->SignInWithCredential(
                credential, MainThreadQueue::OnMain<AuthResult>(queue, [=, this](AuthResult o) {
                    if (o.status != AuthTaskStatus::COMPLETED) {
                        if (onFailure) onFailure();
                        return;
                    }
                    if (!onMerge) {
                        otherAuth->SignOut();
                        if (onFailure) onFailure();
                        return;
                    }
                    otherSignInState = endState;
                    // The other account's progress goes to the remote side of userDatabase, where
                    // GetRemoteUserData reads it. The conflict type must be set before onMerge,
                    // since SetMergeResult does nothing while it is NONE.
                    userDatabase->PullData(*otherDatabase, o.user.uid, [this, onMerge] {
                        dataConflictType = DataConflictType::ACCOUNT_ACCOUNT;
                        onMerge();
                    });
                }));
        }));
}

void AccountManager::SetMergeResult(bool local) {
    if (dataConflictType == DataConflictType::NONE) return;
    if (dataConflictType == DataConflictType::LOCAL_REMOTE) {
        if (local || !userDatabase->HasRemoteData())
            userDatabase->ForceLocalData(GetUserId());
        else
            userDatabase->ForceRemoteData(GetUserId());
    } else if (local) {
        otherAuth->SignOut();
    } else {
        // auth and database move as a pair, since each client was built with its own instance. The
        // sign-out must follow the swap: otherAuth then refers to the account being left, whereas
        // before the swap it is the chosen one.
        std::swap(auth, otherAuth);
        std::swap(database, otherDatabase);
        otherAuth->SignOut();
        SetSignInState(otherSignInState);
        otherSignInState = SignInState::UNKNOWN;
        // GetUserId names the chosen account by now, because both auth and signInState have
        // changed.
        if (userDatabase->HasRemoteData())
            userDatabase->MergeRemoteData(GetUserId());
        else
            userDatabase->NewRemoteData(GetUserId());
    }
    dataConflictType = DataConflictType::NONE;
    userDatabase->ClearRemoteData();
}

void AccountManager::Logout() {
    // The cached list belongs to the account being left and must not be served to the next one.
    friendListCache.reset();
    friendListRequestTime = 0;
    if (auth) auth->SignOut();
    if (HasLoggedIn()) {
        // The strategy needs to know which provider was in use, so it is called before the state
        // is reset. A guest skips this block and stays GUEST.
        if (impl) impl->Logout(signInState);
        SetSignInState(SignInState::UNKNOWN);
    }
}

void AccountManager::GetFriendList(std::function<void(FriendList)> onSuccess, Action onFailure) {
    if (!allowFriends || !userFriendDatabase) {
        if (onFailure) onFailure();
        return;
    }
    // The timeout is in seconds: a list fetched at 1000 is served from the cache up to 2799, and
    // at 2800 a new request goes out.
    if (friendListCache && Now() - friendListRequestTime < FRIEND_LIST_TIMEOUT) {
        if (onSuccess) onSuccess(*friendListCache);
        return;
    }
    userFriendDatabase->GetFriendList(
        [this, onSuccess](FriendList list) {
            friendListCache = list;
            friendListRequestTime = Now();
            if (onSuccess) onSuccess(std::move(list));
        },
        [this, onSuccess, onFailure] {
            // An expired list is better than none, so onFailure runs only when the cache is empty.
            if (friendListCache) {
                if (onSuccess) onSuccess(*friendListCache);
            } else if (onFailure) {
                onFailure();
            }
        });
}

// Works as a chain: the stored friend list, the player's Facebook friends, the user ids behind
// them, then the comparison in SyncFriendList. If the friend list fails, onFinished is still
// called, without a sync.
void AccountManager::SyncFacebookFriends(Action onFinished) {
    auto finish = [onFinished] {
        if (onFinished) onFinished();
    };
    GetFriendList(
        [this, finish](FriendList) {
            impl->FetchFacebookFriends([this, finish](std::vector<std::string> facebookIds) {
                facebookUserDatabase->PullUserIdList(
                    facebookIds, [this, finish](std::vector<std::string> uids) {
                        SyncFriendList(friendListCache.value_or(FriendList{}), std::move(uids),
                                       UserFriendData::FACEBOOK_MASK, finish);
                    });
            });
        },
        finish);
}

void AccountManager::SyncFriendList(FriendList friends, std::vector<std::string> ids, int mask,
                                    Action onFinished) {
    // ids is the list one provider reports and mask is that provider's bit. With mask 2, a friend
    // stored with 1 and found in ids becomes 3, an update. One stored with 3 but missing from ids
    // becomes 1, also an update. One stored with 2 and missing becomes 0, a removal, as no
    // provider is left for them. An id not stored yet is added with 2.
    FriendList updates, removals;
    std::string me = GetUserId();
    std::erase(ids, me);
    for (UserFriendData& f : friends) {
        auto found = std::find(ids.begin(), ids.end(), f.userId);
        if (found != ids.end()) {
            // Matched ids are taken out, so what remains after the loop is just the new friends.
            ids.erase(found);
            if (!(f.providerMask & mask)) {
                f.providerMask |= mask;
                updates.push_back(f);
            }
        } else if (f.providerMask & mask) {
            f.providerMask &= ~mask;
            if (f.providerMask != 0)
                updates.push_back(f);
            else
                removals.push_back(f);
        }
    }
    for (const std::string& id : ids)
        updates.push_back(UserFriendData{id, mask});
    userFriendDatabase->SyncFriendList(
        updates, removals, [this, updates, removals, onFinished](int failures) {
            if (failures) Logger::Warning("Friend sync: " + std::to_string(failures) + " writes failed", TAG);
            // Logout may have cleared the cache, or a fetch replaced it, while the writes were
            // under way, so records are matched by user id.
            if (friendListCache) {
                for (const UserFriendData& u : updates) {
                    auto it = std::find_if(friendListCache->begin(), friendListCache->end(),
                                           [&](const UserFriendData& f) { return f.userId == u.userId; });
                    if (it != friendListCache->end())
                        it->providerMask = u.providerMask;
                    else
                        friendListCache->push_back(u);
                }
                for (const UserFriendData& r : removals)
                    std::erase_if(*friendListCache,
                                  [&](const UserFriendData& f) { return f.userId == r.userId; });
            }
            if (onFinished) onFinished();
        });
}

void AccountManager::GetTopScores(const std::string& subPath, int total,
                                  std::function<void(ScoreList)> onSuccess, Action onFailure) {
    if (!ready) {
        if (onFailure) onFailure();
        return;
    }
    leaderboardController->GetTopScores(
        BoardPath(subPath), total,
        [onSuccess](ScoreList list) {
            std::stable_sort(list.begin(), list.end());
            if (onSuccess) onSuccess(std::move(list));
        },
        onFailure);
}

void AccountManager::GetTopFriendScores(const std::string& subPath, int total,
                                        std::function<void(ScoreList)> onSuccess, Action onFailure) {
    if (!ready || !HasLoggedIn()) {
        if (onFailure) onFailure();
        return;
    }
    std::string path = BoardPath(subPath);
    std::string uid = GetUserId();
    // If friends are switched off or their list cannot be fetched, this runs with no friend ids;
    // the player's own uid is still passed.
    auto withFriends = [this, path, uid, total, onSuccess](FriendList friends) {
        std::vector<std::string> ids;
        for (const UserFriendData& f : friends)
            ids.push_back(f.userId);
        leaderboardController->GetFriendScores(path, uid, ids, [total, onSuccess](ScoreList list) {
            std::stable_sort(list.begin(), list.end());
            // The cut comes after the sort, so the entries that sort first survive. A total of 3
            // keeps the first three, 0 gives an empty list, and a negative total means no limit.
            if (total >= 0 && list.size() > static_cast<size_t>(total))
                list.resize(static_cast<size_t>(total));
            if (onSuccess) onSuccess(std::move(list));
        });
    };
    if (allowFriends)
        GetFriendList(withFriends, [withFriends] { withFriends({}); });
    else
        withFriends({});
}

std::optional<LeaderboardUserScore> AccountManager::GetLocalUserScore(const std::string& subPath) const {
    std::string uid = GetUserId();
    if (uid.empty()) return std::nullopt;
    std::string stored = OfflineData::GetString(ScoreCacheKey(subPath, uid), "");
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(stored);
    // Missing, unreadable or non-object data counts as no score, so UpdateUserScore starts a fresh
    // entry.
    if (stored.empty() || !parsed || !parsed.Value().is_object()) return std::nullopt;
    return LeaderboardUserScore::FromJson(uid, parsed.Value());
}

void AccountManager::UpdateUserScore(const std::string& subPath, int score,
                                     std::function<void(std::optional<LeaderboardUserScore>)> onFinished) {
    if (!ready || !HasLoggedIn() || GetUserId().empty()) {
        if (onFinished) onFinished(std::nullopt);
        return;
    }
    std::string uid = GetUserId();
    // The new score is weighed against the cached entry first, then the winner against the
    // server's. With 120 cached, 100 or 120 changes nothing here, while 130 replaces it and takes
    // a new timestamp. GetUserScore comes through here with a score of 0.
    std::optional<LeaderboardUserScore> cached = GetLocalUserScore(subPath);
    bool changed = false;
    std::string name = GetUserDisplayName(), photo = GetUserPhotoUrl();
    if (cached) {
        if (score > cached->score) {
            cached->score = score;
            if (!name.empty()) cached->userName = name;
            if (!photo.empty()) cached->photoUrl = photo;
            cached->timestamp = Now();
            changed = true;
        }
    } else {
        cached = LeaderboardUserScore{uid, score, name, photo, Now()};
        changed = true;
    }
    std::string path = BoardPath(subPath);
    auto finish = [this, subPath, uid, onFinished](LeaderboardUserScore entry, bool changedNow) {
        if (changedNow) {
            // Saved before the event, so a listener that calls GetLocalUserScore sees the new
            // entry. An unchanged entry raises no event, but onFinished still receives it.
            OfflineData::SetString(ScoreCacheKey(subPath, uid), Engine::DumpJson(entry.ToJson()));
            OnUserScoreChanged.Invoke(subPath, uid);
        }
        if (onFinished) onFinished(entry);
    };
    // If the request fails, the second callback finishes with the local entry and caches it when
    // changed. A later call compares it with the server again and can upload it then.
    leaderboardController->GetUserScore(
        path, uid,
        [this, path, uid, entry = *cached, changed,
         finish](std::optional<LeaderboardUserScore> server) mutable {
            // A negative CompareTo means the entry ranks ahead. A server entry that is ahead
            // replaces the local one and is cached through changed; a local entry that is ahead,
            // or has no server entry to meet, is uploaded; equal entries cause neither.
            if (server && server->CompareTo(entry) < 0) {
                entry = *server;
                changed = true;
            } else if (!server || entry.CompareTo(*server) < 0) {
                leaderboardController->SetUserScore(path, uid, entry);
            }
            finish(entry, changed);
        },
        [entry = *cached, changed, finish] { finish(entry, changed); }, false);
}

// Init creates defaults only where these statics are null, so both must be set before it runs for
// the Android strategy to be used.
void AccountBoot::OnCreate() {
    AccountManager::SetImpl(std::make_unique<AccountManagerAndroidImpl>());
    AccountManager::SetUserDatabase(std::make_unique<FirebaseUserDatabase>());
}

} // namespace Quenmar
