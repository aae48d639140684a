// The backend request builder against a local server: what reaches the server, and how errors come back.
#include "engine/net/TestServer.h"

#include "quenmar/utilities/Utils.h"

#include <gtest/gtest.h>

#include <atomic>

using Engine::HttpMethod;
using Engine::WebClient;
using Engine::WebStatus;
using Quenmar::Utils;
using TestNet::PollUntilDone;
using TestNet::RawCapture;
using TestNet::TestServer;

namespace {

// The two flags stand beside the strings because httplib's get_header_value() gives an empty
// string for a header that was not sent, so the string alone cannot tell a missing header from an
// empty one.
struct Seen {
    std::string body, contentType, token;
    bool hasToken = false, hasContentType = false;
};

class RequestBuilder : public ::testing::Test {
protected:
    // The routes are registered before Start(), so no request can meet a server that lacks them.
    void SetUp() override {
        server.Routes().Post("/rc/fetch", [this](const httplib::Request& req, httplib::Response& res) {
            seen.body = req.body;
            seen.hasToken = req.has_header("Quenmar-Token");
            seen.token = req.get_header_value("Quenmar-Token");
            seen.hasContentType = req.has_header("Content-Type");
            seen.contentType = req.get_header_value("Content-Type");
            res.set_content(R"({"message":"none"})", "application/json");
        });
        server.Routes().Post("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("down for maintenance", "text/plain");
        });
        // Says nothing until the gate opens, which happens only in TearDown(). A client that posts
        // here can finish only through its own time limit.
        server.Routes().Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        server.Start();
    }
    // Frees a /slow handler still blocked in gate.Wait(), before the fixture's members are
    // destroyed.
    void TearDown() override { gate.Open(); }

    // Drives the client until the operation is done, so a test reads a finished response. The
    // check is an EXPECT because gtest's ASSERT macros need a function that returns void.
    Engine::WebResponse Send(Engine::WebRequest request) {
        auto op = client.Send(std::move(request));
        EXPECT_TRUE(PollUntilDone(client, *op));
        return op->Response();
    }

    TestServer server;
    TestNet::Gate gate;
    WebClient client;
    // Filled in by the /rc/fetch handler before it sets its reply, so a test reads it after Send()
    // has returned.
    Seen seen;
};

} // namespace

TEST_F(RequestBuilder, TokenAndJsonBodyArriveAsGiven) {
    std::string body = R"({"bundleId":"com.studio.tall","qmUid":"abc"})";
    auto response =
        Send(Utils::GetRequest(server.Url("/rc/fetch"), HttpMethod::POST, std::string("t0k"), body));
    EXPECT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body, R"({"message":"none"})");
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.token, "t0k");
    EXPECT_EQ(seen.contentType, "application/json");
}

TEST_F(RequestBuilder, NoBodyMeansNoContentTypeAndNoTokenMeansNoHeader) {
    auto response = Send(Utils::GetRequest(server.Url("/rc/fetch"), HttpMethod::POST));
    EXPECT_TRUE(response.Succeeded());
    EXPECT_FALSE(seen.hasToken);
    EXPECT_FALSE(seen.hasContentType);
    EXPECT_TRUE(seen.body.empty());
}

// An empty std::string is still a token that was given, unlike the default in the test above, so
// the header line must be sent with nothing after its colon. The raw request head is searched for
// it.
TEST(RequestBuilderHead, AnEmptyTokenIsStillSent) {
    RawCapture capture;
    WebClient client;
    auto op = client.Send(Utils::GetRequest(capture.Url("/player/auth"), HttpMethod::POST, std::string()));
    ASSERT_TRUE(PollUntilDone(client, *op));
    std::string head = capture.Head();
    // The leading line break ties the match to the start of a header line.
    EXPECT_NE(head.find("\r\nQuenmar-Token:"), std::string::npos) << head;
    EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
}

// A complete answer with a failing status counts as HTTP_ERROR and keeps its body; NETWORK_ERROR
// is for exchanges that never completed, as in the two tests below.
TEST_F(RequestBuilder, AnErrorStatusKeepsItsCodeAndText) {
    auto response = Send(Utils::GetRequest(server.Url("/broken"), HttpMethod::POST, std::string("t"), "{}"));
    EXPECT_EQ(response.status, WebStatus::HTTP_ERROR);
    EXPECT_EQ(response.statusCode, 503);
    EXPECT_EQ(response.body, "down for maintenance");
}

TEST_F(RequestBuilder, TheTimeOutEndsASilentServer) {
    Engine::WebRequest request =
        Utils::GetRequest(server.Url("/slow"), HttpMethod::POST, std::nullopt, "{}", 0.3);
    EXPECT_DOUBLE_EQ(request.timeoutSeconds, 0.3);
    auto response = Send(std::move(request));
    EXPECT_EQ(response.status, WebStatus::NETWORK_ERROR);
    EXPECT_TRUE(response.timedOut);
    // This request is only built, never sent: it shows the limit used when the caller gives none.
    EXPECT_DOUBLE_EQ(Utils::GetRequest("http://127.0.0.1/", HttpMethod::POST).timeoutSeconds,
                     Utils::DEFAULT_TIMEOUT);
}

TEST(RequestBuilderDrop, AConnectionThatDropsMidBodyIsANetworkError) {
    // Promises 1000 bytes, sends 10 and hangs up.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind(). getsockname() then writes the
    // chosen port back into the address, where the URL below takes it from.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::listen(listener, 1);
    // Serves exactly one connection. listen() has already run, so the client can connect even
    // before this thread reaches accept().
    std::thread serve([listener] {
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        ::recv(connection, buffer, sizeof(buffer), 0);
        // The body is the ten digits after the blank line; the send leaves out the array's closing
        // zero byte.
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789";
        ::send(connection, reply, sizeof(reply) - 1, 0);
        ::close(connection);
    });
    WebClient client;
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tracking/event/v2";
    auto op = client.Send(Utils::GetRequest(url, HttpMethod::POST, std::string("t"), "{}"));
    ASSERT_TRUE(PollUntilDone(client, *op));
    serve.join();
    ::close(listener);
    EXPECT_EQ(op->Response().status, WebStatus::NETWORK_ERROR);
    EXPECT_FALSE(op->Response().Succeeded());
}
