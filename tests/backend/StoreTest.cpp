// The same storage tests on both stores: SQLite in a temporary folder, and PostgreSQL in the throw-away
// cluster ctest starts (tools/postgres-cluster) when the server programs are installed. Each PostgreSQL
// test gets a schema of its own. Without a cluster the PostgreSQL cases skip, unless
// TALL_REQUIRE_POSTGRES=1 (CI), which turns the skip into a failure.
#include "backend/Store.h"
#include "support/backend/ReferenceBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

using namespace BackendServer;

namespace {

// The connection string of the cluster ctest started, "" when there is none.
std::string ClusterConnString() {
    // An unset variable, an empty one, and a folder without a readable connstring file all end in
    // the same empty result, which SetUp takes as "no cluster".
    const char* dir = std::getenv("TALL_TEST_POSTGRES_DIR");
    if (!dir || !*dir) return "";
    std::ifstream in(std::filesystem::path(dir) / "connstring");
    std::string line;
    std::getline(in, line);
    // libpq looks up passwords in the file this variable names. It is set for the whole process,
    // so both the fixture's own connection and the stores opened later find it without a password
    // in the connection string.
    if (!line.empty()) setenv("PGPASSFILE", (std::filesystem::path(dir) / "pgpass").c_str(), 1);
    return line;
}

bool PostgresRequired() {
    const char* required = std::getenv("TALL_REQUIRE_POSTGRES");
    return required && std::string(required) == "1";
}

// Each test runs once per store kind, with the parameter choosing the kind. SetUp leaves the
// address in location, so a test can open a second store on the same data, and store is the one
// already open on it.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            location = "sqlite:" + (folder.Path() / "store.sqlite").string();
        } else {
            std::string base = ClusterConnString();
            if (base.empty()) {
                // Both the failure and the skip return from SetUp at once, leaving store and admin
                // null. The test body does not run then, but TearDown does and has to cope with
                // that.
                if (PostgresRequired())
                    FAIL() << "TALL_REQUIRE_POSTGRES=1 but no PostgreSQL cluster was started";
                GTEST_SKIP()
                    << "PostgreSQL store tests skipped: PostgreSQL's server programs are not installed "
                       "(ctest starts a throw-away cluster with tools/postgres-cluster when they are)";
            }
            std::random_device random;
            // The leading letter is needed because an unquoted SQL name cannot start with a digit.
            // Two random numbers make a clash between tests running at the same time on the shared
            // cluster very unlikely.
            schema = "t" + std::to_string(random()) + std::to_string(random());
            admin = std::make_unique<pqxx::connection>(base);
            // A nontransaction commits the statement by itself, so the schema already exists for
            // the separate connection that the store opens next.
            pqxx::nontransaction(*admin).exec("CREATE SCHEMA " + schema);
            // The search path travels in the connection string, so every connection made from
            // location, including a second store's, resolves unqualified table names in this
            // test's schema.
            location = "postgres:" + base + " options='-c search_path=" + schema + "'";
        }
        store = OpenStore(location);
    }
    void TearDown() override {
        // The store is closed before its schema is dropped, since a connection still holding locks
        // on the tables could make the drop wait. A test that opens another store keeps it in a
        // local variable, which is gone by now.
        store.reset();
        if (admin) pqxx::nontransaction(*admin).exec("DROP SCHEMA " + schema + " CASCADE");
    }

    // Fills every field with a fixed value except those given, so two calls with the same
    // arguments make equal events. The queue is left at its default.
    static EventRecord Event(const std::string& session, int64_t time, const std::string& name,
                             const std::string& value, const std::string& qmUid = "device-1") {
        EventRecord e;
        e.qmUid = qmUid;
        e.eventName = name;
        e.value = value;
        e.timeInMs = time;
        e.sessionId = session;
        e.cfgId = "backend-2";
        e.appVersion = "0.1.0-2";
        e.level = "4";
        e.bundleId = "com.studio.tall";
        e.country = "DE";
        e.device = "Pixel 7";
        e.platform = "Android";
        e.osVersion = "Android OS 14";
        e.sdkVersion = "0.6.0";
        e.receivedMs = 1766650001000;
        return e;
    }
    static Submission Batch(std::vector<EventRecord> events, int64_t receivedMs = 1766650001000) {
        Submission s;
        // The device id is copied from the first event before the next line moves the list away.
        // An empty list throws at this point, so a batch needs at least one event.
        s.request = {0, receivedMs, "POST", "/tracking/event/v2", 200, events.at(0).qmUid, "127.0.0.1", "{}"};
        s.events = std::move(events);
        return s;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives a store
    // whose file lies in it.
    TestBackend::TempFolder folder;
    std::string location, schema;
    std::unique_ptr<pqxx::connection> admin;
    std::unique_ptr<Store> store;
};

} // namespace

