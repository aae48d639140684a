// The account stand-in services: access rules, ordered queries, worker-thread answers, tokens and the
// data-folder file that survives restarts and damage.
#include "support/quenmar/AccountsFixture.h"

#include "quenmar/accounts/RequestBatch.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Quenmar;

namespace {

// Turns the services' callbacks into blocking calls by waiting on a promise. That works because
// the answers come from a worker thread; an answer that needs the main thread to step would never
// arrive while get() is waiting.
class AccountServicesTest : public TestSupport::AccountsFixture {
protected:
    // Signs the default instance in through a provider; the account id.
    std::string SignIn(const char* provider, const std::string& subject) {
        Credential c;
        Identity(provider, subject, subject);
        EXPECT_EQ(Provider(provider).SignIn(c), ScriptedOutcome::SUCCEED);
        std::promise<AuthResult> got;
        // Capturing the local promise by reference is sound because get() below holds this
        // function until the callback has run.
        services->auth.Instance("[DEFAULT]")->SignInWithCredential(c, [&](AuthResult r) {
            got.set_value(r);
        });
        AuthResult r = got.get_future().get();
        EXPECT_EQ(r.status, AuthTaskStatus::COMPLETED) << r.error;
        return r.user.uid;
    }
    // Belongs to whoever signed in last on the default instance, so a test changes whose rights it
    // uses by signing in again. Somebody must be signed in, since the user is dereferenced.
    std::string Token() { return services->auth.Instance("[DEFAULT]")->CurrentUser()->idToken; }
    // The token is a parameter, unlike in Query, so that tests can pass a forged or empty one.
    DatabaseResult Set(const std::string& path, Engine::Json value, const std::string& token) {
        std::promise<DatabaseResult> got;
        services->database.Set(path, std::move(value), token, [&](DatabaseResult r) { got.set_value(r); });
        return got.get_future().get();
    }
    DatabaseResult Query(const std::string& path, int limit) {
        std::promise<DatabaseResult> got;
        services->database.QueryLast(path, "s", limit, Token(), [&](DatabaseResult r) { got.set_value(r); });
        return got.get_future().get();
    }
};

TEST_F(AccountServicesTest, AUserWritesOnlyTheirOwnEntriesWithTheRightTypes) {
    // The order matters: fb-me signs in last, so Token() speaks for me, and other is the foreign
    // account in the table.
    std::string other = SignIn(Providers::GOOGLE, "g-other");
    std::string me = SignIn(Providers::FACEBOOK, "fb-me");
    struct Case {
        std::string path;
        Engine::Json value;
        bool allowed;
    };
    // Allowed writes stand beside near misses: another owner, a wrong type ("three" for v, "4" for
    // s, 10.5 for a whole-number score), missing fields, an unknown tree, and a write to all of
    // users at once. The rows run in order on one database, so allowed ones leave data for the
    // checks below.
    const Case cases[] = {
        {"users/" + me, {{"v", 3}}, true},
        {"users/" + other, {{"v", 3}}, false},
        {"users/" + me, "not a record", false},
        {"users/" + me, {{"v", "three"}}, false},
        {"user-friends/" + me + "/" + other, {{"s", 4}}, true},
        {"user-friends/" + other + "/" + me, {{"s", 4}}, false},
        {"user-friends/" + me + "/" + other, {{"s", "4"}}, false},
        {"facebook-users/fb-me", me, true},
        {"facebook-users/fb-someone-else", me, false},
        {"facebook-users/fb-me", other, false},
        {"user-scores/level/" + me, {{"s", 10}, {"n", "me"}, {"p", ""}, {"t", 5}}, true},
        {"user-scores/" + me, {{"s", 10}, {"n", "me"}, {"p", ""}, {"t", 5}}, true},
        {"user-scores/level/" + other, {{"s", 10}, {"n", "me"}, {"p", ""}, {"t", 5}}, false},
        {"user-scores/level/" + me, {{"s", 10.5}, {"n", "me"}, {"p", ""}, {"t", 5}}, false},
        {"user-scores/level/" + me, {{"s", 10}}, false},
        {"anything-else/" + me, {{"v", 1}}, false},
        {"users", {{me, {{"v", 1}}}}, false},
    };
    for (const Case& c : cases) {
        DatabaseResult r = Set(c.path, c.value, Token());
        EXPECT_EQ(r.ok, c.allowed) << c.path << " " << Engine::DumpJson(c.value) << ": " << r.error;
    }
    Engine::Json tree = Tree();
    // A refusal must leave no trace in the stored tree, not merely report an error.
    EXPECT_FALSE(tree["users"].contains(other));
    // Another account's progress record is not readable either; shared trees are.
    for (auto [path, readable] : {std::pair{"users/" + other, false},
                                  {"users/" + me, true},
                                  {std::string("users"), false},
                                  {"user-scores/level", true},
                                  {"facebook-users/fb-me", true}}) {
        std::promise<DatabaseResult> got;
        services->database.Get(path, Token(), [&](DatabaseResult r) { got.set_value(r); });
        EXPECT_EQ(got.get_future().get().ok, readable) << path;
    }
    EXPECT_EQ(tree["facebook-users"]["fb-me"], me);
    EXPECT_FALSE(tree["user-scores"]["level"].contains(other));
}

TEST_F(AccountServicesTest, AForgedOrMissingTokenNeitherReadsNorWrites) {
    std::string me = SignIn(Providers::FACEBOOK, "fb-me");
    // The layout and the user id are right and only the signing key is wrong, so nothing but the
    // signature check can refuse this token.
    std::string forged = "uid|" + me + "." + TokenSigner::HmacSha256Hex("wrong-key", "uid|" + me);
    EXPECT_FALSE(Set("users/" + me, {{"v", 1}}, forged).ok);
    EXPECT_FALSE(Set("users/" + me, {{"v", 1}}, "").ok);
    std::promise<DatabaseResult> got;
    services->database.Get("users/" + me, forged, [&](DatabaseResult r) { got.set_value(r); });
    EXPECT_FALSE(got.get_future().get().ok);
    // A provider credential whose token was not issued for that subject is refused too.
    Credential c{Providers::FACEBOOK, "fb-victim",
                 TokenSigner("other").Sign("provider|facebook.com|fb-victim"), "", ""};
    std::promise<AuthResult> signIn;
    services->auth.Instance("[DEFAULT]")->SignInWithCredential(c, [&](AuthResult r) { signIn.set_value(r); });
    // The callback still runs for a refused credential and reports FAULTED, so a waiting caller is
    // not left hanging.
    EXPECT_EQ(signIn.get_future().get().status, AuthTaskStatus::FAULTED);
}

TEST_F(AccountServicesTest, QueriesOrderByTheChildAndKeepTheLastEntries) {
    std::string me = SignIn(Providers::FACEBOOK, "fb-me");
    // Each score is written right after its owner signs in, because the access rules accept an
    // entry only from the account it names.
    ASSERT_TRUE(Set("user-scores/b/" + me, {{"s", 7}, {"n", "me"}, {"p", ""}, {"t", 1}}, Token()).ok);
    std::string second = SignIn(Providers::GOOGLE, "g-2");
    ASSERT_TRUE(Set("user-scores/b/" + second, {{"s", 30}, {"n", "two"}, {"p", ""}, {"t", 1}}, Token()).ok);
    std::string third = SignIn(Providers::APPLE, "a-3");
    ASSERT_TRUE(Set("user-scores/b/" + third, {{"s", 12}, {"n", "three"}, {"p", ""}, {"t", 1}}, Token()).ok);

    DatabaseResult top2 = Query("user-scores/b", 2);
    ASSERT_TRUE(top2.ok);
    ASSERT_EQ(top2.children.size(), 2u);
    // Of 7, 12 and 30 the two highest remain, in ascending order: 12, then 30. A caller that wants
    // the best first has to read from the back.
    EXPECT_EQ(top2.children[0].first, third);
    EXPECT_EQ(top2.children[1].first, second);
    EXPECT_EQ(Query("user-scores/b", 10).children.size(), 3u);
    // A path that holds nothing gives an empty list.
    EXPECT_TRUE(Query("user-scores/none", 10).children.empty());
}

TEST_F(AccountServicesTest, AnswersArriveOnTheWorkerThreadAndReachTheManagerOnTheMainThread) {
    std::thread::id mainThread = std::this_thread::get_id();
    std::promise<std::thread::id> answeredOn;
    // Neither a token nor an existing record is needed here: refused or not, the request is
    // answered, and the thread is all that counts.
    services->database.Get("users/x", "",
                           [&](DatabaseResult) { answeredOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(answeredOn.get_future().get(), mainThread);

    bool ran = false;
    std::thread::id ranOn;
    // The manager's wrapper holds the answer back for the main thread. WaitIdle shows that the
    // service has finished while ran is still false, and Step then delivers it. That is why ran
    // can be a plain bool.
    manager->GetDatabase().Get("users/x", [&](DatabaseResult) {
        ran = true;
        ranOn = std::this_thread::get_id();
    });
    services->WaitIdle();
    EXPECT_FALSE(ran) << "ran before the main thread took it";
    Step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(AccountServicesTest, TheFileStoreKeepsDataAcrossRestartsAndSetsADamagedFileAside) {
    auto dir = root / "data";
    {
        // Both runs use the same folder and the same signing key; with another key the token kept
        // from the first run would no longer verify in the second. The enclosing block ends the
        // first run before the next one opens the files.
        AccountServices onDisk(std::make_unique<FileDocumentStore>(dir), TokenSigner("k"));
        Credential c;
        onDisk.auth.Provider(Providers::FACEBOOK).SetIdentity(ProviderIdentity{"fb-1", "One", "", {}});
        ASSERT_EQ(onDisk.auth.Provider(Providers::FACEBOOK).SignIn(c), ScriptedOutcome::SUCCEED);
        std::promise<AuthResult> got;
        onDisk.auth.Instance("[DEFAULT]")->SignInWithCredential(c, [&](AuthResult r) { got.set_value(r); });
        AuthUser user = got.get_future().get().user;
        std::promise<DatabaseResult> set;
        onDisk.database.Set("users/" + user.uid, {{"v", 4}}, user.idToken,
                            [&](DatabaseResult r) { set.set_value(r); });
        ASSERT_TRUE(set.get_future().get().ok);
    }
    {
        AccountServices again(std::make_unique<FileDocumentStore>(dir), TokenSigner("k"));
        std::optional<AuthUser> user = again.auth.Instance("[DEFAULT]")->CurrentUser();
        ASSERT_TRUE(user) << "the signed-in account is restored";
        std::promise<DatabaseResult> got;
        again.database.Get("users/" + user->uid, user->idToken, [&](DatabaseResult r) { got.set_value(r); });
        EXPECT_EQ(got.get_future().get().value, Engine::Json({{"v", 4}}));
    }
    // Broken JSON in place of the database file, as an interrupted write could leave it.
    WriteData("accounts_database.json", "{\"users\": {trunc");
    {
        TestSupport::LogCapture log;
        AccountServices damaged(std::make_unique<FileDocumentStore>(dir), TokenSigner("k"));
        EXPECT_TRUE(log.Contains("damaged"));
        damaged.WaitIdle();
    }
    // The damaged bytes are moved aside unchanged, so they can still be examined or rescued.
    EXPECT_EQ(ReadData("accounts_database.json.damaged"), "{\"users\": {trunc");
}

TEST(RequestBatch, KeepsAtMostTheLimitOpenAndFinishesOnceAfterTheLast) {
    // Requests do not finish by themselves: each parks its done callback here, and the loop below
    // plays the backend by completing the oldest one. With 9 requests and a limit of 4, four start
    // at once and each completion lets in one more.
    std::vector<std::function<void()>> open;
    size_t mostOpen = 0;
    int finished = 0;
    std::vector<BatchRequest> requests;
    for (int i = 0; i < 9; ++i)
        requests.push_back([&](std::function<void()> done) {
            open.push_back(done);
            mostOpen = std::max(mostOpen, open.size());
        });
    RunBatch(std::move(requests), 4, [&] { ++finished; });
    while (!open.empty()) {
        // Taken out before it is called, because done() can start the next request, which pushes
        // onto this same vector.
        auto done = open.front();
        open.erase(open.begin());
        done();
    }
    EXPECT_EQ(mostOpen, 4u);
    EXPECT_EQ(finished, 1);
    // An empty batch has no last request to wait for, yet must still report that it finished, and
    // does so before RunBatch returns.
    RunBatch({}, 4, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
}

} // namespace
