// The account database's endpoints as a client meets them over HTTP: the answers' shapes, the bodies they
// refuse (400, 413 as every endpoint), and a backend started without the signer key.
#include "backend/AccountToken.h"
#include "backend/Protocol.h"
#include "support/backend/ReferenceBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Starts a backend on a local port for each test, sends it signed HTTP calls and checks the
// status, the JSON and what reached the store. TokenFor signs with the same KEY that WithKey hands
// to the server, so a call counts as coming from the given uid. In the fixture, Post adds both
// headers and Ok also demands a 200 and parses the body. The last test builds a backend with
// default options instead, to see the calls fail for lack of a key.
constexpr const char* KEY = "the-signer-key";

// Only accountKey differs from the default options.
TestBackend::ReferenceBackendOptions WithKey(std::string key) {
    TestBackend::ReferenceBackendOptions options;
    options.server.accountKey = std::move(key);
    return options;
}

// An id token for uid as the game's authentication service signs it.
std::string TokenFor(const std::string& uid, const ordered_json& identities = ordered_json::object()) {
    // The signature covers everything before the dot: uid "u1" without identities gives
    // `uid|u1|{}`, then a dot and the HMAC in hex.
    std::string claims = "uid|" + uid + "|" + identities.dump();
    return claims + "." + BackendServer::HmacSha256Hex(KEY, claims);
}

class DatabaseEndpoints : public ::testing::Test {
protected:
    // The two headers do different jobs: TOKEN_HEADER admits the client, and the bearer token says
    // which account is calling.
    httplib::Result Post(const char* path, const std::string& body, const std::string& uid = "u1") {
        httplib::Headers headers{{BackendServer::TOKEN_HEADER, "test-token"},
                                 {BackendServer::ACCOUNT_HEADER, "Bearer " + TokenFor(uid)}};
        return client.Post(path, headers, body, "application/json");
    }
    // The answer of a call that must succeed.
    ordered_json Ok(const char* path, const ordered_json& body, const std::string& uid = "u1") {
        auto res = Post(path, body.dump(), uid);
        // ASSERT works only in functions returning void, so a lost connection is recorded with
        // EXPECT and the function leaves before touching res.
        EXPECT_TRUE(res) << path;
        if (!res) return {};
        EXPECT_EQ(res->status, 200) << path << " " << body.dump() << ": " << res->body;
        // With exceptions off, an unreadable body becomes a discarded value instead of throwing.
        return ordered_json::parse(res->body, nullptr, false);
    }
    static ordered_json Score(int s, int64_t t) { return {{"s", s}, {"n", "name"}, {"p", ""}, {"t", t}}; }

    // Must stay above `client`: members are built in order of declaration, and the client needs
    // the port.
    TestBackend::ReferenceBackend backend{WithKey(KEY)};
    httplib::Client client{"127.0.0.1", backend.Port()};
};

TEST_F(DatabaseEndpoints, ReadsAndQueriesAnswerInTheirShape) {
    Ok(BackendServer::PATH_DB_SET, {{"path", "user-scores/b/u1"}, {"value", Score(5, 1)}}, "u1");
    Ok(BackendServer::PATH_DB_SET, {{"path", "user-scores/b/u2"}, {"value", Score(9, 2)}}, "u2");
    // Leading, doubled and trailing slashes must not matter; this has to land beside u1 and u2.
    Ok(BackendServer::PATH_DB_SET, {{"path", "/user-scores//b/u3/"}, {"value", Score(7, 3)}}, "u3");

    // The limit keeps the highest entries but leaves them in ascending order: of 5, 7 and 9 it
    // returns 7 (u3), then 9 (u2).
    ordered_json top =
        Ok(BackendServer::PATH_DB_QUERY, {{"path", "user-scores/b"}, {"orderBy", "s"}, {"limitToLast", 2}});
    // ordered_json compares objects with their key order, so the store has to return s, n, p and t
    // in the order they were sent.
    EXPECT_EQ(top, ordered_json::parse(
                       R"({"children": [{"key": "u3", "value": {"s": 7, "n": "name", "p": "", "t": 3}},
                                                        {"key": "u2", "value": {"s": 9, "n": "name", "p": "", "t": 2}}]})"));
    // Ordered by another child, over every entry.
    ordered_json byTime = Ok(BackendServer::PATH_DB_QUERY, {{"path", "user-scores/b"}, {"orderBy", "t"}});
    ASSERT_EQ(byTime["children"].size(), 3u);
    // Times 1, 2, 3 put u3 last, while the scores would put u2 last, so a query that ignored
    // orderBy fails here.
    EXPECT_EQ(byTime["children"][0]["key"], "u1");
    EXPECT_EQ(byTime["children"][2]["key"], "u3");

    EXPECT_EQ(Ok(BackendServer::PATH_DB_GET, {{"path", "user-scores/b/u2/s"}}), ordered_json({{"value", 9}}));
    EXPECT_EQ(Ok(BackendServer::PATH_DB_GET, {{"path", "user-scores"}})["value"]["b"].size(), 3u);
    // A path that holds nothing is no error: it answers 200 with null.
    EXPECT_EQ(Ok(BackendServer::PATH_DB_GET, {{"path", "user-scores/none"}}),
              ordered_json({{"value", nullptr}}));
    // Writing null deletes the entry, so afterwards it reads like one that never existed.
    EXPECT_EQ(Ok(BackendServer::PATH_DB_SET, {{"path", "user-scores/b/u1"}, {"value", nullptr}}, "u1"),
              ordered_json({{"message", "ok"}}));
    EXPECT_TRUE(Ok(BackendServer::PATH_DB_GET, {{"path", "user-scores/b/u1"}})["value"].is_null());
}

