// Friends found through Facebook, the friend-list cache, and leaderboard ranking and reconciliation.
#include "support/quenmar/AccountsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quenmar;
using Outcome = TestSupport::AccountsFixture::Outcome;

namespace {

class FriendsAndScoresTest : public TestSupport::AccountsFixture {
protected:
    // Makes a Facebook player with an account and their index entry; their account id.
    std::string FacebookPlayer(const std::string& facebookId, std::vector<std::string> friends = {}) {
        NewDevice();
        Identity(Providers::FACEBOOK, facebookId, facebookId, std::move(friends));
        EXPECT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
        return manager->GetUserId();
    }
    AccountManager::FriendList Friends() {
        std::optional<AccountManager::FriendList> got;
        manager->GetFriendList([&](AccountManager::FriendList l) { got = l; },
                               [&] { got = AccountManager::FriendList{}; });
        RunUntil([&] { return got.has_value(); });
        return got.value_or(AccountManager::FriendList{});
    }
    int MaskOf(const std::string& uid) {
        Engine::Json entry = Tree()["user-friends"][manager->GetUserId()][uid];
        return entry.is_object() ? entry.value("s", 0) : 0;
    }
    void Sync() {
        bool done = false;
        manager->SyncFacebookFriends([&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    std::optional<LeaderboardUserScore> Update(const std::string& board, int score) {
        std::optional<LeaderboardUserScore> got;
        bool done = false;
        manager->UpdateUserScore(board, score, [&](std::optional<LeaderboardUserScore> s) {
            got = s;
            done = true;
        });
        RunUntil([&] { return done; });
        Settle();
        return got;
    }
};

TEST_F(FriendsAndScoresTest, FacebookFriendsAreAddedAndUnfriendedOnesRemovedUnlessAnotherProviderKeepsThem) {
    std::string bea = FacebookPlayer("fb-bea");
    std::string cai = FacebookPlayer("fb-cai");
    std::string ann = FacebookPlayer("fb-ann", {"fb-bea", "fb-cai", "fb-nobody"});
    Sync();
    EXPECT_EQ(MaskOf(bea), 4);
    EXPECT_EQ(MaskOf(cai), 4);
    EXPECT_EQ(Friends().size(), 2u) << "a Facebook friend without an account is not a friend";

    // Cai is also a friend through another provider (bit 1), then both unfriend Ann on Facebook.
    Engine::Json both = {{"s", 5}};
    services->database.Set("user-friends/" + ann + "/" + cai, both,
                           services->auth.Instance("[DEFAULT]")->CurrentUser()->idToken, {});
    now += AccountManager::FRIEND_LIST_TIMEOUT; // the cached list has run out
    Friends();
    Identity(Providers::FACEBOOK, "fb-ann", "fb-ann", {});
    Sync();
    EXPECT_EQ(MaskOf(bea), 0) << "removed";
    EXPECT_FALSE(Tree()["user-friends"][ann].contains(bea));
    EXPECT_EQ(MaskOf(cai), 1) << "kept through the other provider";
    AccountManager::FriendList cached = Friends();
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].userId, cai);
    EXPECT_EQ(cached[0].providerMask, 1);
}

TEST_F(FriendsAndScoresTest, AFriendListAskedTwiceWithinHalfAnHourIsReadOnce) {
    FacebookPlayer("fb-ann");
    Friends(); // the login fetched it already; this and the next come from the cache
    int reads = services->database.GetReadCount();
    now += AccountManager::FRIEND_LIST_TIMEOUT - 1;
    Friends();
    EXPECT_EQ(services->database.GetReadCount(), reads);
    now += 1;
    Friends();
    EXPECT_EQ(services->database.GetReadCount(), reads + 1);

    // When the read fails the stale list still answers.
    now += AccountManager::FRIEND_LIST_TIMEOUT;
    services->database.ScriptNextCall(ScriptedOutcome::FAIL);
    bool succeeded = false;
    manager->GetFriendList([&](AccountManager::FriendList) { succeeded = true; }, [] {});
    RunUntil([&] { return succeeded; });
    EXPECT_TRUE(succeeded);
}

TEST_F(FriendsAndScoresTest, EqualScoresRankWhoReachedThemFirstHigher) {
    std::string early = FacebookPlayer("fb-early");
    now = 100;
    Update("stage", 50);
    std::string late = FacebookPlayer("fb-late");
    now = 200;
    Update("stage", 50);
    std::string best = FacebookPlayer("fb-best");
    now = 300;
    Update("stage", 80);

    std::vector<std::string> order;
    manager->GetTopScores(
        "stage", 10,
        [&](AccountManager::ScoreList l) {
            for (auto& s : l)
                order.push_back(s.userId);
        },
        [] {});
    RunUntil([&] { return !order.empty(); });
    EXPECT_EQ(order, (std::vector<std::string>{best, early, late}));

    // The same order among friends, cut to the total asked for.
    Identity(Providers::FACEBOOK, "fb-best", "fb-best", {"fb-late", "fb-early"});
    Sync();
    std::vector<std::string> friends;
    manager->GetTopFriendScores(
        "stage", 2,
        [&](AccountManager::ScoreList l) {
            for (auto& s : l)
                friends.push_back(s.userId);
        },
        [] {});
    RunUntil([&] { return !friends.empty(); });
    EXPECT_EQ(friends, (std::vector<std::string>{best, early}));
}

TEST_F(FriendsAndScoresTest, ALowerScoreLeavesTheCacheButStillReconcilesWithTheServer) {
    std::string ann = FacebookPlayer("fb-ann");
    int changes = 0;
    manager->RegisterUserScoreChanged([&](const std::string&, const std::string&) { ++changes; });
    ASSERT_EQ(Update("stage", 40)->score, 40);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Tree()["user-scores"]["stage"][ann]["s"], 40);

    // A lower score changes nothing and the server, which agrees, is left alone.
    EXPECT_EQ(Update("stage", 10)->score, 40);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager->GetLocalUserScore("stage")->score, 40);

    // The server lost the entry: the cached one is written back.
    std::string token = services->auth.Instance("[DEFAULT]")->CurrentUser()->idToken;
    services->database.Remove("user-scores/stage/" + ann, token, {});
    EXPECT_EQ(Update("stage", 10)->score, 40);
    EXPECT_EQ(Tree()["user-scores"]["stage"][ann]["s"], 40);

    // The server has a better entry (another device): it comes into the cache.
    services->database.Set("user-scores/stage/" + ann, {{"s", 90}, {"n", "fb-ann"}, {"p", ""}, {"t", 5}},
                           token, {});
    EXPECT_EQ(Update("stage", 10)->score, 90);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(manager->GetLocalUserScore("stage")->score, 90);

    manager->Logout();
    EXPECT_FALSE(Update("stage", 100)) << "no score without an account";
}

} // namespace