TEST_P(StoreTest, EveryKindOfRecordReadsBackAsWritten) {
    // Five submissions follow, each with a request and one kind of record, so every record type
    // goes through Submit on its own.
    Submission auth;
    auth.request = {0, 1000, "POST", "/player/auth", 200, "device-1", "127.0.0.1", R"({"qmUid":"device-1"})"};
    auth.device = DeviceRecord{"device-1", "",   "dev-1",   "com.studio.tall",
                               "Android",  "DE", "Pixel 7", "Android OS 14",
                               "",         1000, 1000,      0};
    store->Submit(auth);

    Submission impression;
    impression.request = {0, 2000, "POST", "/tracking/impression", 200, "device-1", "127.0.0.1", "{}"};
    impression.impression = ImpressionRecord{"unit-1",
                                             "Banner",
                                             "banner",
                                             "USD",
                                             0.000123456789,
                                             "net",
                                             "p1",
                                             -1,
                                             "de",
                                             "exact",
                                             1,
                                             "",
                                             1766650000123.5,
                                             "",
                                             "",
                                             "device-1",
                                             "mopub",
                                             "android",
                                             "com.studio.tall",
                                             2000};
    store->Submit(impression);

    Submission push;
    push.request = {0, 3000, "POST", "/player/push/registration", 200, "device-1", "127.0.0.1", "{}"};
    push.push = PushRecord{"fcm-1", "FCM", "device-1", "com.studio.tall", "DE", 3000};
    store->Submit(push);

    Submission ping;
    ping.request = {0, 4000, "GET", "/promo/click", 200, "device-1", "127.0.0.1", ""};
    ping.ping = PingRecord{"101", PING_CLICK, "device-1", 4000};
    store->Submit(ping);

    // Both kinds of quotes and characters of two and three UTF-8 bytes would expose broken quoting
    // or a wrong text encoding. The value is compared byte for byte further down.
    EventRecord unusual =
        Event("s1", 1766650000000, "level_attempts_12", "Heel 12 \"quoted\" 'single' \xc3\xa9 \xe6\xbc\xa2");
    store->Submit(Batch({unusual}));

    auto devices = store->Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].developerDeviceId, "dev-1");
    // The submitted device record holds no 1, so this number has to be counted by the store.
    EXPECT_EQ(devices[0].registrations, 1);
    EXPECT_EQ(devices[0].firstSeenMs, 1000);
    // The expected time is when the batch was received, 1766650001000, not the event's own time,
    // 1766650000000.
    EXPECT_EQ(devices[0].lastSeenMs, 1766650001000) << "events move the device's last-seen time";

    auto impressions = store->Impressions();
    ASSERT_EQ(impressions.size(), 1u);
    // Exact comparison is intended: the double must come back bit for bit, so a column or text
    // format that rounds would fail.
    EXPECT_EQ(impressions[0].revenue, 0.000123456789) << "revenue is kept exactly";
    EXPECT_EQ(impressions[0].timestamp, 1766650000123.5);
    EXPECT_EQ(impressions[0].adgroupPriority, -1);
    EXPECT_EQ(impressions[0].mediation, "mopub");

    auto pushes = store->PushRegistrations();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].token, "fcm-1");
    auto pings = store->Pings();
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].campaignId, "101");
    EXPECT_EQ(pings[0].kind, PING_CLICK);

    auto events = store->Events();
    ASSERT_EQ(events.size(), 1u);
    const EventRecord& e = events[0];
    EXPECT_EQ(e.value, unusual.value);
    EXPECT_EQ(e.eventName, unusual.eventName);
    EXPECT_EQ(e.timeInMs, unusual.timeInMs);
    EXPECT_EQ(e.sessionId, unusual.sessionId);
    EXPECT_EQ(e.sdkVersion, unusual.sdkVersion);
    EXPECT_EQ(e.level, unusual.level);

    auto requests = store->Requests();
    // One request is kept per submission, in the order submitted. Given a path, Requests returns
    // only those with that path.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].path, "/player/auth");
    EXPECT_EQ(requests[0].body, R"({"qmUid":"device-1"})");
    EXPECT_EQ(store->Requests("/promo/click").size(), 1u);
}

