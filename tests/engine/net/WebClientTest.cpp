/*
 * Tests the web client from end to end against a local HTTP server: plain requests, errors,
 * timeouts, redirects, cancelling, downloads to files and image decoding. The fixture registers
 * its routes, starts the server and gives the test a client and a scratch folder. A test sends a
 * request, lets PollUntilDone drive the client until the operation is done, then looks at the
 * response; completion callbacks run from Poll too, on the test's own thread. Two tests do without
 * the fixture: one reads the raw request head from a bare socket, the other drives the file sinks
 * directly.
 */
#include "engine/net/WebClient.h"
#include "engine/core/Log.h"
#include "engine/data/File.h"
#include "engine/net/ResponseSink.h"
#include "tests/engine/net/TestServer.h"

#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Engine;
using TestNet::Gate;
using TestNet::PollUntilDone;
namespace fs = std::filesystem;

namespace {

// A body that is not all one byte, so misplaced chunks show.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // The fixed start value makes the bytes depend on the size alone, so a test can compute the
    // expected body again instead of keeping it.
    uint32_t state = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 32 bits, which this generator relies on.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after a few
        // steps.
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Draws a small gradient and encodes it in memory, so the expected colour of a pixel follows from
// its position. Red is 10 * x and green 20 * y, which fit a byte up to x = 25 and y = 12.
std::string MakePng(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are pitch bytes apart, which may be more than width * 4.
            auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            p[0] = static_cast<uint8_t>(10 * x);
            p[1] = static_cast<uint8_t>(20 * y);
            p[2] = 200;
            p[3] = 255;
        }
    // The memory stream cannot grow, so the buffer starts at 65536 bytes, ample for a few pixels,
    // and is cut to size afterwards.
    std::string bytes(1 << 16, '\0');
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 leaves the stream open, since its position is still needed on the next line.
    IMG_SavePNG_RW(surface, out, 0);
    // After writing, the stream position equals the encoded length.
    bytes.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

WebRequest Get(const std::string& url) {
    WebRequest request;
    request.url = url;
    return request;
}

// One server with every route the tests need, one client, and a scratch folder.
class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("tall-web-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);

        // The routes are all in place before Start(), because from then on the server's threads
        // read them.
        httplib::Server& routes = server.Routes();
        routes.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the token back under another name, so the test can see which value reached the
            // server.
            res.set_header("X-Echo-Token", req.get_header_value("Quenmar-Token"));
            // The spaces around the value are there to be stripped by the client.
            res.set_header("X-Custom", "  spaced value ");
            res.set_content("hello body", "text/plain");
        });
        routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Presence is reported apart from the value, because a header that is absent and one
            // that is empty both read as an empty string.
            res.set_header("X-Had-Content-Type", req.has_header("Content-Type") ? "yes" : "no");
            res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
            res.set_header("X-Had-Expect", req.has_header("Expect") ? "yes" : "no");
            res.set_header("X-Method", req.method);
            res.set_content(req.body, "application/octet-stream");
        });
        routes.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", req.method);
            res.set_content(req.body, "application/octet-stream");
        });
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("server says " + std::string(req.matches[1]), "text/plain");
        });
        // Holds the reply until the gate opens, so a request here stays unfinished for as long as
        // a test needs it.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        routes.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
            // Promises 100000 bytes, sends 1000, then hangs up.
            res.set_content_provider(100000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call has offset 0 and writes 1000 bytes; the
                                         // next has offset 1000 and returns false, which breaks
                                         // off the transfer 99000 bytes short.
                                         if (offset >= 1000) return false;
                                         std::string chunk(1000, 'x');
                                         sink.write(chunk.data(), chunk.size());
                                         return true;
                                     });
        });
        routes.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(Pattern(std::stoul(req.matches[1])), "application/octet-stream");
        });
        routes.Get("/old",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        routes.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(MakePng(6, 4), "image/png");
        });
        // The content type claims a PNG but the bytes are HTML, so only decoding can tell.
        routes.Get("/not-an-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>oops</html>", "image/png");
        });
        server.Start();
    }

    void TearDown() override {
        // Opening the gate comes first: a handler still waiting in /slow would otherwise hold up
        // the server's shutdown until the gate's own time limit.
        gate.Open();
        fs::remove_all(folder);
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to compare with a plain
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order: the client goes first, then the server with its
    // handlers, and last the gate those handlers wait on. Moving the gate below the server would
    // break that.
    Gate gate;
    TestNet::TestServer server;
    WebClient client;
    fs::path folder;
};

} // namespace

