// The configuration chain against a scripted loopback backend, as one table: what the backend, the
// configuration file and the proxy do, what was cached before, and which configuration the game gets,
// what is cached after and which address is remembered. The game's own configuration handler decides
// what is usable (a level list it can play).
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/RemoteConfig.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <optional>

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::LogCapture;
using TestSupport::Reply;

namespace {

// The cfgId tells which source a delivered configuration came from. All level names used in these
// four are known to the catalogue set up below, so each of them is playable.
const std::string PACKAGED = R"({"cfgId": "packaged", "levelsData": ["A", "B"]})";
const std::string CACHED = R"({"cfgId": "cached", "levelsData": ["B", "C"]})";
const std::string WEB = R"({"cfgId": "web", "levelsData": ["C", "A"]})";
const std::string PROXIED = R"({"cfgId": "proxied", "levelsData": ["A"]})";

// Addresses the backend may name; "{base}" becomes the fake backend's base address.
constexpr const char* CURRENT_URL = "{base}files/current.json";
// The query and the fragment are there for the proxy: an unencoded "&" or "#" would end the link
// parameter early.
constexpr const char* NEW_URL = "{base}files/new.json?v=2&x=#frag";

// One row of the table. The defaults describe a device on the same build with a usable cache and a
// remembered address, so a case names only what differs from that and what it expects.
struct Chain {
    const char* name = "";
    std::string storedBuild = "7"; // the running build is 7
    std::optional<std::string> cache = CACHED;
    std::string storedUrl = CURRENT_URL;
    bool backendDown = false;
    std::vector<Reply> fetch = {}; // answers of rc/fetch
    std::vector<Reply> file = {};  // answers of the configuration file's address
    std::vector<Reply> proxy = {}; // answers of the proxy
    std::string delivered = {};    // cfgId the game ends up with
    // When this is left unset, the cached file is not compared.
    std::optional<std::string> cacheAfter = {};
    // Empty means that no address is remembered after the load.
    std::string urlAfter = {};
    // This is about the backend's answer, not the source of the configuration: it is also true for
    // "garbage answer", where the packaged configuration is delivered.
    bool onlineLoaded = false;
    size_t fileRequests = 0;
    size_t proxyRequests = 0;
};

// The address is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string Message(const std::string& url) {
    return R"({"message":")" + url + R"("})";
}

// Provides a game on build 7 with a packaged configuration and a catalogue of the levels A, B and
// C. The real GameApplication judges each configuration, so usable means what the game itself
// accepts.
class RemoteConfigChain : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        WriteContent("config.bin", PACKAGED);
        info.buildNumber = "7";
        app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
        app->SetLevelCatalogue(
            {[](const std::string& name) { return name == "A" || name == "B" || name == "C"; },
             [] {
                 return std::vector<std::string>{"A", "B", "C"};
             }});
        // The fetch request carries the device's QMUID, so the identity must exist before the
        // first load.
        DeviceInfo::Instance().Init();
    }
    std::string Expand(std::string text) const {
        // Replaces placeholders until none is left; text without one, including the empty string,
        // comes back unchanged.
        for (size_t at; (at = text.find("{base}")) != std::string::npos;)
            text.replace(at, 6, backend.Base());
        return text;
    }
    // Runs one full load; returns the cfgIds the game accepted, in order.
    std::vector<std::string> Load() {
        std::vector<std::string> accepted;
        // A new instance stands for a new start of the game: only the stored settings and the
        // cached file carry over from the load before.
        RemoteConfig::ResetInstance();
        // The returned value steers the chain: on false the loader falls back to the next source,
        // and the refused text leaves no entry in the list.
        RemoteConfig::Callback callback = [&](const std::string& text) {
            bool ok = app->OnGameConfigResponse(text);
            if (ok) accepted.push_back(app->GetConfigId());
            return ok;
        };
        // The callback refers to local variables, so the load has to finish before this function
        // returns. The limit of 1200 frames, 20 s at 60 per second, leaves ample room for the 5 s
        // request time-out.
        EXPECT_TRUE(RunToEnd(RemoteConfig::Instance().StartLoadingConfig(&info, callback), 1200));
        return accepted;
    }
    GameInfo info;
    GameApplication* app = nullptr;
};

} // namespace

