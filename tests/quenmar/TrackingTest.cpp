// Event tracking against a scripted backend on loopback: batching and the countdown, the wire format,
// failed posts put back with a growing pause, refused and odd answers dropped, the journal that keeps
// every queued event across a kill, session ids and impression retries. Time is the runtime's virtual
// clock; the wall clock of the events is a fake one.
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"

#include <fstream>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn() so that the child
// process inherits the test's environment.
extern char** environ;

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::LogCapture;
using TestSupport::Reply;

namespace {

constexpr const char* EVENTS = "tracking/event/v2";
// Start of the fake wall clock in milliseconds. The expected body in the envelope test spells this
// number out, so the two must change together.
constexpr int64_t T0 = 1'700'000'000'000;

// The names of the events of one posted batch.
std::vector<std::string> BatchNames(const TestSupport::RecordedRequest& request) {
    std::vector<std::string> names;
    Engine::Result<Engine::Json> body = Engine::ParseJson(request.body);
    // An unreadable body becomes a single odd name, so the comparison in the test fails and prints
    // the body instead of stopping on an exception.
    if (!body) return {"<unreadable: " + request.body + ">"};
    for (const Engine::Json& event : body.Value().at("subMessages"))
        names.push_back(event.at("eventName").get<std::string>());
    return names;
}

class Tracking : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // These are the answers once a test's Script() list is used up, so a test scripts only the
        // failures it wants and later posts succeed.
        backend.Default(EVENTS, Reply::Ok(R"({"message":"ok"})"));
        backend.Default("tracking/xpromo", Reply::Ok(R"({"message":"ok"})"));
        backend.Default("tracking/impression", Reply::Ok(R"({"message":"ok"})"));
        info = std::make_shared<GameInfo>();
        info->buildVersion = "0.1.0";
        info->buildNumber = "2";
        DeviceInfo::Instance().Init();
        tracking = MakeTracking();
    }
    // Also used by the restart tests to put a second manager on a new runtime. The clock reads
    // wallMs at each call, so a test moves the events' time by changing that member.
    TrackingManager* MakeTracking() {
        TrackingManager* made = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
        made->SetGameInfo(info);
        made->SetWallClock([this] { return wallMs; });
        return made;
    }
    // Gives the manager the QMUID. Until then events are queued but not posted, which lets a test
    // fill the queue without traffic.
    void Announce() { tracking->SetQMUID(DeviceInfo::Instance().QMUID()); }
    // Names are the prefix plus a running number and the value is that number. The wall clock
    // moves 7 ms after each event, so event i of a first call is stamped T0 + 7 * i; the restart
    // test relies on this.
    void Send(int count, const std::string& prefix = "e") {
        for (int i = 0; i < count; ++i) {
            TrackingManager::SendEvent(prefix + std::to_string(i), std::to_string(i));
            wallMs += 7;
        }
    }
    // One list of names for each post in order of arrival, including posts that were answered with
    // an error.
    std::vector<std::vector<std::string>> Batches() {
        std::vector<std::vector<std::string>> out;
        for (const auto& request : backend.Requests(EVENTS))
            out.push_back(BatchNames(request));
        return out;
    }
    std::shared_ptr<GameInfo> info;
    TrackingManager* tracking = nullptr;
    int64_t wallMs = T0;
};

using Names = std::vector<std::string>;

} // namespace

// A batch goes out when five events are waiting or when the ten-second countdown ends. Stopping at
// 9.8 s shows that four events alone do not trigger it early.
TEST_F(Tracking, FourEventsWaitTenSecondsAndAFifthSendsAllFiveAtOnce) {
    Announce();
    Send(4);
    FramesFor(9.8f);
    EXPECT_EQ(backend.Count(EVENTS), 0u);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 1; }, 60));
    EXPECT_EQ(Batches()[0], (Names{"e0", "e1", "e2", "e3"}));
    // The first batch must be acknowledged before the second half starts, or its events would
    // still count towards the next five.
    ASSERT_TRUE(FramesUntil([&] { return tracking->GetQueue().empty() && !tracking->IsSendingEvent(); }));

    Send(4, "f");
    FramesFor(2);
    EXPECT_EQ(backend.Count(EVENTS), 1u);
    Send(1, "g");
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 2; }, 120));
    EXPECT_EQ(Batches()[1], (Names{"f0", "f1", "f2", "f3", "g0"}));
    // The fifth event sent the batch, so the countdown begun for the first four must not go on
    // running.
    EXPECT_FALSE(tracking->IsCountingDown());
}