TEST_F(WebClientTest, GetDeliversStatusHeadersAndBody) {
    WebRequest request = Get(server.Url("/hello"));
    request.SetHeader("Quenmar-Token", "first");
    request.SetHeader("quenmar-token", "abc123"); // same header, replaced
    auto operation = client.Send(request);
    // Send only starts the request; the result arrives through polling.
    EXPECT_FALSE(operation->IsDone());
    ASSERT_TRUE(PollUntilDone(client, *operation));

    const WebResponse& response = operation->Response();
    EXPECT_EQ(response.status, WebStatus::SUCCESS) << response.error;
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "hello body");
    // "hello body" is ten bytes long.
    EXPECT_EQ(response.bytesReceived, 10);
    // Looked up in lower case although the server wrote X-Echo-Token: header names ignore case.
    // The value also shows that the second SetHeader won.
    EXPECT_EQ(response.Header("x-echo-token"), "abc123");
    EXPECT_EQ(response.Header("X-Custom"), "spaced value");
    EXPECT_EQ(response.Header("Content-Type"), "text/plain");
    // A header that is absent reads as empty rather than as an error.
    EXPECT_EQ(response.Header("X-Missing"), "");
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
}

TEST_F(WebClientTest, BodiesRoundTripWithOnlyTheContentTypeAsked) {
    struct Case {
        HttpMethod method;
        std::string body;
        std::string contentType; // empty: none set
        std::string expectHadContentType;
    } cases[] = {
        {HttpMethod::POST, R"({"qmUid":"x","n":1})", "application/json", "yes"},
        {HttpMethod::POST, std::string("bin\0ary\xff", 8), "", "no"},
        {HttpMethod::POST, "", "", "no"},
        {HttpMethod::POST, Pattern(200000), "application/octet-stream", "yes"},
        {HttpMethod::PUT, "put body", "text/plain", ""},
    };
    // The second body is eight bytes with a zero and a 0xff inside, so it survives only if its
    // length is carried along and nothing treats it as text. The third checks that an empty POST
    // works, and the fourth is large enough to arrive in several pieces.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.size());
        WebRequest request = Get(server.Url("/echo"));
        request.method = c.method;
        request.body = c.body;
        // Without a type in the case no header is set at all, so the server's "no" proves that the
        // client adds none of its own.
        if (!c.contentType.empty()) request.SetHeader("Content-Type", c.contentType);
        auto operation = client.Send(request);
        ASSERT_TRUE(PollUntilDone(client, *operation));
        const WebResponse& response = operation->Response();
        ASSERT_EQ(response.status, WebStatus::SUCCESS) << response.error;
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.Header("X-Method"), c.method == HttpMethod::PUT ? "PUT" : "POST");
        // The PUT route reports only the method, so the header checks apply to POST alone.
        if (c.method == HttpMethod::POST) {
            EXPECT_EQ(response.Header("X-Had-Content-Type"), c.expectHadContentType);
            EXPECT_EQ(response.Header("X-Content-Type"), c.contentType);
            // An Expect header would ask the server for a go-ahead before the body is sent; even
            // the 200000-byte body must go without it.
            EXPECT_EQ(response.Header("X-Had-Expect"), "no");
        }
    }
}