TEST_P(StoreTest, EventsAreUniqueByDeviceSessionTimeNameAndValue) {
    const EventRecord base = Event("s1", 100, "open", "");
    // Copies the base event and changes just what the lambda touches, so each case below tests one
    // field of the key.
    auto differing = [&](auto change) {
        EventRecord e = base;
        change(e);
        return e;
    };
    // A duplicate must also be found within one batch, not only against rows stored before it.
    SubmitResult first = store->Submit(Batch({base, base}));
    EXPECT_EQ(first.eventsStored, 1);
    EXPECT_EQ(first.eventsDuplicate, 1) << "the same event twice in one batch";

    // Of these eight events the first and the last match the stored base and count as duplicates.
    // The six between them each change one key field, the queue among them, and are stored: 1 + 6
    // makes the 7 events read back.
    SubmitResult second = store->Submit(Batch({
        base,
        differing([](EventRecord& e) { e.qmUid = "device-2"; }),
        differing([](EventRecord& e) { e.sessionId = "s2"; }),
        differing([](EventRecord& e) { e.timeInMs = 101; }),
        differing([](EventRecord& e) { e.eventName = "first_open"; }),
        differing([](EventRecord& e) { e.value = "x"; }),
        differing([](EventRecord& e) { e.queue = QUEUE_XPROMO; }),
        // Fields outside the key do not make an event new: a resent event is the same event.
        differing([](EventRecord& e) {
            e.level = "9";
            e.cfgId = "other";
            e.receivedMs = 5;
        }),
    }));
    EXPECT_EQ(second.eventsStored, 6);
    EXPECT_EQ(second.eventsDuplicate, 2);
    EXPECT_EQ(store->Events().size(), 7u);
    EXPECT_EQ(store->Events(QUEUE_XPROMO).size(), 1u);
}

TEST_P(StoreTest, LargeSubmissionsAreWrittenWhole) {
    std::vector<EventRecord> events;
    // The numbers wrap at 240, so events 240 to 249 repeat events 0 to 9 in both time and value.
    // That gives 240 stored and 10 duplicates, with each repeat 240 places after its first copy.
    for (int i = 0; i < 250; ++i)
        events.push_back(Event("s", 1000 + i % 240, "tick", std::to_string(i % 240)));
    SubmitResult r = store->Submit(Batch(events));
    EXPECT_EQ(r.eventsStored, 240);
    EXPECT_EQ(r.eventsDuplicate, 10);
    EXPECT_EQ(store->Events().size(), 240u);
}