// 12 events split into 5, 5 and 2. The last two also follow after about a second: a remainder does
// not wait for a fifth event or a fresh ten-second countdown.
TEST_F(Tracking, TwelveEventsGoAsFiveFiveAndTwoASecondApart) {
    Announce();
    Send(12);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 1; }, 120));
    FramesFor(0.8f);
    EXPECT_EQ(backend.Count(EVENTS), 1u);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 2; }, 120));
    FramesFor(0.8f);
    EXPECT_EQ(backend.Count(EVENTS), 2u);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 3; }, 120));
    auto batches = Batches();
    EXPECT_EQ(batches[0], (Names{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(batches[1], (Names{"e5", "e6", "e7", "e8", "e9"}));
    EXPECT_EQ(batches[2], (Names{"e10", "e11"}));
}

TEST_F(Tracking, ABatchCarriesTheEnvelopeAndTheEventsFieldByField) {
    // Stored in lower case and expected as "DE" in the body. DeviceInfo was already initialised in
    // SetUp(), so it is reset and initialised again to pick the setting up.
    OfflineData::SetString(GameApplicationAndroid::COUNTRY_SETTING, "de");
    DeviceInfo::ResetInstance();
    DeviceInfo::Instance().Init();
    tracking->SetCFGID("cfg-7");
    Announce();
    TrackingManager::SendEvent("level_attempts_3", "Heel03", "3");
    TrackingManager::TrackLevelStart(12, "Heel12");
    // Sends at once, although only two events are queued and no countdown has run out.
    tracking->StartCheckSendEvents(true);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 1; }, 120));
    TestSupport::RecordedRequest request = backend.Requests(EVENTS)[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.contentType, "application/json");

    DeviceInfo& device = DeviceInfo::Instance();
    std::string session = tracking->GetSessionId();
    // 36 characters is the length of a UUID written with its hyphens.
    ASSERT_EQ(session.size(), 36u);
    // Compared as one string, so the order of the fields and the lack of spaces are fixed too.
    // Both events carry T0 because they are sent directly and not through Send(), which would move
    // the clock. The appVersion joins buildVersion "0.1.0" and buildNumber "2", and
    // TrackLevelStart(12, "Heel12") becomes "level_attempts_12" with an empty level.
    std::string expected =
        R"({"bundleId":"com.quenmar.tallorder","country":"DE","device":")" + device.DeviceModel() +
        R"(","platform":"Android","qmUid":")" + device.QMUID() + R"(","osVersion":")" + device.OsVersion() +
        R"(","qmSdkVersion":"0.6.0","subMessages":[)" +
        R"({"eventName":"level_attempts_3","value":"Heel03","timeInMs":1700000000000,"id":")" + session +
        R"(","cfgId":"cfg-7","appVersion":"0.1.0-2","level":"3"},)" +
        R"({"eventName":"level_attempts_12","value":"Heel12","timeInMs":1700000000000,"id":")" + session +
        R"(","cfgId":"cfg-7","appVersion":"0.1.0-2","level":""}]})";
    EXPECT_EQ(request.body, expected);
}