TEST(WebRequestHead, HeadersAndBodiesAreSentExactlyAsAsked) {
    struct Case {
        const char* name;
        std::vector<WebHeader> headers;
        std::string body;
        // Texts that must or must not occur in the raw head. Those with a line break on both sides
        // match a whole header line, so "Quenmar-Token:" has to end right after the colon.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"empty token is still sent",
         {{"Quenmar-Token", ""}},
         "",
         {"\r\nQuenmar-Token:\r\n", "\r\nContent-Length: 0\r\n"},
         {"Content-Type", "Expect"}},
        {"no token, no header", {}, "", {}, {"Quenmar-Token", "Content-Type"}},
        {"json body with its type",
         {{"Quenmar-Token", "abc"}, {"Content-Type", "application/json"}},
         "{}",
         {"\r\nQuenmar-Token: abc\r\n", "\r\nContent-Type: application/json\r\n",
          "\r\nContent-Length: 2\r\n"},
         {"Expect", "x-www-form-urlencoded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, because it accepts a single connection.
        TestNet::RawCapture capture;
        WebClient client;
        WebRequest request = Get(capture.Url("/tracking/event/v2"));
        request.method = HttpMethod::POST;
        // The list is assigned whole, so an empty value reaches Send just as written in the case.
        request.headers = c.headers;
        request.body = c.body;
        auto operation = client.Send(request);
        ASSERT_TRUE(PollUntilDone(client, *operation));
        EXPECT_EQ(operation->Response().status, WebStatus::SUCCESS) << operation->Response().error;
        std::string head = capture.Head();
        EXPECT_TRUE(head.starts_with("POST /tracking/event/v2 HTTP/1.1\r\n")) << head;
        for (const std::string& text : c.present)
            EXPECT_NE(head.find(text), std::string::npos) << head;
        for (const std::string& text : c.absent)
            EXPECT_EQ(head.find(text), std::string::npos) << head;
    }
}

TEST_F(WebClientTest, ErrorStatusesAreHttpErrorsWithCodeAndBody) {
    for (int code : {400, 404, 500, 503}) {
        auto operation = client.Send(Get(server.Url("/status/" + std::to_string(code))));
        ASSERT_TRUE(PollUntilDone(client, *operation));
        const WebResponse& response = operation->Response();
        EXPECT_EQ(response.status, WebStatus::HTTP_ERROR);
        EXPECT_TRUE(response.IsHttpError());
        EXPECT_FALSE(response.IsNetworkError());
        EXPECT_EQ(response.statusCode, code);
        EXPECT_EQ(response.body, "server says " + std::to_string(code));
        // The error text is built from the code, for example "HTTP 404", while the server's own
        // words stay in the body.
        EXPECT_EQ(response.error, "HTTP " + std::to_string(code));
    }
    // Success is not limited to 200: another code from the 2xx range counts as well.
    auto created = client.Send(Get(server.Url("/status/201")));
    ASSERT_TRUE(PollUntilDone(client, *created));
    EXPECT_EQ(created->Response().status, WebStatus::SUCCESS);
}

TEST_F(WebClientTest, TimeOutIsANetworkErrorMarkedTimedOut) {
    WebRequest request = Get(server.Url("/slow"));
    // The gate stays closed until TearDown and would give up only after ten seconds, so the 0.2
    // second limit is what ends this request.
    request.timeoutSeconds = 0.2;
    auto operation = client.Send(request);
    ASSERT_TRUE(PollUntilDone(client, *operation));
    const WebResponse& response = operation->Response();
    EXPECT_EQ(response.status, WebStatus::NETWORK_ERROR);
    EXPECT_TRUE(response.timedOut);
    // No status line ever arrived, so the code stays 0.
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_FALSE(response.error.empty());
}

TEST_F(WebClientTest, ConnectionProblemsAreNetworkErrors) {
    // The reply starts out fine, but ending after 1000 of 100000 bytes makes it a network error
    // and not a short success.
    auto dropped = client.Send(Get(server.Url("/drop")));
    ASSERT_TRUE(PollUntilDone(client, *dropped));
    EXPECT_EQ(dropped->Response().status, WebStatus::NETWORK_ERROR) << dropped->Response().error;
    EXPECT_FALSE(dropped->Response().timedOut);

    // A port nobody listens on: take a free one from a server that is gone again.
    std::string closedUrl;
    {
        // Leaving this block stops the server and frees its port; only the URL is kept.
        TestNet::TestServer gone;
        gone.Start();
        closedUrl = gone.Url("/x");
    }
    auto refused = client.Send(Get(closedUrl));
    ASSERT_TRUE(PollUntilDone(client, *refused));
    EXPECT_EQ(refused->Response().status, WebStatus::NETWORK_ERROR);
    EXPECT_EQ(refused->Response().statusCode, 0);
}

TEST_F(WebClientTest, RedirectsAreFollowedAndOnlyWebSchemesAllowed) {
    // The route answers with a redirect to /hello, so the body and headers below must be those of
    // the second reply.
    auto redirected = client.Send(Get(server.Url("/old")));
    ASSERT_TRUE(PollUntilDone(client, *redirected));
    EXPECT_EQ(redirected->Response().status, WebStatus::SUCCESS);
    EXPECT_EQ(redirected->Response().body, "hello body");
    EXPECT_EQ(redirected->Response().Header("X-Custom"), "spaced value");
    EXPECT_EQ(redirected->Response().Header("Location"), ""); // headers are the final response's

    // The file really exists and can be read, so an empty body shows that the scheme was refused
    // and not that the path was wrong.
    fs::path secret = folder / "secret.txt";
    ASSERT_TRUE(WriteFileAtomic(secret, "private").Ok());
    auto local = client.Send(Get("file://" + secret.string()));
    ASSERT_TRUE(PollUntilDone(client, *local));
    EXPECT_EQ(local->Response().status, WebStatus::NETWORK_ERROR);
    EXPECT_EQ(local->Response().body, "");
}

TEST_F(WebClientTest, MalformedHeadersAreRefusedBeforeSending) {
    // Each pair breaks a different rule: a line break in the value, a line break in the name, an
    // empty name, a colon in the name, and a zero byte in the value. Either line break would let
    // one header smuggle in a second.
    std::pair<std::string, std::string> cases[] = {{"X-Bad", "value\r\nInjected: yes"},
                                                   {"X-Bad\r\nInjected", "v"},
                                                   {"", "v"},
                                                   {"Has:Colon", "v"},
                                                   {"X", std::string("a\0b", 3)}};
    std::vector<std::string> logged;
    // The sink writes into the local list, so it has to be removed before that list goes out of
    // scope.
    int sink = Log::AddSink([&](LogLevel, std::string_view line) { logged.emplace_back(line); });
    for (const auto& [name, value] : cases) {
        // The query carries a recognisable word, which the log lines are searched for below.
        WebRequest request = Get(server.Url("/hello?key=secret"));
        request.headers.push_back({name, value});
        int calls = 0;
        auto operation = client.Send(request, [&](const WebResponse&) { ++calls; });
        // Done already when Send returns, without a single Poll.
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->Response().status, WebStatus::INVALID_REQUEST);
        EXPECT_EQ(calls, 0); // callbacks only ever run from Poll()
        client.Poll();
        EXPECT_EQ(calls, 1);
    }
    Log::RemoveSink(sink);
    // One line each, which neither forges further lines nor shows the query's key.
    ASSERT_EQ(logged.size(), std::size(cases));
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_NE(line.find("refused"), std::string::npos) << line;
    }
}