// Two backends on one database (or one SQLite file) taking the same batches at once, as when a device
// resends a batch whose answer it never got: every event is stored exactly once.
TEST_P(StoreTest, TwoStoresTakingTheSameBatchesAtOnceStoreEachEventOnce) {
    // Opened on the same location, so the two stores share the data but not a connection. No lock
    // inside one Store object can keep them apart.
    std::unique_ptr<Store> other = OpenStore(location);
    constexpr int THREADS = 4, BATCHES = 25, PER_BATCH = 5;
    std::atomic<int64_t> stored{0}, duplicates{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            // Even threads use one store and odd threads the other, so each pair with equal
            // batches is split across both. Every store also gets two threads at once and must
            // bear concurrent Submit calls.
            Store& target = t % 2 ? *other : *store;
            for (int b = 0; b < BATCHES; ++b) {
                // Threads 0/1 and 2/3 send the same batches; batch b overlaps batch b-1 by one event.
                std::vector<EventRecord> events;
                for (int i = 0; i < PER_BATCH; ++i) {
                    // Batch 0 covers times 0 to 4, batch 1 covers 4 to 8, and the last one 96 to
                    // 100. The second pair starts at 100000, so the pairs never meet. The value is
                    // the time as text, so an equal time means an equal key.
                    int64_t time = (t / 2) * 100000 + b * (PER_BATCH - 1) + i;
                    events.push_back(Event("s", time, "tick", std::to_string(time)));
                }
                SubmitResult r = target.Submit(Batch(events));
                stored += r.eventsStored;
                duplicates += r.eventsDuplicate;
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Each pair has 25 * 4 + 1 = 101 different events, so 202 for both. Of the 4 * 25 * 5 = 500
    // sent, the remaining 298 must be reported as duplicates.
    const int64_t unique = 2 * (BATCHES * (PER_BATCH - 1) + 1);
    EXPECT_EQ(stored.load(), unique);
    EXPECT_EQ(stored.load() + duplicates.load(), THREADS * BATCHES * PER_BATCH);
    EXPECT_EQ(static_cast<int64_t>(store->Events().size()), unique);
    // All 100 requests are kept, even those whose events were all duplicates, and they are visible
    // through either store.
    EXPECT_EQ(other->Requests().size(), static_cast<size_t>(THREADS * BATCHES));
}

TEST_P(StoreTest, SummaryCountsAndListsTheNewestFirst) {
    // Numbers 0 to 3 are "open", 4 and 5 are "level_attempts_1"; odd numbers belong to device-b
    // and even ones to device-a, three each. Number 5 is the newest and belongs to device-b.
    for (int i = 0; i < 6; ++i)
        store->Submit(Batch({Event("s", 100 + i, i < 4 ? "open" : "level_attempts_1", std::to_string(i),
                                   i % 2 ? "device-b" : "device-a")},
                            1000 + i));
    Submission impression;
    impression.request = {0, 2000, "POST", "/tracking/impression", 200, "device-a", "127.0.0.1", "{}"};
    impression.impression = ImpressionRecord{};
    impression.impression->userId = "device-a";
    impression.impression->revenue = 0.5;
    store->Submit(impression);
    // The second impression reuses the submission with another timestamp and revenue. 0.5 and 0.25
    // are exact in binary, so their sum is exactly 0.75.
    impression.impression->timestamp = 1;
    impression.impression->revenue = 0.25;
    store->Submit(impression);

    // The limit of 3 shortens the recent lists only; the totals still cover all 6 events and 8
    // requests.
    StatusSummary s = store->Summary(3);
    EXPECT_EQ(s.requestCount, 8);
    EXPECT_EQ(s.eventCount, 6);
    EXPECT_EQ(s.impressionCount, 2);
    EXPECT_DOUBLE_EQ(s.revenue, 0.75);
    ASSERT_EQ(s.eventsByName.size(), 2u);
    // Ordered by count, 4 before 2. By name, "level_attempts_1" would come first.
    EXPECT_EQ(s.eventsByName[0].name, "open");
    EXPECT_EQ(s.eventsByName[0].count, 4);
    ASSERT_EQ(s.recentEvents.size(), 3u);
    EXPECT_EQ(s.recentEvents[0].value, "5");
    ASSERT_EQ(s.devices.size(), 2u);
    // This holds although device-a's two impressions came later, so impressions must not move a
    // device up the list.
    EXPECT_EQ(s.devices[0].device.qmUid, "device-b") << "the device seen last comes first";
    EXPECT_EQ(s.devices[0].events, 3);
    ASSERT_EQ(s.recentRequests.size(), 3u);
    EXPECT_EQ(s.recentRequests[0].path, "/tracking/impression");
}

TEST_P(StoreTest, AStoreThatCannotBeOpenedSaysWhy) {
    // SQLite creates a missing file but not a missing folder. For PostgreSQL the host is a folder
    // path, which libpq takes as the place of a Unix socket; there is none in it, so the
    // connection fails at once without any network.
    std::string bad = GetParam() == "sqlite"
                          ? "sqlite:" + (folder.Path() / "missing" / "x.sqlite").string()
                          : "postgres:host=" + folder.Path().string() + " port=1 user=nobody";
    try {
        OpenStore(bad);
        // Only a StoreError counts as the right refusal: a successful open fails here, and any
        // other exception type fails the test by escaping.
        FAIL() << "opened " << bad;
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam() == "sqlite" ? "SQLite" : "PostgreSQL"),
                  std::string::npos)
            << e.what();
    }
}