TEST_F(DatabaseEndpoints, BodiesThatAreNoDatabaseCallGet400AndOversizedOnes413) {
    struct Case {
        const char* path;
        std::string body;
        int status;
        const char* mentions;
    };
    const Case cases[] = {
        {BackendServer::PATH_DB_SET, R"({"path": "users/u1", "value": )", 400, "not JSON"},
        {BackendServer::PATH_DB_SET, R"(["users/u1"])", 400, "object"},
        {BackendServer::PATH_DB_SET, R"({"value": {"v": 1}})", 400, "\"path\""},
        {BackendServer::PATH_DB_SET, R"({"path": 3, "value": {"v": 1}})", 400, "\"path\""},
        {BackendServer::PATH_DB_SET, R"({"path": "users/u1"})", 400, "\"value\""},
        {BackendServer::PATH_DB_SET, R"({"path": "users/u1\u0000", "value": {"v": 1}})", 400, "NUL"},
        {BackendServer::PATH_DB_QUERY, R"({"path": "user-scores/b"})", 400, "orderBy"},
        {BackendServer::PATH_DB_QUERY, R"({"path": "user-scores/b", "orderBy": "s", "limitToLast": "2"})",
         400, "limitToLast"},
        {BackendServer::PATH_DB_GET, "{}", 400, "\"path\""},
        {BackendServer::PATH_DB_SET,
         R"({"path": "users/u1", "value": {"v": 1, "pad": ")" + std::string(65 * 1024, 'x') + "\"}}", 413,
         "larger than"},
    };
    for (const Case& c : cases) {
        auto res = Post(c.path, c.body);
        ASSERT_TRUE(res) << c.path;
        // Cut to 60 characters so that the padded case does not flood the failure message.
        EXPECT_EQ(res->status, c.status) << c.path << " " << c.body.substr(0, 60);
        std::string message = ordered_json::parse(res->body, nullptr, false).value("message", "");
        EXPECT_NE(message.find(c.mentions), std::string::npos) << res->body;
    }
    EXPECT_TRUE(backend.Stored().DatabaseRead("", {}).empty());
    for (const auto& request : backend.Stored().Requests(BackendServer::PATH_DB_SET))
        EXPECT_NE(request.status, 200);
}

TEST(DatabaseEndpointsWithoutAKey, AnswerThatTheDatabaseIsNotSetUp) {
    TestBackend::ReferenceBackend backend;
    httplib::Client client("127.0.0.1", backend.Port());
    // The headers are the ones that work for the fixture's backend, so the refusal comes from the
    // server's missing key.
    httplib::Headers headers{{BackendServer::TOKEN_HEADER, "test-token"},
                             {BackendServer::ACCOUNT_HEADER, "Bearer " + TokenFor("u1")}};
    for (const char* path :
         {BackendServer::PATH_DB_GET, BackendServer::PATH_DB_SET, BackendServer::PATH_DB_QUERY}) {
        // One body serves all three paths. It has no orderBy, which a query would normally answer
        // with 400, so the 503 shows that the key is checked before the body.
        auto res =
            client.Post(path, headers, R"({"path": "users/u1", "value": {"v": 1}})", "application/json");
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 503) << path;
        EXPECT_NE(res->body.find("no signer key"), std::string::npos) << res->body;
    }
    EXPECT_TRUE(backend.Stored().DatabaseRead("", {}).empty());
}

} // namespace