TEST_F(Tracking, AFailedPostGoesBehindNewerEventsAndFailuresBackOff) {
    // Three failures, then the default answer of 200 for the fourth post and those after it.
    backend.Script(EVENTS, {Reply::Status(503), Reply::Status(503), Reply::Status(503)});
    Announce();
    Send(5, "a");
    Send(2, "b"); // queued while the first post is in flight
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 1; }, 120));
    // 1 s after the first failure, 2 s after the second, 4 s after the third.
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 2; }, 75));
    // Stops just short of the two-second pause, so a pause that did not grow would already show as
    // a third post.
    FramesFor(1.8f);
    EXPECT_EQ(backend.Count(EVENTS), 2u);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 3; }, 120));
    FramesFor(3.8f);
    EXPECT_EQ(backend.Count(EVENTS), 3u);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 4; }, 120));
    ASSERT_TRUE(
        FramesUntil([&] { return tracking->GetQueue().empty() && !tracking->IsSendingEvent(); }, 200));
    auto batches = Batches();
    EXPECT_EQ(batches[0], (Names{"a0", "a1", "a2", "a3", "a4"}));
    // After the first failure the queue is b0 b1 a0 a1 a2 a3 a4, since the failed five go to the
    // back in their old order. The next batch takes the first five of that, so a3 and a4 are left
    // for later.
    EXPECT_EQ(batches[1], (Names{"b0", "b1", "a0", "a1", "a2"}));
    // Everything arrives once the backend is back, each event exactly once.
    std::multiset<std::string> delivered;
    // Posts 0 to 2 were answered with 503, so only those from index 3 on count as delivered.
    for (size_t i = 3; i < batches.size(); ++i)
        delivered.insert(batches[i].begin(), batches[i].end());
    EXPECT_EQ(delivered, (std::multiset<std::string>{"a0", "a1", "a2", "a3", "a4", "b0", "b1"}));
}

// A 200 ends the batch, and so do 204, 400 and 403, which would not improve by asking again. 408,
// 429 and 500 may pass, so their events return to the queue.
TEST_F(Tracking, AnswersDecideWhetherABatchIsKeptOrDropped) {
    struct Case {
        int status;
        bool keptForRetry;
        const char* logLine;
    };
    const Case cases[] = {
        {200, false, "Send Event successful"},  {204, false, "Server response with code : 204"},
        {400, false, "400 - Send event Error"}, {403, false, "refused and dropped"},
        {408, true, "408 - Send event Error"},  {429, true, "429 - Send event Error"},
        {500, true, "500 - Send event Error"},
    };
    Announce();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new capture for each case, so a line logged for an earlier status cannot satisfy the
        // wait below.
        LogCapture logs;
        // The backend keeps the requests of all cases. This case's first post is therefore at
        // index before, and its retry at before + 1.
        size_t before = backend.Count(EVENTS);
        backend.Script(EVENTS, {Reply::Status(c.status)});
        Send(5, "s" + std::to_string(c.status) + "-");
        ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == before + 1; }, 120));
        // The request is counted when it reaches the backend, which is before the manager has
        // dealt with the answer. The log line shows that it has, so the queue can be checked.
        ASSERT_TRUE(FramesUntil([&] { return logs.Contains(c.logLine); }, 120));
        if (c.keptForRetry) {
            EXPECT_EQ(tracking->GetQueue().size(), 5u);
            // The retry goes through (the default answer is 200).
            ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == before + 2; }, 200));
            EXPECT_EQ(BatchNames(backend.Requests(EVENTS)[before]),
                      BatchNames(backend.Requests(EVENTS)[before + 1]));
        }
        // Waits until the manager is idle, so that nothing from this case ends up in the next
        // case's batch.
        ASSERT_TRUE(
            FramesUntil([&] { return tracking->GetQueue().empty() && !tracking->IsSendingEvent(); }, 200));
    }
}

TEST_F(Tracking, EventsWaitForTheQMUIDAndNothingIsTrackedOnTheDesktop) {
    Send(6);
    // Longer than the ten-second countdown, so it is the missing QMUID that holds the events back.
    FramesFor(11);
    EXPECT_EQ(backend.Count(EVENTS), 0u);
    EXPECT_EQ(tracking->GetQueue().size(), 6u);
    Announce();
    // Six waiting events make two posts, five and then one.
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 2; }, 200));

    // With the editor implementation in place an event neither reaches the OnSendEvent listeners
    // nor is posted, even after a full countdown.
    GameApplication::SetImpl(std::make_unique<GameApplicationEditor>());
    int mirrored = 0;
    tracking->OnSendEvent.Add([&](const std::string&, const std::string&) { ++mirrored; });
    Send(5, "desk");
    EXPECT_EQ(mirrored, 0);
    FramesFor(11);
    EXPECT_EQ(backend.Count(EVENTS), 2u);
}