// The account database's entries: one row per write, read back at, below and above a path; children
// ordered by their score with ties by key byte by byte (whatever the database's locale), and a write never
// landing inside another entry or over the entries below it.
class DatabaseStoreTest : public StoreTest {
protected:
    // Builds the write the way the store expects it, with the path already split up. No value
    // means the entry is to be deleted. The caller reads databaseRefused, which is empty when the
    // write was accepted.
    SubmitResult Put(const std::string& path, std::optional<std::string> value) {
        Submission s;
        s.request = {0, 1000, "POST", "/db/set", 200, "", "127.0.0.1", ""};
        DatabaseWrite w;
        w.path = path;
        // "user-friends/u1/f1" splits into parent "user-friends/u1" and name "f1". The paths used
        // here all contain a slash.
        w.parent = path.substr(0, path.rfind('/'));
        w.name = path.substr(path.rfind('/') + 1);
        if (value) {
            nlohmann::json v = nlohmann::json::parse(*value);
            // Only a JSON object with a numeric "s" sets the order; other values leave it as it
            // was, which the ordering test uses for its entry "e". The text must be valid JSON, or
            // parse throws.
            if (v.is_object() && v.contains("s") && v["s"].is_number()) w.order = v["s"].get<double>();
        }
        w.value = std::move(value);
        // Collects each prefix that ends before a slash, shortest first, without the path itself:
        // "user-friends/u1/f1" gives "user-friends" and "user-friends/u1".
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            w.ancestors.push_back(path.substr(0, slash));
        s.databaseWrite = w;
        return store->Submit(s);
    }
    static std::vector<std::string> Names(const std::vector<DatabaseEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e.name);
        return names;
    }
    // Score(5) gives {"s":5,"n":"","p":"","t":1}. Tests compare this text directly with what is
    // read back, so the store must return it unchanged.
    static std::string Score(int s) { return R"({"s":)" + std::to_string(s) + R"(,"n":"","p":"","t":1})"; }
};

