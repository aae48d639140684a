// Whole headless game sessions on the simulated phone (--platform android --backend URL) against the
// reference backend started in this process: what the backend stored is compared with the protocol field
// by field, across a first start and a restart.
#include "support/backend/ReferenceBackend.h"

#include "engine/data/Json.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>

extern char** environ;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the game headless for a number of frames with the bot's finger; its exit status. Frames are virtual
// time while the backend answers in real time, so the runs are long enough for a busy machine.
int RunGame(const std::string& backend, const std::filesystem::path& data, int frames) {
    std::vector<std::string> words{TALL_ORDER_EXE, "--headless",  "--frames",      std::to_string(frames),
                                   "--seed",       "7",           "--bot",         "steer",
                                   "--platform",   "android",     "--backend",     backend,
                                   "--data-dir",   data.string(), "--content-dir", TALL_TEST_CONTENT_DIR};
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string logFile = (data.parent_path() / "game.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int spawned = posix_spawn(&child, TALL_ORDER_EXE, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TokenOfTheGame() {
    Engine::Result<Engine::Json> keys =
        Engine::ParseJson(ReadText(std::filesystem::path(TALL_TEST_CONTENT_DIR) / "quenmar-keys.json"));
    return keys ? Engine::JsonValueOr<std::string>(keys.Value(), "quenmar_token", "") : "";
}

} // namespace

TEST(BackendSession, TwoStartsOnTheSimulatedPhoneSpeakTheProtocolFieldByField) {
    TestBackend::ReferenceBackendOptions options;
    options.token = TokenOfTheGame();
    ASSERT_FALSE(options.token.empty());
    TestBackend::ReferenceBackend backend(options);
    TestBackend::TempFolder work;
    std::filesystem::path data = work.Path() / "data";
    std::filesystem::create_directories(data);

    ASSERT_EQ(RunGame(backend.BaseUrl(), data, 7200), 0) << ReadText(work.Path() / "game.log");
    ASSERT_EQ(RunGame(backend.BaseUrl(), data, 900), 0) << ReadText(work.Path() / "game.log");
    BackendServer::Store& stored = backend.Stored();

    // Registration: once, with the simulated phone's identity.
    std::vector<BackendServer::DeviceRecord> devices = stored.Devices();
    ASSERT_EQ(devices.size(), 1u);
    const BackendServer::DeviceRecord& device = devices[0];
    EXPECT_EQ(device.qmUid.size(), 36u);
    EXPECT_EQ(device.registrations, 1);
    EXPECT_EQ(device.advertisingId, "");
    EXPECT_EQ(device.developerDeviceId.size(), 16u);
    EXPECT_EQ(device.bundleId, "com.quenmar.tallorder");
    EXPECT_EQ(device.platform, "Android");
    EXPECT_EQ(device.country, "US");
    EXPECT_EQ(device.device, "Simulated Android Phone");
    EXPECT_EQ(device.osVersion, "Android OS 13 / API-33");
    EXPECT_EQ(device.facebookId, "");
    EXPECT_EQ(stored.Requests("/player/auth").size(), 1u);

    // Configuration: asked at each start, the file downloaded once (the second start has it cached).
    std::vector<BackendServer::RequestRecord> fetches = stored.Requests("/rc/fetch");
    ASSERT_EQ(fetches.size(), 2u);
    for (const auto& fetch : fetches) {
        EXPECT_EQ(fetch.status, 200);
        EXPECT_EQ(fetch.body, R"({"bundleId":"com.quenmar.tallorder","qmUid":")" + device.qmUid +
                                  R"(","platform":"Android","buildNumber":3})");
    }
    EXPECT_EQ(stored.Requests("/files/tall-order-2.json").size(), 1u);
    std::vector<BackendServer::RequestRecord> promos = stored.Requests("/player/promo/fetch/v2");
    ASSERT_EQ(promos.size(), 2u);
    EXPECT_EQ(promos[0].body, R"({"qmUid":")" + device.qmUid +
                                  R"(","platform":"Android","bundleId":"com.quenmar.tallorder"})");

    // Events: every one with the device's header, stamped with its session, each exactly once.
    std::vector<BackendServer::EventRecord> events = stored.Events(BackendServer::QUEUE_EVENT);
    ASSERT_FALSE(events.empty());
    std::map<std::string, std::vector<std::string>> namesBySession;
    std::vector<std::string> sessions;
    for (const auto& event : events) {
        SCOPED_TRACE(event.eventName);
        EXPECT_EQ(event.qmUid, device.qmUid);
        EXPECT_EQ(event.bundleId, "com.quenmar.tallorder");
        EXPECT_EQ(event.country, "US");
        EXPECT_EQ(event.device, "Simulated Android Phone");
        EXPECT_EQ(event.platform, "Android");
        EXPECT_EQ(event.osVersion, "Android OS 13 / API-33");
        EXPECT_EQ(event.sdkVersion, "0.6.0");
        EXPECT_EQ(event.appVersion, "0.1.0-3");
        EXPECT_EQ(event.sessionId.size(), 36u);
        EXPECT_GT(event.timeInMs, 1'600'000'000'000);
        if (namesBySession.find(event.sessionId) == namesBySession.end()) sessions.push_back(event.sessionId);
        namesBySession[event.sessionId].push_back(event.eventName + "=" + event.value);
    }
    ASSERT_EQ(sessions.size(), 2u) << "one session per start";
    auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const auto& first = namesBySession[sessions[0]];
    const auto& second = namesBySession[sessions[1]];
    EXPECT_EQ(first[0], "open=");
    EXPECT_EQ(first[1], "loading_start=");
    EXPECT_TRUE(has(first, "level_attempts_1=Heel01"));
    EXPECT_TRUE(has(first, "completed_level_1=Heel01"));
    EXPECT_TRUE(has(first, "level_attempts_2=Heel02"));
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const std::string& n) { return n.rfind("first_open=", 0) == 0; }),
              1);
    EXPECT_FALSE(std::any_of(second.begin(), second.end(),
                             [](const std::string& n) { return n.rfind("first_open=", 0) == 0; }));
    EXPECT_TRUE(has(second, "open="));
    // The configuration the backend handed out is named in the events after it arrived.
    EXPECT_EQ(events.back().cfgId,
              Engine::JsonValueOr<std::string>(
                  Engine::ParseJson(
                      ReadText(std::filesystem::path(TALL_TEST_BACKEND_CONFIG_DIR) / "tall-order-2.json"))
                      .Value(),
                  "cfgId", ""));

    // Nothing was posted twice: the events in the request bodies are exactly the stored ones.
    size_t posted = 0;
    for (const auto& request : stored.Requests("/tracking/event/v2")) {
        EXPECT_EQ(request.status, 200);
        Engine::Result<Engine::Json> body = Engine::ParseJson(request.body);
        ASSERT_TRUE(body);
        EXPECT_EQ(body.Value().begin().key(), "bundleId");
        posted += body.Value().at("subMessages").size();
    }
    EXPECT_EQ(posted, events.size());
}