// The time away is measured on the wall clock: only wallMs moves and no frame runs between pause
// and return. 59 s keeps the id and 61 s replaces it.
TEST_F(Tracking, TheSessionIdChangesOnlyAfterMoreThanAMinuteInTheBackground) {
    struct Case {
        int64_t awayMs;
        bool newSession;
    };
    for (Case c : {Case{59'000, false}, Case{61'000, true}}) {
        SCOPED_TRACE(c.awayMs);
        std::string before = tracking->GetSessionId();
        tracking->OnApplicationPause(true);
        wallMs += c.awayMs;
        tracking->OnApplicationPause(false);
        EXPECT_EQ(tracking->GetSessionId() != before, c.newSession);
    }
}

TEST_F(Tracking, QueuedEventsSurviveAKillAndAreSentOnceAfterTheRestart) {
    // Seven events queued, one batch of five in flight when the process dies.
    backend.Script(EVENTS, {Reply::Hold()});
    Announce();
    Send(7);
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 1; }, 120));
    std::string session = tracking->GetSessionId();
    std::vector<int64_t> times;
    for (int i = 0; i < 7; ++i)
        times.push_back(T0 + 7 * i);
    // A kill: no pause, no save, no destructor of the manager's journal flushing anything.
    ASSERT_TRUE(std::filesystem::exists(DataFile("tracking.bin")));
    // Copied while the manager is still alive and written back below, so the restart sees the file
    // as it was at the kill, whatever the orderly shutdown of the runtime does to it.
    std::string journal = ReadData("tracking.bin");
    runtime.reset();
    backend.Release();

    runtime = std::make_unique<Engine::Runtime>(
        Engine::RuntimeConfig{(root / "content").string(), (root / "data").string(), true});
    Quenmar::RegisterTypes(rt().GetRegistry());
    WriteData("tracking.bin", journal);
    Quenmar::WebService::Get()->SetClock([] { return double(Engine::Time::RealtimeSinceStartup()); });
    // The restart happens an hour later. Restored events must keep their own times, T0 + 42 ms for
    // the seventh, and their old session id, while the new manager starts a session of its own.
    wallMs = T0 + 3'600'000;
    tracking = MakeTracking();
    ASSERT_EQ(tracking->GetQueue().size(), 7u);
    EXPECT_EQ(tracking->GetQueue()[6].event.timeInMs, times[6]);
    EXPECT_EQ(tracking->GetQueue()[0].event.id, session);
    EXPECT_NE(tracking->GetSessionId(), session);
    Announce();
    // The held post plus two after the restart. The first five are sent again because their answer
    // never came, then the remaining two.
    ASSERT_TRUE(FramesUntil([&] { return backend.Count(EVENTS) == 3; }, 200));
    ASSERT_TRUE(FramesUntil([&] { return !tracking->IsSendingEvent(); }, 200));
    auto batches = Batches();
    EXPECT_EQ(batches[1], (Names{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(batches[2], (Names{"e5", "e6"}));
    // Everything acknowledged: the journal is gone, and a third start sends nothing.
    EXPECT_FALSE(std::filesystem::exists(DataFile("tracking.bin")));
}

TEST_F(Tracking, ATornOrDamagedJournalKeepsEveryWholeRecord) {
    TrackingEvent event{"kept", "1", T0, "s", "c", "v", ""};
    std::string good = "+1 " + EventJson(event) + "\n";
    event.eventName = "moved";
    std::string second = "+2 " + EventJson(event) + "\n";
    event.eventName = "gone";
    std::string third = "+3 " + EventJson(event) + "\n";
    // "+n" adds record n, "-n" removes it and "~n" moves it to the back. Here kept, moved, gone
    // becomes kept, moved after "-3", and moved, kept after "~1". "not a record" is the one
    // damaged line that is counted; the last line, cut off without a line break, is dropped
    // without being counted.
    WriteData("tracking.bin", good + second + third + "-3\n~1\nnot a record\n+4 {\"eventName\":\"torn");
    LogCapture logs;
    // The manager has existed since SetUp(), yet it picks up a file written after that: the
    // journal is read on first use, not on creation.
    const auto& queue = tracking->GetQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].event.eventName, "moved");
    EXPECT_EQ(queue[1].event.eventName, "kept");
    EXPECT_TRUE(logs.Contains("1 damaged lines in tracking.bin were skipped"));
    // The file as found is set aside under this name before the clean one takes its place.
    EXPECT_TRUE(std::filesystem::exists(DataFile("tracking.bin.damaged")));
    // The journal was rewritten from what was read, so the next start reads it cleanly.
    EXPECT_EQ(ReadData("tracking.bin"), second + good);
}