TEST_P(DatabaseStoreTest, EntriesReadBackAtBelowAndAboveAPath) {
    ASSERT_EQ(Put("users/u1", R"({"v":3,"name":"\u00e9 'q' \"d\""})").databaseRefused, "");
    ASSERT_EQ(Put("user-friends/u1/f1", R"({"s":4})").databaseRefused, "");
    ASSERT_EQ(Put("user-friends/u1/f2", R"({"s":1})").databaseRefused, "");
    ASSERT_EQ(Put("user-friends/u10/f3", R"({"s":4})").databaseRefused, "");

    // The second argument lists the ancestors of the path, which the caller must supply; they let
    // a read find an entry that lies above the path.
    auto own = store->DatabaseRead("users/u1", {"users"});
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(own[0].value)["name"], "\xc3\xa9 'q' \"d\"");
    // The time of an entry is the received time of the request that wrote it, 1000 in Put.
    EXPECT_EQ(own[0].updatedMs, 1000);
    // "user-friends/u10/f3" starts with the same characters as "user-friends/u1", so matching by
    // plain prefix without the slash would wrongly return f3 here.
    EXPECT_EQ(Names(store->DatabaseRead("user-friends/u1", {"user-friends"})),
              (std::vector<std::string>{"f1", "f2"}))
        << "u10's friends are not below u1";
    // Nothing is stored at "users/u1/v"; the result is the entry at "users/u1", whose value
    // contains that field.
    EXPECT_EQ(Names(store->DatabaseRead("users/u1/v", {"users", "users/u1"})),
              (std::vector<std::string>{"u1"}))
        << "the entry holding a deeper path";
    EXPECT_TRUE(store->DatabaseRead("users/u2", {"users"}).empty());
    // The empty path stands above everything and returns all four entries.
    EXPECT_EQ(store->DatabaseRead("", {}).size(), 4u);
    EXPECT_EQ(store->Summary(1).databaseEntries, 4) << "counted for the status page";

    Put("user-friends/u1/f1", std::nullopt);
    EXPECT_EQ(Names(store->DatabaseRead("user-friends/u1", {"user-friends"})),
              (std::vector<std::string>{"f2"}));
    Put("users/u1", R"({"v":4})");
    EXPECT_EQ(store->DatabaseRead("users/u1", {"users"}).at(0).value, R"({"v":4})") << "replaced";
}

TEST_P(DatabaseStoreTest, ChildrenOrderByScoreThenKeyAndKeepTheLast) {
    // "B" sorts before "a" byte by byte, after it in most locales' collations.
    const std::pair<const char*, std::string> board[] = {
        {"a", Score(10)}, {"B", Score(10)}, {"c", Score(30)}, {"d", Score(-5)}, {"e", R"({"x":1})"}};
    for (const auto& [name, value] : board)
        ASSERT_EQ(Put(std::string("user-scores/b/") + name, value).databaseRefused, "");
    // A high score under another parent: it would appear last in every list below if the parent
    // were not checked.
    Put("user-scores/other/z", Score(99));

    // Entry "e" has no score and comes first, then -5, the two tens and 30. "B" is byte 0x42 and
    // "a" is 0x61, which settles the tie.
    EXPECT_EQ(Names(store->DatabaseChildren("user-scores/b", true, -1)),
              (std::vector<std::string>{"e", "d", "B", "a", "c"}));
    // A limit keeps the end of the ordered list, so the three highest remain, still in rising
    // order. Zero means none, while -1 above means no limit.
    EXPECT_EQ(Names(store->DatabaseChildren("user-scores/b", true, 3)),
              (std::vector<std::string>{"B", "a", "c"}));
    EXPECT_EQ(Names(store->DatabaseChildren("user-scores/b", true, 0)), std::vector<std::string>{});
    // Only the number is checked, because without ordering by score the sequence is not part of
    // this test.
    EXPECT_EQ(store->DatabaseChildren("user-scores/b", false, -1).size(), 5u);
    EXPECT_TRUE(store->DatabaseChildren("user-scores/none", true, 10).empty());
}