TEST_F(WebClientTest, CallbacksRunOnceFromPollAndMayChainRequests) {
    std::vector<std::string> seen;
    // Lives outside the callback so that the test can wait for the chained operation after the
    // callback has returned.
    std::shared_ptr<WebOperation> second;
    auto first = client.Send(Get(server.Url("/hello")), [&](const WebResponse& response) {
        seen.push_back("first:" + response.body);
        // This Send happens inside Poll, while the client is still handing out results, so the
        // client must cope with new operations being added at that point.
        second = client.Send(Get(server.Url("/status/404")), [&](const WebResponse& r) {
            seen.push_back("second:" + std::to_string(r.statusCode));
        });
    });
    ASSERT_TRUE(PollUntilDone(client, *first));
    // PollUntilDone polls once more after the operation is done, so the first callback has run by
    // now.
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(PollUntilDone(client, *second));
    // One more Poll than needed: a callback that ran twice would show up as an extra entry.
    client.Poll();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:hello body", "second:404"}));
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(WebClientTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    int calls = 0;
    // The exception must not leave Poll, or it would end the test right here and the other
    // callback might never run.
    auto a =
        client.Send(Get(server.Url("/hello")), [&](const WebResponse&) { throw std::runtime_error("boom"); });
    auto b = client.Send(Get(server.Url("/hello")), [&](const WebResponse&) { ++calls; });
    ASSERT_TRUE(PollUntilDone(client, *a));
    ASSERT_TRUE(PollUntilDone(client, *b));
    EXPECT_EQ(calls, 1);
}

TEST_F(WebClientTest, CancelEndsAtOnceAndTheCallbackSeesIt) {
    std::vector<WebStatus> statuses;
    auto operation =
        client.Send(Get(server.Url("/slow")), [&](const WebResponse& r) { statuses.push_back(r.status); });
    // Gives the request a chance to get under way, so that cancelling hits a running operation.
    client.Poll();
    operation->Cancel();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Response().status, WebStatus::CANCELED);
    // Cancel sets the final status itself but leaves the callback to the next Poll.
    EXPECT_TRUE(statuses.empty());
    // The first Poll delivers the callback; the second shows that it is not delivered again.
    client.Poll();
    client.Poll();
    EXPECT_EQ(statuses, std::vector<WebStatus>{WebStatus::CANCELED});
    EXPECT_EQ(client.ActiveCount(), 0u);
    operation->Cancel(); // harmless once done
}

