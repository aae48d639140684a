// The account database kept by the reference backend, as the account manager uses it when the game runs
// against a backend: sign-in, scores and the leaderboard end to end, the backend refusing what the stand-in
// refuses (foreign writes with a real or a forged token among them), and answers that are not the
// backend's giving a clear error.
#include "support/backend/ReferenceBackend.h"
#include "support/quenmar/AccountsFixture.h"
#include "support/quenmar/FakeBackend.h"

#include "quenmar/accounts/RemoteDatabase.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <thread>

using namespace Quenmar;
using Outcome = TestSupport::AccountsFixture::Outcome;

namespace {

// Waits on the worker for one database answer.
template <class Call> DatabaseResult Await(Call call) {
    std::promise<DatabaseResult> got;
    call([&](DatabaseResult r) { got.set_value(std::move(r)); });
    return got.get_future().get();
}

class BackendDatabaseTest : public TestSupport::AccountsFixture {
protected:
    static TestBackend::ReferenceBackendOptions Options() {
        TestBackend::ReferenceBackendOptions options;
        options.server.accountKey = "test-signer-key"; // the key the fixture's services sign with
        return options;
    }
    void SetUp() override {
        AccountsFixture::SetUp();
        services->UseBackend(backend.BaseUrl(), backend.Token());
    }
    void TearDown() override {
        AccountsFixture::TearDown();
        // Closes the client's kept-alive connection before the backend stops, so it need not wait it out.
        services.reset();
    }

    // A player on a device of their own, signed in through a provider; their account id.
    std::string Player(SignInState state, const char* provider, const std::string& subject) {
        NewDevice();
        Identity(provider, subject, subject);
        EXPECT_EQ(Login(state), Outcome::SUCCESS);
        return manager->GetUserId();
    }
    std::string Token() { return services->auth.Instance("[DEFAULT]")->CurrentUser()->idToken; }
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
    // What the backend keeps at a path, as the database would answer it.
    Engine::Json Stored(const std::string& path) {
        std::vector<std::string> above;
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            above.push_back(path.substr(0, slash));
        auto entries = backend.Stored().DatabaseRead(path, above);
        return entries.size() == 1 && entries[0].path == path ? Engine::ParseJson(entries[0].value).Value()
                                                              : Engine::Json();
    }

