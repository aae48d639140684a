// Leaderboard scores under "user-scores"/{subPath}/{uid}: single entries (cached for 300 seconds), the top
// entries of a board, and the entries of a list of friends. Answers arrive on the main thread.
#pragma once

#include "quenmar/accounts/AccountRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quenmar {

class AccountManager;

class LeaderboardController {
public:
    static constexpr int64_t USER_SCORE_TIMEOUT = 300;
    using ScoreList = std::vector<LeaderboardUserScore>;

    explicit LeaderboardController(AccountManager& manager) : manager(manager) {}

    // One entry (none when empty); with `useCache` an entry fetched less than 300 s ago is not read again.
    void GetUserScore(const std::string& path, const std::string& userId,
                      std::function<void(std::optional<LeaderboardUserScore>)> onSuccess,
                      std::function<void()> onFailure, bool useCache);
    // The player's entry (never cached) and each friend's, at most 4 requests open; the entries that exist.
    void GetFriendScores(const std::string& path, const std::string& userId,
                         const std::vector<std::string>& friendIds,
                         std::function<void(ScoreList)> onFinished);
    void SetUserScore(const std::string& path, const std::string& userId, const LeaderboardUserScore& score);
    // The `total` highest entries, in the database's order (lowest first).
    void GetTopScores(const std::string& path, int total, std::function<void(ScoreList)> onSuccess,
                      std::function<void()> onFailure);

private:
    AccountManager& manager;
    std::map<std::pair<std::string, std::string>, std::pair<int64_t, std::optional<LeaderboardUserScore>>>
        userScoreCache;
};

} // namespace Quenmar