TEST_F(WebClientTest, OversizedResponsesAreDataErrors) {
    WebRequest request = Get(server.Url("/big/100000"));
    // Half of what the route sends, so the limit is passed in the middle of the body.
    request.maxResponseBytes = 50000;
    auto operation = client.Send(request);
    ASSERT_TRUE(PollUntilDone(client, *operation));
    EXPECT_EQ(operation->Response().status, WebStatus::DATA_ERROR);
    EXPECT_NE(operation->Response().error.find("larger than 50000"), std::string::npos)
        << operation->Response().error;
}

TEST_F(WebClientTest, StreamedDownloadsWriteWholeFilesThroughOneSharedBuffer) {
    auto buffer = std::make_shared<DownloadBuffer>();
    ASSERT_EQ(buffer->Capacity(), 65536u);
    // Three downloads at once, larger and smaller than the buffer, all through the same buffer.
    std::pair<size_t, fs::path> files[] = {
        {300001, folder / "data.bin"}, {65536, folder / "data1.bin"}, {17, folder / "data2.bin"}};
    // Against a buffer of 65536 bytes, 300001 is four full buffers and 37857 bytes more, 65536 is
    // exactly one, and 17 never fills it.
    std::vector<std::shared_ptr<WebOperation>> operations;
    for (const auto& [size, path] : files)
        operations.push_back(
            client.DownloadToFile(Get(server.Url("/big/" + std::to_string(size))), path, buffer));
    // Waiting for one operation moves the others along too, because they share a client and Poll
    // serves them together.
    for (auto& operation : operations)
        ASSERT_TRUE(PollUntilDone(client, *operation));

    for (size_t i = 0; i < operations.size(); ++i) {
        const WebResponse& response = operations[i]->Response();
        ASSERT_EQ(response.status, WebStatus::SUCCESS) << response.error;
        EXPECT_EQ(response.filePath, files[i].second);
        // The bytes went to the file, so the body stays empty and bytesReceived is what tells the
        // size.
        EXPECT_TRUE(response.body.empty());
        EXPECT_EQ(response.bytesReceived, static_cast<int64_t>(files[i].first));
        Result<std::string> written = ReadFile(files[i].second);
        ASSERT_TRUE(written.Ok()) << written.Error();
        EXPECT_TRUE(written.Value() == Pattern(files[i].first)) << "file " << i << " differs";
    }
    // Just the three targets: a temporary file left behind would appear as a fourth name.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"data.bin", "data1.bin", "data2.bin"}));
}

TEST_F(WebClientTest, FailedDownloadsLeaveNoPartialFile) {
    // Serves as the target of a download that breaks off, to show that the old content is replaced
    // only by a complete new file.
    fs::path kept = folder / "kept.bin";
    ASSERT_TRUE(WriteFileAtomic(kept, "previous").Ok());
    struct Case {
        std::string path;
        fs::path target;
        WebStatus expected;
    } cases[] = {
        {"/drop", folder / "dropped.bin", WebStatus::NETWORK_ERROR},
        {"/status/404", folder / "missing.bin", WebStatus::HTTP_ERROR},
        {"/drop", kept, WebStatus::NETWORK_ERROR}, // an older file stays as it was
    };
    for (const Case& c : cases) {
        auto operation = client.DownloadToFile(Get(server.Url(c.path)), c.target);
        ASSERT_TRUE(PollUntilDone(client, *operation));
        EXPECT_EQ(operation->Response().status, c.expected) << operation->Response().error;
        // The path is filled in for finished files only, so a caller cannot pick up a file that is
        // not there.
        EXPECT_TRUE(operation->Response().filePath.empty());
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"kept.bin"});
    EXPECT_EQ(ReadFile(kept).Value(), "previous");

    // Cancelling must clean up as a failure does; after the next Poll the folder holds nothing
    // new.
    auto canceled = client.DownloadToFile(Get(server.Url("/slow")), folder / "canceled.bin");
    client.Poll();
    canceled->Cancel();
    client.Poll();
    EXPECT_EQ(Entries(), std::vector<std::string>{"kept.bin"});

    // The target's parent folder does not exist, so the download fails at once and the result can
    // be read without polling.
    auto noFolder = client.DownloadToFile(Get(server.Url("/hello")), folder / "absent" / "x.bin");
    EXPECT_EQ(noFolder->Response().status, WebStatus::INVALID_REQUEST);
    EXPECT_FALSE(noFolder->Response().error.empty());
}