    TestBackend::ReferenceBackend backend{Options()};
};

TEST_F(BackendDatabaseTest, SignInScoresAndTheLeaderboardGoThroughTheBackend) {
    std::string ann = Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-ann");
    now = 100;
    ASSERT_EQ(Update("stage", 70)->score, 70);
    std::string bo = Player(SignInState::GOOGLE, Providers::GOOGLE, "g-bo");
    now = 200;
    Update("stage", 90);
    std::string cy = Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-cy");
    now = 300;
    Update("stage", 70);
    EXPECT_EQ(Update("stage", 20)->score, 70) << "a lower score changes nothing";

    std::vector<std::string> top;
    manager->GetTopScores(
        "stage", 3,
        [&](AccountManager::ScoreList l) {
            for (auto& s : l)
                top.push_back(s.userId);
        },
        [] {});
    ASSERT_TRUE(RunUntil([&] { return !top.empty(); }));
    EXPECT_EQ(top, (std::vector<std::string>{bo, ann, cy})) << "the equal score reached first ranks higher";

    // The backend holds every entry; the data folder's database holds nothing.
    EXPECT_EQ(Stored("user-scores/stage/" + ann),
              Engine::Json({{"s", 70}, {"n", "fb-ann"}, {"p", ""}, {"t", 100}}));
    EXPECT_EQ(Stored("user-scores/stage/" + cy)["s"], 70);
    EXPECT_EQ(Stored("facebook-users/fb-ann"), ann)
        << "the Facebook index, written as the account holding it";
    EXPECT_EQ(Stored("users/" + bo), Engine::Json({{"v", 0}})) << "the new account adopted the local record";
    EXPECT_TRUE(Tree().empty());
    for (const auto& request : backend.Stored().Requests("/db/set"))
        EXPECT_EQ(request.status, 200) << request.body;

    // A restart of the last device signs the same account in and reads its own score back.
    NewManager();
    std::optional<LeaderboardUserScore> mine;
    bool done = false;
    manager->GetUserScore("stage", [&](std::optional<LeaderboardUserScore> s) {
        mine = s;
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->userId, cy);
    EXPECT_EQ(mine->timestamp, 300);
}

TEST_F(BackendDatabaseTest, TheBackendRefusesWhatTheStandInRefuses) {
    std::string other = Player(SignInState::GOOGLE, Providers::GOOGLE, "g-other");
    std::string me = Player(SignInState::GOOGLE, Providers::GOOGLE, "g-me");
    // Facebook linked later: a fresh token names that identity too, so "facebook-users"/fb-me is writable.
    Identity(Providers::FACEBOOK, "fb-me", "fb-me");
    ASSERT_EQ(Login(SignInState::FACEBOOK, true), Outcome::SUCCESS);
    const Engine::Json score = {{"s", 10}, {"n", "me"}, {"p", ""}, {"t", 5}};
    struct Case {
        std::string path;
        Engine::Json value;
        bool allowed;
    };
    const Case cases[] = {
        {"users/" + me, {{"v", 3}, {"extra", "kept"}}, true},
        {"users/" + other, {{"v", 3}}, false},
        {"users/" + me, "not a record", false},
        {"users/" + me, {{"v", "three"}}, false},
        {"user-friends/" + me + "/" + other, {{"s", 4}}, true},
        {"user-friends/" + other + "/" + me, {{"s", 4}}, false},
        {"user-friends/" + me + "/" + other, {{"s", 4}, {"x", 1}}, false},
        {"user-friends/" + me + "/" + other, nullptr, true},
        {"facebook-users/fb-me", me, true},
        {"facebook-users/fb-someone-else", me, false},
        {"facebook-users/fb-me", other, false},
        {"facebook-users/g-me", me, false},
        {"user-scores/level/" + me, score, true},
        {"user-scores/a/b/" + me, score, true},
        {"user-scores/level/" + other, score, false},
        {"user-scores/level/" + me, {{"s", 10.5}, {"n", "me"}, {"p", ""}, {"t", 5}}, false},
        {"user-scores/level/" + me, {{"s", 10}}, false},
        {"user-scores/le.vel/" + me, score, false},
        {"anything-else/" + me, {{"v", 1}}, false},
        {"users", {{me, {{"v", 1}}}}, false},
        {"", {{"users", nullptr}}, false},
    };
    const std::string token = Token();
    for (const Case& c : cases) {
        DatabaseResult local = Await([&](auto cb) { services->database.Set(c.path, c.value, token, cb); });
        DatabaseResult remote = Await([&](auto cb) { services->Remote()->Set(c.path, c.value, token, cb); });
        EXPECT_EQ(local.ok, c.allowed) << c.path << " " << Engine::DumpJson(c.value) << ": " << local.error;
        EXPECT_EQ(remote.ok, c.allowed) << c.path << " " << Engine::DumpJson(c.value) << ": " << remote.error;
        if (!c.allowed) {
            EXPECT_EQ(remote.error.rfind("permission denied: ", 0), 0u) << remote.error;
        }
    }
    for (const auto& entry : {std::pair{"users/" + other, false},
                              {"users/" + me, true},
                              {std::string("users"), false},
                              {std::string(""), false},
                              {std::string("/"), false},
                              {"users/" + me + "/v", false},
                              {"user-scores/level", true},
                              {"facebook-users/fb-me", true}}) {
        // Plain names: clang 14 cannot capture structured bindings in a lambda.
        const std::string& path = entry.first;
        const bool readable = entry.second;
        DatabaseResult local = Await([&](auto cb) { services->database.Get(path, token, cb); });
        DatabaseResult remote = Await([&](auto cb) { services->Remote()->Get(path, token, cb); });
        EXPECT_EQ(local.ok, readable) << path;
        EXPECT_EQ(remote.ok, readable) << path << ": " << remote.error;
        EXPECT_EQ(remote.value, local.value) << path;
        // Queries read the same nodes' children under the same rule (a list's entries; what the two list
        // for a single record's fields is not compared).
        DatabaseResult localQuery =
            Await([&](auto cb) { services->database.QueryLast(path, "s", 10, token, cb); });
        DatabaseResult remoteQuery =
            Await([&](auto cb) { services->Remote()->QueryLast(path, "s", 10, token, cb); });
        EXPECT_EQ(localQuery.ok, readable) << "query " << path;
        EXPECT_EQ(remoteQuery.ok, readable) << "query " << path << ": " << remoteQuery.error;
        if (path.rfind("user-scores", 0) == 0) {
            EXPECT_EQ(remoteQuery.children, localQuery.children) << path;
        }
    }
    EXPECT_EQ(Stored("users/" + me), Engine::Json({{"v", 3}, {"extra", "kept"}})) << "keys keep their order";
}

TEST_F(BackendDatabaseTest, AnswersArriveOnTheWorkerThreadAndReachTheManagerOnTheMainThread) {
    Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-ann");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::promise<std::thread::id> answeredOn;
    services->Remote()->Get("facebook-users/fb-ann", Token(),
                            [&](DatabaseResult) { answeredOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(answeredOn.get_future().get(), mainThread);

    std::optional<DatabaseResult> got;
    std::thread::id ranOn;
    manager->GetDatabase().Get("facebook-users/fb-ann", [&](DatabaseResult r) {
        got = std::move(r);
        ranOn = std::this_thread::get_id();
    });
    services->WaitIdle();
    EXPECT_FALSE(got) << "ran before the main thread took it";
    Step();
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(got->value, manager->GetUserId());
}

// Boards nest (a board's entries beside the entries of a board named like an account), so an entry's own
// path can reach into another player's entry, or over a board of other players' entries: both refuse it.
TEST_F(BackendDatabaseTest, AScoreWriteNeverReachesIntoOrOverOtherPlayersEntries) {
    const Engine::Json score = {{"s", 10}, {"n", "x"}, {"p", ""}, {"t", 5}};
    std::string victim = Player(SignInState::GOOGLE, Providers::GOOGLE, "g-victim");
    const std::string victimToken = Token();
    std::string me = Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-me");
    const std::string myToken = Token();
    struct Step {
        std::string path;
        const std::string& token;
        bool allowed;
    };
    const Step steps[] = {
        {"user-scores/" + victim, victimToken, true},            // the victim's entry on the unnamed board
        {"user-scores/" + victim + "/" + me, myToken, false},    // would land inside it
        {"user-scores/" + me + "/" + victim, victimToken, true}, // a board named like my account
        {"user-scores/" + me, myToken, false},                   // would replace that board
        {"user-scores/" + victim, victimToken, true},            // an entry replaces itself
    };
    for (const Step& step : steps) {
        DatabaseResult local =
            Await([&](auto cb) { services->database.Set(step.path, score, step.token, cb); });
        DatabaseResult remote =
            Await([&](auto cb) { services->Remote()->Set(step.path, score, step.token, cb); });
        EXPECT_EQ(local.ok, step.allowed) << step.path << ": " << local.error;
        EXPECT_EQ(remote.ok, step.allowed) << step.path << ": " << remote.error;
    }
    EXPECT_EQ(Tree()["user-scores"][victim], score) << "the victim's entry is untouched";
    EXPECT_EQ(Stored("user-scores/" + victim), score);
    EXPECT_EQ(Stored("user-scores/" + me + "/" + victim), score);
}

// The endpoint as anyone on the network meets it: a valid token of the wrong account and a forged token
// both get 403, and nothing is written.
TEST_F(BackendDatabaseTest, AForeignWriteIsRefusedWith403WithAValidOrAForgedToken) {
    std::string other = Player(SignInState::GOOGLE, Providers::GOOGLE, "g-other");
    const Engine::Json before = Stored("users/" + other);
    std::string me = Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-me");
    const std::string mine = Token();
    const std::string claims = IdTokenClaims(other, {{Providers::GOOGLE, "g-other"}});
    // The other account's claims under my signature, and signed with a key that is not the backend's.
    const std::string swapped = claims + mine.substr(mine.rfind('.'));
    const std::string forged = TokenSigner("not-the-key").Sign(claims);

    httplib::Client client("127.0.0.1", backend.Port());
    auto post = [&](const std::string& path, const std::string& bearer, const char* appToken = "test-token") {
        httplib::Headers headers;
        if (appToken) headers.emplace("Quenmar-Token", appToken);
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        Engine::Json body = {{"path", path}, {"value", {{"v", 99}}}};
        auto res = client.Post("/db/set", headers, Engine::DumpJson(body), "application/json");
        return res ? res->status : -1;
    };
    struct Case {
        const char* what;
        std::string path, bearer;
        const char* appToken;
        int status;
    };
    const Case cases[] = {
        {"my valid token on another account's record", "users/" + other, mine, "test-token", 403},
        {"my valid token on another's friend list", "user-friends/" + other + "/" + me, mine, "test-token",
         403},
        {"another account's claims under my signature", "users/" + other, swapped, "test-token", 403},
        {"a token signed with another key", "users/" + other, forged, "test-token", 403},
        {"no account token", "users/" + other, "", "test-token", 403},
        {"no backend token", "users/" + me, mine, nullptr, 401},
        {"my own record", "users/" + me, mine, "test-token", 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post(c.path, c.bearer, c.appToken), c.status) << c.what;
    EXPECT_EQ(Stored("users/" + other), before);
    EXPECT_TRUE(Stored("user-friends/" + other + "/" + me).is_null());
    EXPECT_EQ(Stored("users/" + me)["v"], 99);
}

// A backend (or whatever answers at its address) that does not answer as the database does: each call
// fails with a message that says what was wrong, and the leaderboard reports a failure.
TEST(RemoteDatabaseAnswers, AnAnswerThatIsNotTheDatabasesGivesAClearError) {
    TestSupport::FakeBackend fake;
    ServiceThread worker;
    RemoteDatabase database(worker, fake.Base(), "test-token");
    using TestSupport::Reply;
    struct Case {
        const char* api;
        Reply reply;
        const char* error;
    };
    const Case cases[] = {
        {"db/get", Reply::Ok("<html>hello</html>"), "is not a database answer (status 200)"},
        {"db/get", Reply::Ok(R"({"nope": 1})"), "no \"value\""},
        {"db/get", Reply::Ok("[1, 2]"), "is not a database answer"},
        {"db/get", Reply::Status(500, "<html>oops</html>"), "the backend answered 500: <html>oops</html>"},
        {"db/get", Reply::Status(503, R"({"message": "storage unavailable"})"),
         "the backend answered 503: storage unavailable"},
        {"db/get", Reply::Truncate(R"({"value": {"v": 1}})"), "no answer from the backend: "},
        {"db/query", Reply::Ok(R"({"children": {"a": 1}})"), "no \"children\" list"},
        {"db/query", Reply::Ok(R"({"children": [{"key": 1, "value": 2}]})"),
         "a child without its key and value"},
        {"db/set", Reply::Ok("not json"), "is not a database answer"},
    };
    for (const Case& c : cases) {
        fake.Script(c.api, {c.reply});
        std::string api = c.api;
        DatabaseResult r = Await([&](auto cb) {
            if (api == "db/get")
                database.Get("users/u", "token", cb);
            else if (api == "db/query")
                database.QueryLast("user-scores/b", "s", 5, "token", cb);
            else
                database.Set("users/u", {{"v", 1}}, "token", cb);
        });
        EXPECT_FALSE(r.ok) << c.api << " " << c.reply.body;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.api << ": " << r.error;
        EXPECT_TRUE(r.children.empty());
    }
    // Every call carried both tokens.
    for (const auto& request : fake.Requests()) {
        EXPECT_EQ(request.token, "test-token");
        EXPECT_EQ(request.contentType, "application/json");
    }
}

TEST_F(BackendDatabaseTest, AGarbageAnswerEndsTheLeaderboardReadInItsFailure) {
    Player(SignInState::FACEBOOK, Providers::FACEBOOK, "fb-ann");
    TestSupport::FakeBackend fake;
    fake.Default("db/query", TestSupport::Reply::Ok("garbage"));
    services->UseBackend(fake.Base(), "test-token");
    TestSupport::LogCapture log;
    bool failed = false;
    manager->GetTopScores(
        "stage", 5, [](AccountManager::ScoreList) {}, [&] { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return failed; }));
    EXPECT_TRUE(log.Contains("Database error :")) << "logged as a database error";
    EXPECT_TRUE(log.Contains("is not a database answer"));
    // Back to the reference backend, closing the connection to the fake before it stops.
    services->UseBackend(backend.BaseUrl(), backend.Token());
}

} // namespace