// The rows follow the chain downwards: the file the backend names, the same file through the
// proxy, the cached configuration and finally the packaged one. Each row expects a single accepted
// configuration and checks what is stored for the next start.
TEST_F(RemoteConfigChain, EachFailureFallsBackOneLevel) {
    std::vector<Chain> cases;
    auto add = [&](Chain c) { cases.push_back(std::move(c)); };
    add({.name = "backend down",
         .backendDown = true,
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    // The reply is held back, so the load goes on only after the request times out; the elapsed
    // time is checked after the load.
    add({.name = "slow past the time-out",
         .fetch = {Reply::Hold()},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    add({.name = "500",
         .fetch = {Reply::Status(500, "oops")},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    add({.name = "204",
         .fetch = {Reply::Status(204)},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    // A complete answer without a readable address differs from a failed request: the cache and
    // the remembered address are given up for the packaged configuration, whereas 500 and 204 keep
    // both.
    add({.name = "garbage answer",
         .fetch = {Reply::Ok("<html>busy</html>")},
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = "",
         .onlineLoaded = true});
    // A body that breaks off counts as a failed request and not as an answer without an address,
    // so the cache survives.
    add({.name = "truncated answer",
         .fetch = {Reply::Truncate(Message(Expand(NEW_URL)))},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    add({.name = "no address in the message",
         .fetch = {Reply::Ok(R"({"message":"none"})")},
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = "",
         .onlineLoaded = true});
    // The backend names the address already remembered, so the cache is current and the file is
    // not requested.
    add({.name = "the cached address, same build",
         .fetch = {Reply::Ok(Message(Expand(CURRENT_URL)))},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL,
         .onlineLoaded = true});
    // The stored build 6 differs from the running 7, but the backend confirms the remembered
    // address, and that is enough to keep the cache.
    add({.name = "the cached address after an update",
         .storedBuild = "6",
         .fetch = {Reply::Ok(Message(Expand(CURRENT_URL)))},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL,
         .onlineLoaded = true});
    // With no backend to confirm it, a cache from another build is not used; compare "backend
    // down", where the build is unchanged and the cache is delivered.
    add({.name = "a changed build with the backend down",
         .storedBuild = "6",
         .backendDown = true,
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});
    add({.name = "a new address",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Ok(WEB)},
         .delivered = "web",
         .cacheAfter = WEB,
         .urlAfter = NEW_URL,
         .onlineLoaded = true,
         .fileRequests = 1});
    // After the direct request fails with 404, the proxy is asked for the same file. The
    // remembered address is the one the backend named, not that of the proxy.
    add({.name = "a new address through the proxy",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Status(404)},
         .proxy = {Reply::Ok(PROXIED)},
         .delivered = "proxied",
         .cacheAfter = PROXIED,
         .urlAfter = NEW_URL,
         .onlineLoaded = true,
         .fileRequests = 1,
         .proxyRequests = 1});
    // The old address stays remembered along with the old cache, so a later start still sees the
    // named address as new and tries it again.
    add({.name = "file and proxy failing",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Status(503)},
         .proxy = {Reply::Status(502)},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL,
         .fileRequests = 1,
         .proxyRequests = 1});
    // The file did arrive, so the proxy is not asked; the broken text is refused and neither the
    // cache nor the remembered address changes.
    add({.name = "a file that does not parse is never cached",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Ok("{\"cfgId\": \"web\", ")},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL,
         .fileRequests = 1});
    // An empty body is treated like a failed download, unlike the broken text in the row above,
    // and therefore leads to the proxy.
    add({.name = "an empty file goes to the proxy",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Ok("")},
         .proxy = {Reply::Ok(PROXIED)},
         .delivered = "proxied",
         .cacheAfter = PROXIED,
         .urlAfter = NEW_URL,
         .onlineLoaded = true,
         .fileRequests = 1,
         .proxyRequests = 1});
    // This text is valid JSON, but the game refuses a configuration without levels. As with broken
    // text, the cache answers and the proxy is not asked.
    add({.name = "a file with an empty level list",
         .fetch = {Reply::Ok(Message(Expand(NEW_URL)))},
         .file = {Reply::Ok(R"({"cfgId": "web", "levelsData": []})")},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL,
         .fileRequests = 1});
    // The address is refused before any download: neither the file nor the proxy is requested, and
    // the cache is delivered as if the fetch had failed.
    add({.name = "a plain-http address elsewhere is not fetched",
         .fetch = {Reply::Ok(Message("http://config.example.org/c.json"))},
         .delivered = "cached",
         .cacheAfter = CACHED,
         .urlAfter = CURRENT_URL});
    // An unusable cache is replaced by the packaged configuration and the remembered address is
    // cleared. Were it kept, a backend naming that address again would make the packaged copy pass
    // for the current file.
    add({.name = "a cache with broken JSON",
         .cache = std::string("{broken"),
         .backendDown = true,
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});
    add({.name = "a cache with an empty level list",
         .cache = std::string(R"({"cfgId":"c","levelsData":[]})"),
         .backendDown = true,
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});
    add({.name = "a cache whose level list has the wrong type",
         .cache = std::string(R"({"cfgId":"c","levelsData":"A"})"),
         .backendDown = true,
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});
    // The list is well formed and not empty, but "Ghost" is not in the catalogue, so no playable
    // level remains and the game refuses the cache.
    add({.name = "a cache naming only levels the game does not have",
         .cache = std::string(R"({"cfgId":"c","levelsData":["Ghost"]})"),
         .fetch = {Reply::Status(500)},
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});
    add({.name = "no cache, backend down",
         .cache = std::nullopt,
         .backendDown = true,
         .delivered = "packaged",
         .cacheAfter = PACKAGED,
         .urlAfter = ""});

    std::string fileUrl = Expand(NEW_URL);
    // Requests are scripted and counted by path, without the query that NEW_URL carries.
    std::string filePath = "files/new.json";
    for (Chain& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts run on through the whole table, so each row checks the difference to these
        // starting values.
        size_t filesBefore = backend.Count(filePath), proxiesBefore = backend.Count("game/proxy");
        // The load in the row before has changed the stored build, address and cache, so all three
        // are set anew for each row.
        OfflineData::SetString(RemoteConfig::BUILD_NUMBER_KEY, c.storedBuild);
        OfflineData::SetString(RemoteConfig::CONFIG_URL_KEY, Expand(c.storedUrl));
        if (c.cache)
            WriteData("config.bin", *c.cache);
        else
            Utils::DeleteSaveFile("config.bin");
        Backend::SetRunAddress(c.backendDown ? TestSupport::DEAD_BACKEND : backend.Base());
        backend.Script("rc/fetch", c.fetch);
        backend.Script(filePath, c.file);
        backend.Script("game/proxy", c.proxy);

        double started = Engine::Time::RealtimeSinceStartup();
        std::vector<std::string> accepted = Load();
        double took = Engine::Time::RealtimeSinceStartup() - started;

        // Exactly one configuration may be accepted; a second delivery in the same load would fail
        // here just like a wrong one.
        EXPECT_EQ(accepted, (std::vector<std::string>{c.delivered}));
        if (c.cacheAfter) {
            EXPECT_EQ(ReadData("config.bin"), *c.cacheAfter);
        }
        EXPECT_EQ(OfflineData::GetString(RemoteConfig::CONFIG_URL_KEY), Expand(c.urlAfter));
        EXPECT_EQ(RemoteConfig::Instance().IsOnlineConfigLoaded(), c.onlineLoaded);
        EXPECT_EQ(backend.Count(filePath) - filesBefore, c.fileRequests);
        EXPECT_EQ(backend.Count("game/proxy") - proxiesBefore, c.proxyRequests);
        if (!c.fetch.empty() && c.fetch[0].kind == Reply::Kind::HOLD) {
            // The lower bound shows that the load waited for the full time-out of 5 s, the upper
            // one that it did not send the held request a second time.
            EXPECT_GE(took, 5.0);
            EXPECT_LT(took, 5.5);
        }
    }
    // The proxy got the address as one percent-encoded query value.
    auto proxied = backend.Requests("game/proxy");
    ASSERT_FALSE(proxied.empty());
    // The last proxy request comes from the row with the empty file. Getting the whole address
    // back, "&x=#frag" included, shows that nothing was cut off on the way.
    EXPECT_EQ(proxied.back().params["link"], fileUrl);
    EXPECT_EQ(proxied.back().query, "link=" + WebService::PercentEncode(fileUrl));
}

TEST_F(RemoteConfigChain, TheRequestCarriesTheDeviceAndTheBuildNumber) {
    // A message without an address ends the online part after this one request, which is all the
    // test looks at.
    backend.Script("rc/fetch", {Reply::Ok(R"({"message":"none"})")});
    Load();
    auto requests = backend.Requests("rc/fetch");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].contentType, "application/json");
    // The body is compared as exact text, so the order of the keys matters, and the build number
    // is sent as the JSON number 7 and not as a string.
    EXPECT_EQ(requests[0].body, R"({"bundleId":"com.quenmar.tallorder","qmUid":")" +
                                    DeviceInfo::Instance().QMUID() +
                                    R"(","platform":"Android","buildNumber":7})");

    // A build number that is not a decimal integer cannot be sent: the offline chain answers instead.
    info.buildNumber = "7b";
    // The capture starts before the load so that it catches the message logged while the request
    // is being prepared.
    LogCapture logs;
    EXPECT_EQ(Load(), (std::vector<std::string>{"packaged"}));
    // The count is still 1 from the first load, so the second one sent no request at all.
    EXPECT_EQ(backend.Count("rc/fetch"), 1u);
    EXPECT_TRUE(logs.Contains("is not a decimal integer"));
}
