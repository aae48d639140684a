/*
 * Turns friend and Facebook id operations into database requests whose answers come back through
 * callbacks. The single operations each address one node below the path given to Init. The list
 * operations wrap them as batch requests, sharing a counter or result list that lives until the
 * last callback has finished. The callbacks capture the database object, so it must outlive its
 * open requests.
 */
#include "quenmar/accounts/FriendDatabases.h"

#include "quenmar/accounts/AccountManager.h"
#include "quenmar/accounts/RequestBatch.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

// Must run before the other methods, which use the manager pointer unchecked. Only the address is
// kept, so the manager has to outlive this object.
void UserFriendDatabase::Init(AccountManager& m, const std::string& p) {
    manager = &m;
    path = p;
}

void UserFriendDatabase::GetFriendList(std::function<void(FriendList)> onSuccess,
                                       std::function<void()> onFailure) {
    std::string uid = manager->GetUserId();
    if (uid.empty()) {
        if (onFailure) onFailure();
        return;
    }
    manager->GetDatabase().Get(path + "/" + uid, [onSuccess, onFailure](DatabaseResult r) {
        if (!r.ok) {
            Logger::Warning("Database error :" + r.error);
            if (onFailure) onFailure();
            return;
        }
        FriendList list;
        // A node that holds no object is not an error: the caller gets an empty list through
        // onSuccess. Otherwise each key is a friend's id, and a missing "s" reads as 0.
        if (r.value.is_object())
            for (auto& [key, child] : r.value.items())
                list.push_back(UserFriendData{key, Engine::JsonValueOr<int>(child, "s", 0)});
        if (onSuccess) onSuccess(std::move(list));
    });
}

void UserFriendDatabase::UpdateFriend(const UserFriendData& f, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    // With path "user-friends", account "u1" and friend "u2" this writes "user-friends/u1/u2",
    // leaving the other friends' nodes alone.
    manager->GetDatabase().Set(path + "/" + manager->GetUserId() + "/" + f.userId, f.ToJson(),
                               [onSuccess, onFailure](DatabaseResult r) {
                                   if (r.ok && onSuccess) onSuccess();
                                   if (!r.ok && onFailure) onFailure();
                               });
}

void UserFriendDatabase::RemoveFriend(const UserFriendData& f, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    manager->GetDatabase().Remove(path + "/" + manager->GetUserId() + "/" + f.userId,
                                  [onSuccess, onFailure](DatabaseResult r) {
                                      if (r.ok && onSuccess) onSuccess();
                                      if (!r.ok && onFailure) onFailure();
                                  });
}

void UserFriendDatabase::SyncFriendList(const FriendList& updateList, const FriendList& removeList,
                                        std::function<void(int)> onFinished) {
    // Shared because the callbacks still count after this method has returned. Three updates with
    // one failure and two removals with one failure report 2.
    auto failures = std::make_shared<int>(0);
    std::vector<BatchRequest> updates, removals;
    for (const UserFriendData& f : updateList)
        updates.push_back([this, f, failures](std::function<void()> done) {
            // `done` has to be called on both outcomes, or the batch would keep waiting for this
            // request. The failure is counted first, so the total is complete when the batch ends.
            UpdateFriend(f, done, [failures, done] { ++*failures, done(); });
        });
    for (const UserFriendData& f : removeList)
        removals.push_back([this, f, failures](std::function<void()> done) {
            RemoveFriend(f, done, [failures, done] { ++*failures, done(); });
        });
    // The removals start from the updates' completion callback, which is what keeps the two phases
    // in order. The lambda is mutable so that it can move the removal list out.
    RunBatch(std::move(updates), AccountManager::MAX_CONCURRENCY,
             [removals = std::move(removals), failures, onFinished]() mutable {
                 RunBatch(std::move(removals), AccountManager::MAX_CONCURRENCY, [failures, onFinished] {
                     if (onFinished) onFinished(*failures);
                 });
             });
}

void FacebookUserDatabase::Init(AccountManager& m, const std::string& p) {
    manager = &m;
    path = p;
}

void FacebookUserDatabase::PushUserId(const std::string& facebookUserId) {
    std::string uid = manager->GetUserId();
    // An empty id on either side would leave no owner to store or no node to store it under.
    if (uid.empty() || facebookUserId.empty()) return;
    manager->GetDatabase().Set(path + "/" + facebookUserId, uid);
}

void FacebookUserDatabase::PullUserId(const std::string& facebookUserId,
                                      std::function<void(std::optional<std::string>)> onSuccess,
                                      std::function<void()> onFailure) {
    manager->GetDatabase().Get(path + "/" + facebookUserId, [onSuccess, onFailure](DatabaseResult r) {
        if (!r.ok) {
            Logger::Warning(r.canceled ? "Database query was canceled." : "Database error :" + r.error);
            if (onFailure) onFailure();
            return;
        }
        // A missing or non-string node is a successful answer of "none"; onFailure is kept for
        // database errors. Unlike onFailure, onSuccess is called without a check and must be set.
        if (r.value.is_string())
            onSuccess(r.value.get<std::string>());
        else
            onSuccess(std::nullopt);
    });
}

void FacebookUserDatabase::PullUserIdList(const std::vector<std::string>& ids,
                                          std::function<void(std::vector<std::string>)> onFinished) {
    // One slot per id, filled by index, keeps the order asked even when answers arrive out of
    // order. A failed lookup just calls `done` and leaves its slot empty.
    auto found = std::make_shared<std::vector<std::optional<std::string>>>(ids.size());
    std::vector<BatchRequest> requests;
    for (size_t i = 0; i < ids.size(); ++i)
        requests.push_back([this, id = ids[i], i, found](std::function<void()> done) {
            PullUserId(
                id,
                [found, i, done](std::optional<std::string> uid) {
                    (*found)[i] = std::move(uid);
                    done();
                },
                done);
        });
    RunBatch(std::move(requests), AccountManager::MAX_CONCURRENCY, [found, onFinished] {
        std::vector<std::string> uids;
        // Empty slots are dropped, so positions need not match the ids: for a, b, c with b
        // unknown, the result holds the accounts of a and c.
        for (auto& uid : *found)
            if (uid && !uid->empty()) uids.push_back(*uid);
        onFinished(std::move(uids));
    });
}

} // namespace Quenmar