// The values run from 0 to MAX_QUEUE + 1, two more than fit, so 0 and 1 are lost and 2 is the
// oldest left. No QMUID is announced, so nothing leaves the queue by being posted.
TEST_F(Tracking, AFullQueueDropsItsOldestEventInMemoryAndOnDisk) {
    for (size_t i = 0; i < TrackingManager::MAX_QUEUE + 2; ++i)
        TrackingManager::SendEvent("n", std::to_string(i));
    ASSERT_EQ(tracking->GetQueue().size(), TrackingManager::MAX_QUEUE);
    EXPECT_EQ(tracking->GetQueue().front().event.value, "2");
    // A second journal object on the same file shows what a restart would load, apart from the
    // manager's own memory.
    TrackingJournal reread(DataFile("tracking.bin"));
    TrackingJournal::Loaded loaded = reread.Load();
    ASSERT_EQ(loaded.queue.size(), TrackingManager::MAX_QUEUE);
    EXPECT_EQ(loaded.queue.front().event.value, "2");
    EXPECT_EQ(loaded.queue.back().event.value, std::to_string(TrackingManager::MAX_QUEUE + 1));
}

TEST_F(Tracking, AnImpressionRecordIsTriedThreeTimesThenDropped) {
    struct Case {
        std::vector<Reply> script;
        size_t attempts;
    };
    std::vector<Case> cases;
    // A 204 counts as a failed attempt here, while a batch of events is dropped on it. The third
    // failure uses up the record.
    cases.push_back({{Reply::Status(500), Reply::Status(204), Reply::Status(500)}, 3});
    cases.push_back({{Reply::Status(500), Reply::Ok("{}")}, 2});
    // Nothing scripted: the default 200 accepts the record at the first attempt.
    cases.push_back({{}, 1});
    // Requests seen in earlier cases. The backend's list only grows, so the difference is the
    // number of attempts in this case.
    size_t seen = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        backend.Script("tracking/impression", c.script);
        TrackingImpressionEvent record;
        record.adUnitId = "unit";
        record.revenue = 0.25;
        // No Announce() comes before this: impression records are posted without waiting for the
        // QMUID.
        TrackingManager::SendImpressionData(record);
        ASSERT_TRUE(FramesUntil([&] { return tracking->PendingImpressions() == 0; }, 200));
        auto requests = backend.Requests("tracking/impression");
        EXPECT_EQ(requests.size() - seen, c.attempts);
        EXPECT_NE(requests.back().body.find(R"("adUnitId":"unit","adUnitName":"","adUnit":"","currency":"",)"
                                            R"("revenue":0.25,)"),
                  std::string::npos)
            << requests.back().body;
        seen = requests.size();
    }
}

TEST_F(Tracking, CrossPromotionEventsHaveTheirOwnQueueAndPath) {
    Announce();
    TrackingManager::SendCrossPromoEvent(EventsDef::IMPRESSION_CROSS_PROMO, "42");
    EXPECT_EQ(tracking->GetXPromoQueue().size(), 1u);
    EXPECT_TRUE(tracking->GetQueue().empty());
    // A single event has to wait out the countdown, hence the large number of frames.
    ASSERT_TRUE(FramesUntil([&] { return backend.Count("tracking/xpromo") == 1; }, 700));
    EXPECT_EQ(BatchNames(backend.Requests("tracking/xpromo")[0]), (Names{"impression_cross_promo"}));
    // The journal covers the main queue only; cross promotion events leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(DataFile("tracking.bin")));
}

