// The friend list under "user-friends"/{uid}/{friendUid} and the index from Facebook ids to account ids
// under "facebook-users"/{facebookUserId}. Answers arrive on the main thread.
#pragma once

#include "quenmar/accounts/AccountRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

class AccountManager;

class UserFriendDatabase {
public:
    using FriendList = std::vector<UserFriendData>;
    void Init(AccountManager& manager, const std::string& path);
    // Reads the signed-in account's friends; fails at once without an account.
    void GetFriendList(std::function<void(FriendList)> onSuccess, std::function<void()> onFailure);
    void UpdateFriend(const UserFriendData& friendData, std::function<void()> onSuccess,
                      std::function<void()> onFailure);
    void RemoveFriend(const UserFriendData& friendData, std::function<void()> onSuccess,
                      std::function<void()> onFailure);
    // Writes every update, then every removal, at most 4 requests open; `onFinished` gets how many failed.
    void SyncFriendList(const FriendList& updateList, const FriendList& removeList,
                        std::function<void(int)> onFinished);

private:
    AccountManager* manager = nullptr;
    std::string path;
};

class FacebookUserDatabase {
public:
    void Init(AccountManager& manager, const std::string& path);
    // Records the signed-in account as the owner of this Facebook id (nothing without an account).
    void PushUserId(const std::string& facebookUserId);
    // The account id stored for a Facebook id, none when the node is empty.
    void PullUserId(const std::string& facebookUserId,
                    std::function<void(std::optional<std::string>)> onSuccess,
                    std::function<void()> onFailure);
    // Looks every id up, at most 4 at once, keeping the account ids found, in the order asked.
    void PullUserIdList(const std::vector<std::string>& facebookUserIds,
                        std::function<void(std::vector<std::string>)> onFinished);

private:
    AccountManager* manager = nullptr;
    std::string path;
};

} // namespace Quenmar
