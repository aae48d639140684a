/*
 * Reads and writes leaderboard entries, with a cache keyed by board path and user id. GetUserScore
 * fills the cache from the database and SetUserScore fills it directly, while GetTopScores
 * bypasses it. GetFriendScores is built from batched GetUserScore calls. Callbacks capture the
 * controller, so it must outlive its open requests.
 */
#include "quenmar/accounts/LeaderboardController.h"

#include "quenmar/accounts/AccountManager.h"
#include "quenmar/accounts/RequestBatch.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

void LeaderboardController::GetUserScore(const std::string& path, const std::string& userId,
                                         std::function<void(std::optional<LeaderboardUserScore>)> onSuccess,
                                         std::function<void()> onFailure, bool useCache) {
    auto key = std::make_pair(path, userId);
    int64_t now = manager.Now();
    if (useCache) {
        auto it = userScoreCache.find(key);
        // An entry stamped 1000 is still used at 1299 (age 299) but read again at 1300. On a hit
        // onSuccess runs before this method returns, so callers must be ready for that.
        if (it != userScoreCache.end() && now - it->second.first < USER_SCORE_TIMEOUT) {
            onSuccess(it->second.second);
            return;
        }
    }
    manager.GetDatabase().Get(
        path + "/" + userId, [this, key, now, userId, onSuccess, onFailure](DatabaseResult r) {
            if (!r.ok) {
                Logger::Warning(r.canceled ? "Database query was canceled." : "Database error :" + r.error);
                if (onFailure) onFailure();
                return;
            }
            std::optional<LeaderboardUserScore> score;
            if (r.value.is_object()) score = LeaderboardUserScore::FromJson(userId, r.value);
            // A missing entry is cached as "none", which spares repeated reads for players without
            // a score. The stamp is the time of asking, not of the answer, and a failed read
            // leaves the cache as it was.
            userScoreCache[key] = {now, score};
            onSuccess(score);
        });
}

void LeaderboardController::GetFriendScores(const std::string& path, const std::string& userId,
                                            const std::vector<std::string>& friendIds,
                                            std::function<void(ScoreList)> onFinished) {
    auto found = std::make_shared<ScoreList>();
    std::vector<BatchRequest> requests;
    auto ask = [this, path, found](const std::string& id, bool useCache) {
        return [this, path, found, id, useCache](std::function<void()> done) {
            GetUserScore(
                path, id,
                [found, done](std::optional<LeaderboardUserScore> s) {
                    // Entries are added as answers arrive, so the list follows neither the friend
                    // order nor the score. A failed or missing entry is simply left out.
                    if (s) found->push_back(*s);
                    done();
                },
                done, useCache);
        };
    };
    requests.push_back(ask(userId, false));
    // The player was already asked for above; skipping the id here prevents a second entry for the
    // same player.
    for (const std::string& id : friendIds)
        if (id != userId) requests.push_back(ask(id, true));
    RunBatch(std::move(requests), AccountManager::MAX_CONCURRENCY,
             [found, onFinished] { onFinished(*found); });
}

void LeaderboardController::SetUserScore(const std::string& path, const std::string& userId,
                                         const LeaderboardUserScore& score) {
    // The cache is updated before the write is sent, so a cached read straight afterwards already
    // returns the new score.
    userScoreCache[{path, userId}] = {manager.Now(), score};
    manager.GetDatabase().Set(path + "/" + userId, score.ToJson());
}

void LeaderboardController::GetTopScores(const std::string& path, int total,
                                         std::function<void(ScoreList)> onSuccess,
                                         std::function<void()> onFailure) {
    manager.GetDatabase().QueryLast(path, "s", total, [onSuccess, onFailure](DatabaseResult r) {
        if (!r.ok) {
            Logger::Warning(r.canceled ? "Database query was canceled." : "Database error :" + r.error);
            if (onFailure) onFailure();
            return;
        }
        ScoreList list;
        // Children that are not objects are skipped, so the list can be shorter than `total`.
        for (auto& [key, child] : r.children)
            if (child.is_object()) list.push_back(LeaderboardUserScore::FromJson(key, child));
        onSuccess(std::move(list));
    });
}

} // namespace Quenmar