// Whole processes: a tracker killed with SIGKILL at random moments while it queues and posts, then a
// restart. After the backend's de-duplication by (QMUID, session, time, name, value) every event the
// tracker queued has arrived exactly once.
TEST_F(Tracking, EveryEventArrivesExactlyOnceThroughKillsAtRandomMoments) {
    std::set<long> queued; // values the child reported as queued
    // Each round's values start at round x 1,000,000; the child may have queued a few more than the
    // parent read before the kill.
    constexpr long ROUND = 1'000'000;
    // The fixed seed repeats the same kill counts in every run. What the child is doing at that
    // instant still varies.
    std::mt19937 random(12345);
    long next = 0;
    // The children share this test's data folder (stored settings with the QMUID, "tracking.bin").
    runtime.reset();
    for (int round = 0; round < 5; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The argument list below points into these strings, so they must live until posix_spawn()
        // has returned.
        std::string first = std::to_string(next);
        std::string content = (root / "content").string(), data = (root / "data").string();
        // The children post to the backend in this process, so its record spans all the kills and
        // the restart.
        std::string base = backend.Base();
        std::vector<char*> args{const_cast<char*>(TRACKING_KILL_CHILD),
                                content.data(),
                                data.data(),
                                base.data(),
                                first.data(),
                                const_cast<char*>("100000"),
                                nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, through which it reports each
        // value it has queued.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, TRACKING_KILL_CHILD, &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        // Kill after a random number of events, read from the child's own report (no sleeping).
        long killAfter = std::uniform_int_distribution<long>(3, 120)(random);
        std::string pending;
        // One below the round's first value, so the count last - next + 1 starts at 0. With next
        // at 1000000 and last at 1000002 it is 3.
        long last = next - 1;
        char chunk[256];
        while (last - next + 1 < killAfter) {
            ssize_t got = ::read(pipeEnds[0], chunk, sizeof(chunk));
            // The parent has closed its copy of the write end, so a read of 0 means the child has
            // ended.
            if (got <= 0) break;
            pending.append(chunk, size_t(got));
            // One read can hold several lines or end inside one. Whole lines are taken off the
            // front and the rest waits in pending for the next chunk.
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                last = std::stol(pending.substr(0, end));
                queued.insert(last);
            }
        }
        ::kill(child, SIGKILL);
        // Waiting for the child also keeps the next one from starting on the shared data folder
        // while this one still exists. A child that was not ended by a signal would make the round
        // prove nothing.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
        next = (round + 1) * ROUND;
    }
    // Five rounds with at least 3 reported events each.
    ASSERT_GE(queued.size(), 15u);

    // The restart: the queue left in "tracking.bin" goes out.
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(
        Engine::RuntimeConfig{(root / "content").string(), (root / "data").string(), true});
    Quenmar::RegisterTypes(rt().GetRegistry());
    Quenmar::WebService::Get()->SetClock([] { return double(Engine::Time::RealtimeSinceStartup()); });
    // Drops the values this process holds, so that DeviceInfo reads the stored QMUID again. It is
    // part of the key that recognises a repeated event.
    DeviceInfo::ResetInstance();
    DeviceInfo::Instance().Init();
    tracking = MakeTracking();
    Announce();
    // Many events may be left, and they go out five at a time with a pause between posts, hence
    // the high limit.
    ASSERT_TRUE(
        FramesUntil([&] { return tracking->GetQueue().empty() && !tracking->IsSendingEvent(); }, 8000));

    std::set<std::tuple<std::string, std::string, int64_t, std::string, std::string>> unique;
    std::multiset<long> arrived;
    size_t raw = 0;
    for (const auto& request : backend.Requests(EVENTS)) {
        Engine::Json body = Engine::ParseJson(request.body).Value();
        for (const Engine::Json& event : body.at("subMessages")) {
            ++raw;
            auto key =
                std::make_tuple(body.at("qmUid").get<std::string>(), event.at("id").get<std::string>(),
                                event.at("timeInMs").get<int64_t>(), event.at("eventName").get<std::string>(),
                                event.at("value").get<std::string>());
            // Only the first copy of a key is passed on, so raw minus the number of keys is the
            // count of repeats. A value that arrived under two keys, such as with a changed
            // session or time, would be in arrived twice.
            if (unique.insert(key).second) {
                arrived.insert(std::stol(event.at("value").get<std::string>()));
            }
        }
    }
    for (long value : queued)
        EXPECT_EQ(arrived.count(value), 1u) << "event " << value;
    // Also covers events that the child queued but the parent had not yet read at the kill: they
    // need not arrive, but must not arrive twice.
    for (long value : arrived)
        EXPECT_EQ(arrived.count(value), 1u) << "event " << value;
    // Resent only what was in flight at a kill: at most one batch per kill.
    EXPECT_LE(raw - unique.size(), 5u * 5u);
}
