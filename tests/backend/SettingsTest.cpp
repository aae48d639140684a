// How the backend is set up: the configuration folder it serves (every mistake named with its file), and
// the tall-backend process's settings (a token is required, it binds to this machine by default, it
// stops cleanly on SIGTERM).
#include "backend/Catalog.h"
#include "support/backend/ReferenceBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using BackendServer::Catalog;
using BackendServer::CatalogError;
using TestBackend::TempFolder;

namespace {

// Tests the setup on two levels: Catalog::Load is called directly on temporary folders filled with
// Write, and the server program is run as a child through Process. Process sends the child's
// output to files, which the tests read to find the port and the error text, while Wait gives the
// exit code. A refused setting ends the program with 2 and a requested stop with 0; Wait's own -1
// and -2 stand for death by a signal and for running out of time.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The length is passed because the text contains zero bytes, at which a plain C string would end.
// The last eight bytes are width and height, high byte first: 0x0200 is 512 and 0x0100 is 256, the
// sizes the catalog test expects.
const std::string PNG_BYTES = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\0\0\0\x01\0", 24);

// A tall-backend process; its stdout and stderr are collected in files.
struct Process {
    pid_t pid = -1;
    std::filesystem::path out, err;

    Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::filesystem::path& folder) {
        // Set before the fork, so that parent and child agree on the paths.
        out = folder / "out.txt";
        err = folder / "err.txt";
        pid = fork();
        if (pid == 0) {
            // Open output streams carry over into the program that execv starts, so redirecting
            // them here catches everything it prints.
            freopen(out.c_str(), "w", stdout);
            freopen(err.c_str(), "w", stderr);
            // Removes settings inherited from whoever runs the tests; a token left there would
            // spoil the "no token" case. This has to come before the test's own variables are set.
            unsetenv("TALL_BACKEND_TOKEN");
            unsetenv("TALL_BACKEND_STORE");
            for (const auto& [key, value] : env)
                setenv(key.c_str(), value.c_str(), 1);
            std::vector<std::string> all = {TALL_TEST_BACKEND_EXE};
            all.insert(all.end(), args.begin(), args.end());
            // These pointers lead into the strings of `all`, which must not change from here on.
            // The list ends with a null pointer, as execv requires.
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(TALL_TEST_BACKEND_EXE, argv.data());
            // Reached only when execv fails. _exit leaves at once, without running the exit
            // handlers or flushing the buffers copied from the test process; the code 127 matches
            // no expected result.
            _exit(127);
        }
    }
    // Exit code; the process is killed when it has not ended within the limit.
    int Wait(int seconds = 20) {
        // Polls every 10 ms, so the default of 20 s makes 2000 attempts.
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child still runs. -1 means that a signal
            // ended it, which no real exit code can be confused with.
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(10000);
        }
        // SIGKILL cannot be caught, so the blocking wait that follows returns and clears away the
        // ended child.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -2;
    }
    // A file that does not exist yet reads as empty, which lets a test poll the output before the
    // child has created it.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST(BackendCatalog, EveryMistakeInTheFolderIsNamedWithItsFile) {
    struct Case {
        const char* what;
        std::string manifest;
        const char* mentions;
    };
    // Indexes in the messages count from 0, so the second campaign with the same id is
    // campaigns[1].
    const Case cases[] = {
        {"no manifest", "", "backend.json"},
        {"manifest not JSON", "{ configurations: ", "not a JSON object"},
        {"list of the wrong kind", R"({"campaigns": {}})", "must be a list"},
        {"configuration without file", R"({"configurations": [{"platform": "*"}]})", "configurations[0]"},
        {"file outside the folder", R"({"configurations": [{"file": "../secret.json"}]})", "plain file name"},
        {"listed file missing", R"({"configurations": [{"file": "gone.json"}]})", "gone.json"},
        {"configuration not JSON", R"({"configurations": [{"file": "broken.json"}]})", "not valid JSON"},
        {"image not an image", R"({"campaigns": [{"campaignId": "1", "image": "fake.png"}]})", "not a PNG"},
        {"campaign id twice", R"({"campaigns": [{"campaignId": "1"}, {"campaignId": "1"}]})", "campaigns[1]"},
        {"number where a text belongs", R"({"storeBuilds": [{"build": 2}]})", "\"build\" must be a string"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // An empty manifest stands for no file at all.
        if (!c.manifest.empty()) Write(folder.Path() / "backend.json", c.manifest);
        Write(folder.Path() / "broken.json", "{\"cfgId\": ");
        // The name says PNG but the content starts like a GIF, so the check has to look at the
        // bytes.
        Write(folder.Path() / "fake.png", "GIF89a not really");
        try {
            Catalog::Load(folder.Path());
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CatalogError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(BackendCatalog, FirstMatchingEntryWinsAndStarMatchesAnything) {
    TempFolder folder;
    Write(folder.Path() / "ios.json", "{}");
    Write(folder.Path() / "all.json", "{}");
    Write(folder.Path() / "sheet.png", PNG_BYTES);
    Write(folder.Path() / "backend.json", R"({
        "configurations": [{"platform": "iOS", "file": "ios.json"},
                           {"file": "all.json", "url": "https://cdn.example.invalid/all-7.json"}],
        "storeBuilds": [{"bundleId": "com.a", "platform": "android", "build": "7"}, {"build": "1"}],
        "campaigns": [{"campaignId": "5", "image": "sheet.png"}]})");
    Catalog catalog = Catalog::Load(folder.Path());
    // Both entries fit iOS and the first wins. For Android only the second is left: it names no
    // platform, which counts as matching any.
    EXPECT_EQ(catalog.ConfigurationFor("com.a", "iOS")->file, "ios.json");
    EXPECT_EQ(catalog.ConfigurationFor("com.a", "Android")->file, "all.json");
    EXPECT_EQ(catalog.ConfigurationAt("https://cdn.example.invalid/all-7.json")->file, "all.json");
    EXPECT_EQ(catalog.ConfigurationAt(""), nullptr);
    EXPECT_EQ(catalog.StoreBuildFor("com.a", "android"), "7");
    // com.b fails the first entry's bundle and falls through to the entry that sets no conditions.
    EXPECT_EQ(catalog.StoreBuildFor("com.b", "android"), "1");
    EXPECT_EQ(catalog.Campaigns().at(0).imageWidth, 512);
    EXPECT_EQ(catalog.Campaigns().at(0).imageHeight, 256);
    EXPECT_EQ(catalog.File("sheet.png")->contentType, "image/png");
    EXPECT_EQ(catalog.File("backend.json"), nullptr) << "the manifest itself is never served";
}

TEST(BackendProcess, RefusesToStartWithoutAUsableSetting) {
    TempFolder folder;
    // A line break alone is not a token.
    Write(folder.Path() / "empty-token", "\n");
    Write(folder.Path() / "token", "s3cret\n");
    const std::string store = "sqlite:" + (folder.Path() / "s.sqlite").string();
    const std::string token = (folder.Path() / "token").string();
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* mentions;
    };
    // The port case gives no token either, yet the message must name the port, so arguments are
    // checked before the token is looked for.
    const Case cases[] = {
        {{"--port", "0", "--store", store, "--config-dir", TALL_TEST_BACKEND_CONFIG_DIR}, {}, "no token"},
        {{"--token-file", (folder.Path() / "empty-token").string(), "--store", store}, {}, "is empty"},
        {{"--token-file", (folder.Path() / "missing").string()}, {}, "cannot read the token file"},
        {{"--token-file", token, "--store", "mysql:db", "--config-dir", TALL_TEST_BACKEND_CONFIG_DIR},
         {},
         "unknown store"},
        {{"--token-file", token, "--store", store, "--config-dir", folder.Path().string()},
         {},
         "backend.json"},
        {{"--port", "70000"}, {}, "--port"},
        {{"--frobnicate"}, {}, "unknown argument"},
    };
    for (const Case& c : cases) {
        Process process(c.args, c.env, folder.Path());
        EXPECT_EQ(process.Wait(), 2) << c.mentions;
        std::string err = Process::Read(process.err);
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // Error messages must never show the token, not even when it was read before another
        // setting failed.
        EXPECT_EQ(err.find("s3cret"), std::string::npos);
    }
}

TEST(BackendProcess, ListensOnThisMachineByDefaultAndStopsOnSigterm) {
    TempFolder folder;
    // Port 0 lets the system choose a free port, which is why the test has to learn it from the
    // output.
    Process process({"--port", "0", "--store", "sqlite:" + (folder.Path() / "s.sqlite").string(),
                     "--config-dir", TALL_TEST_BACKEND_CONFIG_DIR},
                    {{"TALL_BACKEND_TOKEN", "from-the-environment"}}, folder.Path());
    int port = 0;
    for (int i = 0; i < 2000 && port == 0; ++i) {
        std::sscanf(Process::Read(process.out).c_str(), "listening on http://127.0.0.1:%d/", &port);
        if (port == 0) usleep(10000);
    }
    ASSERT_NE(port, 0) << Process::Read(process.err);
    httplib::Client client("127.0.0.1", port);
    auto refused = client.Post("/rc/build", {{"Quenmar-Token", "wrong"}}, "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    // Accepting this token shows that the environment alone can supply it, since no token file was
    // given.
    auto taken = client.Post("/rc/build", {{"Quenmar-Token", "from-the-environment"}},
                             R"({"bundleId": "com.studio.tall", "platform": "android"})", "application/json");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    kill(process.pid, SIGTERM);
    // Without a handler SIGTERM would kill the process and Wait would give -1, so 0 means that it
    // shut down by itself.
    EXPECT_EQ(process.Wait(), 0);
    EXPECT_NE(Process::Read(process.err).find("stopped"), std::string::npos);
}