// The boot scene brings up the account and push services with the rest of the framework: once the
// player has moved past the configuration's push level, the installation's push token reaches the
// backend with the device's QMUID, and the account manager has made the player's local progress record.
TEST(BackendSession, TheBootSceneStartsTheAccountAndPushServices) {
    TestBackend::TempFolder work;
    std::filesystem::path config = work.Path() / "config";
    std::filesystem::copy(TALL_TEST_BACKEND_CONFIG_DIR, config);
    Engine::Json served = Engine::ParseJson(ReadText(config / "tall-order-2.json")).Value();
    served["pushNotificationMinLevel"] = 1;
    std::ofstream(config / "tall-order-2.json") << Engine::DumpJson(served);

    TestBackend::ReferenceBackendOptions options;
    options.token = TokenOfTheGame();
    options.configDir = config;
    TestBackend::ReferenceBackend backend(options);
    std::filesystem::path data = work.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_EQ(RunGame(backend.BaseUrl(), data, 7200), 0) << ReadText(work.Path() / "game.log");

    std::vector<BackendServer::DeviceRecord> devices = backend.Stored().Devices();
    ASSERT_EQ(devices.size(), 1u);
    std::vector<BackendServer::PushRecord> pushes = backend.Stored().PushRegistrations();
    ASSERT_EQ(pushes.size(), 1u) << ReadText(work.Path() / "game.log");
    EXPECT_EQ(pushes[0].qmUid, devices[0].qmUid);
    EXPECT_EQ(pushes[0].platform, "FCM");
    EXPECT_EQ(pushes[0].bundleId, "com.quenmar.tallorder");
    EXPECT_EQ(pushes[0].country, "US");
    EXPECT_EQ(backend.Stored().Requests("/player/push/registration").size(), 1u);

    Engine::Json settings = Engine::ParseJson(ReadText(data / "settings.json")).Value();
    ASSERT_TRUE(settings.contains("messaging_token"));
    EXPECT_EQ(settings["messaging_token"]["v"], pushes[0].token) << "the installation's token was sent";
    ASSERT_TRUE(settings.contains("user_data"));
    EXPECT_EQ(settings["user_data"]["v"], R"({"v":0})") << "an anonymous progress record, not yet changed";
    EXPECT_EQ(settings["user_data_id"]["v"], "");
    std::string log = ReadText(data / "tall-order.log");
    EXPECT_NE(log.find("Firebase is ready to use by your app"), std::string::npos);
    EXPECT_NE(log.find("Register Successful"), std::string::npos);
    EXPECT_EQ(log.find(pushes[0].token), std::string::npos) << "the token is never logged";
}
