// The status page: what it lists after some traffic, that stored texts cannot inject markup, and how it
// looks in a real browser (headless Chromium draws it and takes a screenshot, backend-status.png in the
// test folder). Without Chromium the browser test skips, unless TALL_REQUIRE_CHROMIUM=1 (CI).
#include "backend/Protocol.h"
#include "support/backend/ReferenceBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

using nlohmann::json;

namespace {

// A file that is missing or cannot be opened reads as an empty string, so a browser run that wrote
// nothing shows up in the checks on the contents, not as an error here. Binary mode keeps the PNG
// bytes unchanged.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Returns the first path that exists. An empty result is the signal for "not installed", which the
// browser test turns into a skip or a failure.
std::string FindChromium() {
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

// Runs the browser on one page with a hard time limit; its stdout goes to outPath.
int RunChromium(const std::string& chromium, const std::vector<std::string>& extra, const std::string& url,
                const std::filesystem::path& profile, const std::filesystem::path& outPath) {
    // The time limit comes from the timeout program, which is the process really started: it kills
    // a browser still running after 60 seconds and then exits with a non-zero code, so a hang ends
    // as a failed run.
    std::vector<std::string> args = {"timeout", "60", chromium, "--headless", "--disable-gpu",
                                     "--hide-scrollbars", "--user-data-dir=" + profile.string(),
                                     "--no-first-run", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync",
                                     // Nothing but this machine's backend is ever looked up.
                                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"};
    // The browser's sandbox refuses to start as root; as any other user it stays on.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(url);
    // From here two processes run this function. The child must end in execvp or _exit, otherwise
    // it would return and carry on with the tests a second time.
    pid_t child = fork();
    if (child == 0) {
        // Descriptor 1 is redirected before the exec so that the browser inherits it; this is how
        // the text of --dump-dom reaches outPath. Its stderr chatter is thrown away.
        FILE* out = std::fopen(outPath.c_str(), "wb");
        if (out) dup2(fileno(out), 1);
        FILE* null = std::fopen("/dev/null", "wb");
        if (null) dup2(fileno(null), 2);
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which must stay unchanged until the exec. The
        // list has to end with a null pointer.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("timeout", argv.data());
        // Reached only when timeout could not be started. _exit skips the exit handlers and stream
        // buffers copied from the test process, and 127 is the shell's usual code for a command
        // not found.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so 0 means a normal, successful
    // exit and nothing else.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StatusPage : public ::testing::Test {
protected:
    void SetUp() override {
        // Event 0 and event 1 are named "open" and event 2 "level_attempts_3", which gives the
        // counts 2 and 1 checked later. Event 1 carries the script markup, and the times differ by
        // one millisecond each, so no two events are the same.
        json events = json::array();
        for (int i = 0; i < 3; ++i)
            events.push_back({{"eventName", i == 2 ? "level_attempts_3" : "open"},
                              {"value", i == 1 ? "<script>alert('x')</script>" : "Heel03"},
                              {"timeInMs", 1766650000000 + i},
                              {"id", "0d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6"},
                              {"cfgId", "backend-2"},
                              {"appVersion", "0.1.0-2"},
                              {"level", "3"}});
        Post(BackendServer::PATH_AUTH, {{"qmUid", "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f"},
                                        {"platform", "Android"},
                                        {"device", "Pixel <b>7</b>"},
                                        {"osVersion", "Android OS 14"},
                                        {"country", "DE"}});
        Post(BackendServer::PATH_EVENTS, {{"qmUid", "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f"},
                                          {"platform", "Android"},
                                          {"subMessages", events}});
        Post(BackendServer::PATH_IMPRESSION, {{"userId", "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f"},
                                              {"adUnit", "banner"},
                                              {"adNetwork", "net"},
                                              {"revenue", 0.0125},
                                              {"currency", "USD"},
                                              {"timestamp", 1766650000500.0}});
        // The click carries only the first eight characters of the id. The summary test still
        // expects a single device, so a ping with an unknown id must not add one.
        client.Get("/promo/click?campaignId=101&qmUid=5f0c1d2e");
    }
    // A failed assertion here leaves only Post, and SetUp goes on with its next request;
    // googletest then does not run the test body, because the fatal failure is already recorded.
    void Post(const char* path, const json& body) {
        auto res = client.Post(path, {{BackendServer::TOKEN_HEADER, backend.Token()}}, body.dump(),
                               "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    // The backend is declared before the client because the client's initializer asks it for its
    // port. Both are new for each test, so the exact counts below hold.
    TestBackend::ReferenceBackend backend;
    httplib::Client client{"127.0.0.1", backend.Port()};
};

} // namespace

TEST_F(StatusPage, ListsTheTrafficAndEscapesEveryStoredText) {
    auto page = client.Get("/status");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& html = page->body;
    // This forbids any script tag on the page, not only the stored one, so adding a script to the
    // status page would fail here.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("Pixel <b>"), std::string::npos);
    // The escaped forms must be present too. Without these two checks a page that simply left the
    // values out would pass.
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("Pixel &lt;b&gt;7&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(html.find("level_attempts_3"), std::string::npos);
    // No request in SetUp sends this text; it has to come from the backend's own campaigns.
    EXPECT_NE(html.find("Sky Sorter"), std::string::npos);
    // Ids are shortened on the page; the whole QMUID is never shown.
    EXPECT_EQ(html.find("5f0c1d2e-3a4b"), std::string::npos);
    EXPECT_NE(html.find("5f0c1d2e"), std::string::npos);

    auto summary = client.Get("/status.json");
    ASSERT_TRUE(summary);
    json s = json::parse(summary->body);
    EXPECT_EQ(s["events"], 3);
    EXPECT_EQ(s["impressions"], 1);
    EXPECT_EQ(s["devices"].size(), 1u);
    EXPECT_EQ(s["devices"][0]["registered"], true);
    // The most frequent name comes first: "open" with 2 before "level_attempts_3" with 1.
    // Alphabetical order would put them the other way round.
    EXPECT_EQ(s["eventsByName"][0]["name"], "open");
    EXPECT_EQ(s["eventsByName"][0]["count"], 2);
}

TEST_F(StatusPage, DrawsInHeadlessChromium) {
    std::string chromium = FindChromium();
    if (chromium.empty()) {
        const char* required = std::getenv("TALL_REQUIRE_CHROMIUM");
        if (required && std::string(required) == "1")
            FAIL() << "TALL_REQUIRE_CHROMIUM=1 but Chromium is missing";
        GTEST_SKIP() << "status page browser test skipped: Chromium is not installed (packages.txt lists it)";
    }
    TestBackend::TempFolder work;
    const std::string url = backend.BaseUrl() + "status";
    const auto screenshot = std::filesystem::absolute("backend-status.png");
    // A picture left by an earlier run would otherwise satisfy the checks below even if this run
    // wrote none.
    std::filesystem::remove(screenshot);

    // The browser runs twice, once for the parsed document as text and once for the picture. This
    // first dump shows what the markup became after real HTML parsing, which the plain text search
    // in the other test cannot tell.
    ASSERT_EQ(RunChromium(chromium, {"--dump-dom"}, url, work.Path() / "profile", work.Path() / "dom.html"),
              0);
    std::string dom = ReadAll(work.Path() / "dom.html");
    EXPECT_NE(dom.find("<h1>Backend status</h1>"), std::string::npos) << dom.substr(0, 300);
    EXPECT_NE(dom.find("level_attempts_3"), std::string::npos);
    EXPECT_EQ(dom.find("<script"), std::string::npos) << "a stored event value became markup";

    ASSERT_EQ(RunChromium(chromium, {"--window-size=1280,900", "--screenshot=" + screenshot.string()}, url,
                          work.Path() / "profile", work.Path() / "shot.log"),
              0);
    std::string png = ReadAll(screenshot);
    // The first 24 bytes of a PNG are the 8-byte signature, the length and type of the first chunk
    // (4 bytes each), then width and height (4 bytes each). The size is asserted first because the
    // reads below index up to byte 23.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // PNG stores numbers with the highest byte first. The casts stop bytes of 0x80 and above from
    // turning negative: 900 is 00 00 03 84, so 3 * 256 + 0x84 = 768 + 132, which would go wrong
    // with a signed 0x84.
    auto be32 = [&](size_t at) {
        return static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
               static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1280);
    EXPECT_EQ(be32(20), 900);
    // The page reached the browser: Chromium also served the campaign previews from the backend.
    EXPECT_FALSE(backend.Stored().Requests("/files/sky-sorter.png").empty());
}