TEST_F(WebClientTest, ClientShutdownRemovesPartialDownloads) {
    {
        // At the end of this block the operation handle is released first and then the client,
        // whose destruction has to remove the unfinished file. The server is still holding the
        // reply back, so the download cannot complete by itself.
        WebClient shortLived;
        auto operation = shortLived.DownloadToFile(Get(server.Url("/slow")), folder / "pending.bin");
        shortLived.Poll();
        EXPECT_FALSE(Entries().empty()); // the temporary file exists while the download runs
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(WebClientTest, ImageDownloadsDecodeToRgba) {
    auto operation = client.DownloadImage(Get(server.Url("/image.png")));
    ASSERT_TRUE(PollUntilDone(client, *operation));
    const WebResponse& response = operation->Response();
    ASSERT_EQ(response.status, WebStatus::SUCCESS) << response.error;
    ASSERT_EQ(response.image.width, 6);
    ASSERT_EQ(response.image.height, 4);
    // The bottom right pixel of the 6 by 4 picture: red is 10 * 5 = 50 and green 20 * 3 = 60,
    // while blue and alpha are constant. A mix-up of rows, columns or channels would change these
    // values.
    const uint8_t* pixel = response.image.Pixel(5, 3);
    EXPECT_EQ(pixel[0], 50);
    EXPECT_EQ(pixel[1], 60);
    EXPECT_EQ(pixel[2], 200);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_FALSE(response.body.empty()); // the encoded bytes stay available for caching

    auto garbage = client.DownloadImage(Get(server.Url("/not-an-image")));
    ASSERT_TRUE(PollUntilDone(client, *garbage));
    // The HTTP exchange itself succeeded, so failing to decode is reported as a data error.
    EXPECT_EQ(garbage->Response().status, WebStatus::DATA_ERROR);
    EXPECT_TRUE(garbage->Response().image.Empty());

    // The 404 body is no image either, but the HTTP error takes precedence over the decoding
    // failure.
    auto missing = client.DownloadImage(Get(server.Url("/status/404")));
    ASSERT_TRUE(PollUntilDone(client, *missing));
    EXPECT_EQ(missing->Response().status, WebStatus::HTTP_ERROR);
}

TEST(DownloadBuffer, InterleavedWritesFromTwoSinksLandInTheirOwnFiles) {
    fs::path folder = fs::temp_directory_path() / ("tall-sink-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto buffer = std::make_shared<DownloadBuffer>(8); // tiny, so chunks straddle flushes
    // Both sinks gather their bytes in the same buffer and take turns, so bytes of one must reach
    // its own file before the other's take their place.
    FileSink a(folder / "a", buffer), b(folder / "b", buffer);
    ASSERT_TRUE(a.Open().Ok());
    ASSERT_TRUE(b.Open().Ok());
    std::string expectA, expectB;
    for (int i = 0; i < 20; ++i) {
        // Lengths run from 1 to 7 for a and from 1 to 11 for b, so the boundaries keep shifting.
        // At i = 10, a gets four times 'k' and b eleven times 'K', more than the buffer of eight
        // can hold.
        std::string chunkA(static_cast<size_t>(i % 7 + 1), static_cast<char>('a' + i % 26));
        std::string chunkB(static_cast<size_t>(i % 11 + 1), static_cast<char>('A' + i % 26));
        ASSERT_TRUE(a.Write(chunkA));
        ASSERT_TRUE(b.Write(chunkB));
        expectA += chunkA;
        expectB += chunkB;
    }
    WebResponse responseA, responseB;
    // Finish comes before reading, since the last bytes may still be waiting in the buffer until
    // then.
    ASSERT_TRUE(a.Finish(responseA).Ok());
    ASSERT_TRUE(b.Finish(responseB).Ok());
    EXPECT_EQ(ReadFile(folder / "a").Value(), expectA);
    EXPECT_EQ(ReadFile(folder / "b").Value(), expectB);
    fs::remove_all(folder);
}