TEST_P(DatabaseStoreTest, AWriteNeverLandsInsideAnotherEntryNorReplacesTheEntriesBelow) {
    ASSERT_EQ(Put("user-scores/victim", Score(5)).databaseRefused, "");
    // Refused because "user-scores/victim", one of the ancestors of the path, is itself an entry.
    SubmitResult inside = Put("user-scores/victim/me", Score(1));
    EXPECT_NE(inside.databaseRefused.find("inside the entry user-scores/victim"), std::string::npos)
        << inside.databaseRefused;
    ASSERT_EQ(Put("user-scores/board/someone", Score(7)).databaseRefused, "");
    // The opposite direction: the path is free, but an entry already lies below it.
    SubmitResult over = Put("user-scores/board", Score(1));
    EXPECT_NE(over.databaseRefused.find("holds other entries"), std::string::npos) << over.databaseRefused;

    EXPECT_EQ(store->DatabaseRead("user-scores/victim", {"user-scores"}).at(0).value, Score(5));
    // The single entry is "someone", found below the path; had the refused write landed, there
    // would be two.
    EXPECT_EQ(store->DatabaseRead("user-scores/board", {"user-scores"}).size(), 1u);
    auto requests = store->Requests("/db/set");
    ASSERT_EQ(requests.size(), 4u);
    // Put sends every request with status 200, so the 403 was set by the store. Writes 0 and 2
    // were accepted, 1 and 3 refused.
    EXPECT_EQ(requests[1].status, 403) << "a refused write is kept as refused";
    EXPECT_EQ(requests[3].status, 403);
}

// Two backends on one database writing an entry and an entry inside it at the same moment: exactly one of
// the two lands, whichever checks first.
TEST_P(DatabaseStoreTest, OverlappingWritesFromTwoStoresAtOnceNeverBothLand) {
    std::unique_ptr<Store> other = OpenStore(location);
    constexpr int BOARDS = 60;
    // Takes the store as an argument, unlike Put, which writes to the fixture's own store. For i =
    // 7 the outer writer sends "user-scores/b7" and the inner one "user-scores/b7/u".
    auto writer = [&](Store& target, bool inside) {
        for (int i = 0; i < BOARDS; ++i) {
            std::string path = "user-scores/b" + std::to_string(i) + (inside ? "/u" : "");
            Submission s;
            s.request = {0, 1000, "POST", "/db/set", 200, "", "127.0.0.1", ""};
            DatabaseWrite w;
            w.path = path;
            w.parent = path.substr(0, path.rfind('/'));
            w.name = path.substr(path.rfind('/') + 1);
            w.value = Score(i);
            w.order = i;
            w.ancestors = {"user-scores"};
            // The inner write names the outer path as an ancestor; that is what lets the store see
            // the conflict from below.
            if (inside) w.ancestors.push_back(w.parent);
            s.databaseWrite = w;
            // The result is ignored because either side may be the one refused, depending on
            // timing.
            target.Submit(s);
        }
    };
    std::thread outer([&] { writer(*store, false); });
    std::thread inner([&] { writer(*other, true); });
    outer.join();
    inner.join();
    // Reading the outer path returns the outer entry or the inner one below it. Two would mean
    // both landed, none that each blocked the other.
    for (int i = 0; i < BOARDS; ++i)
        EXPECT_EQ(store->DatabaseRead("user-scores/b" + std::to_string(i), {"user-scores"}).size(), 1u) << i;
}

// The derived fixture needs its own instantiation, and the tests of its base class are not
// repeated through it. The lambda ends each test name with the store kind in place of a number.
INSTANTIATE_TEST_SUITE_P(Stores, DatabaseStoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// A plain test without the fixture, so it needs no cluster. It covers an unknown kind, a known
// kind without a place, and no text at all.
TEST(StoreSpec, UnknownKindsAreRefused) {
    EXPECT_THROW(OpenStore("mysql:x"), StoreError);
    EXPECT_THROW(OpenStore("sqlite:"), StoreError);
    EXPECT_THROW(OpenStore(""), StoreError);
}
