// The reference backend as the game meets it: each endpoint's answer, what gets stored, and how it
// refuses requests without the token, with a malformed body or too big a body.
#include "backend/Protocol.h"
#include "support/backend/ReferenceBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using TestBackend::ReferenceBackend;

namespace {

// Sends requests to a backend started for each test and then reads its store directly through
// backend.Stored(), so the answer and its effect are checked apart from each other. Post sends raw
// text with a token of choice, while PostJson sends JSON with the right token and checks the
// status. Batch builds the event upload that the storage, token and malformed-body tests start
// from, the last of these spoiling one thing at a time. The exact row counts hold because no test
// shares a backend with another.
const char* QMUID = "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f";

// Event times rise by 1 ms from firstTime, and each value is "v" plus the time modulo 100: a start
// at 1766650000000 with count 5 gives v0 to v4. Two batches with the same session and name and
// overlapping times therefore contain identical events, which the duplicate checks depend on.
json Batch(const std::string& session, int64_t firstTime, int count, const std::string& name = "open") {
    json events = json::array();
    for (int i = 0; i < count; ++i)
        events.push_back({{"eventName", name},
                          {"value", "v" + std::to_string((firstTime + i) % 100)},
                          {"timeInMs", firstTime + i},
                          {"id", session},
                          {"cfgId", "backend-2"},
                          {"appVersion", "0.1.0-2"},
                          {"level", "3"}});
    // Device data is sent once per batch, and only subMessages differ from event to event; the
    // server has to copy the device data onto every event it stores.
    return {{"bundleId", "com.studio.tall"}, {"country", "DE"},      {"device", "Pixel 7"},
            {"platform", "Android"},         {"qmUid", QMUID},       {"osVersion", "Android OS 14"},
            {"qmSdkVersion", "0.6.0"},       {"subMessages", events}};
}

class BackendEndpoints : public ::testing::Test {
protected:
    httplib::Result Post(const std::string& path, const std::string& body, const char* token = "test-token") {
        httplib::Headers headers;
        // A null token leaves the header out altogether, while an empty one sends the header
        // without a value; the token test uses both.
        if (token) headers.emplace(BackendServer::TOKEN_HEADER, token);
        return client.Post(path.c_str(), headers, body, "application/json");
    }
    json PostJson(const std::string& path, const json& body, int expectedStatus = 200) {
        auto res = Post(path, body.dump());
        EXPECT_TRUE(res) << path;
        // The empty result is a JSON null, so a caller's lookup gives null and its comparison
        // fails instead of crashing on a missing response.
        if (!res) return {};
        EXPECT_EQ(res->status, expectedStatus) << path << ": " << res->body;
        return json::parse(res->body, nullptr, false);
    }

    // Declared before `client`, which needs the port when it is built; the reverse order of
    // destruction closes the client before the server.
    ReferenceBackend backend;
    httplib::Client client{"127.0.0.1", backend.Port()};
};

} // namespace

TEST_F(BackendEndpoints, RegistrationStoresTheDeviceAndAnswers200) {
    json authen = {{"advertisingId", ""},
                   {"developerDeviceId", "dev-1"},
                   {"bundleId", "com.studio.tall"},
                   {"platform", "Android"},
                   {"country", "DE"},
                   {"device", "Pixel 7"},
                   {"osVersion", "Android OS 14"},
                   {"qmUid", QMUID},
                   {"facebookId", ""}};
    EXPECT_EQ(PostJson(BackendServer::PATH_AUTH, authen)["message"], "registered");
    // The same qmUid with another country must update the device already stored, not add a second
    // one.
    authen["country"] = "FR";
    PostJson(BackendServer::PATH_AUTH, authen);

    auto devices = backend.Stored().Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].qmUid, QMUID);
    EXPECT_EQ(devices[0].country, "FR");
    EXPECT_EQ(devices[0].developerDeviceId, "dev-1");
    // Both calls count, even though they share one row.
    EXPECT_EQ(devices[0].registrations, 2);
    auto requests = backend.Stored().Requests(BackendServer::PATH_AUTH);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[0].qmUid, QMUID);
    // The request log keeps each body as it arrived, so the first one still says DE although the
    // device now says FR.
    EXPECT_EQ(json::parse(requests[0].body)["country"], "DE");
}

TEST_F(BackendEndpoints, EventBatchesAreStoredFieldByFieldAndAResentBatchOnce) {
    json answer = PostJson(BackendServer::PATH_EVENTS, Batch("session-a", 1766650000000, 5));
    EXPECT_EQ(answer["stored"], 5);
    EXPECT_EQ(answer["duplicates"], 0);

    // The same batch again (its acknowledgement was lost), then one that overlaps it by two events.
    answer = PostJson(BackendServer::PATH_EVENTS, Batch("session-a", 1766650000000, 5));
    EXPECT_EQ(answer["stored"], 0);
    EXPECT_EQ(answer["duplicates"], 5);
    // This batch covers offsets 3 to 6. Offsets 3 and 4 came with the first batch, so 5 and 6 are
    // new, and the store grows from 5 to 7 events.
    answer = PostJson(BackendServer::PATH_EVENTS, Batch("session-a", 1766650000003, 4));
    EXPECT_EQ(answer["stored"], 2);
    EXPECT_EQ(answer["duplicates"], 2);

    auto events = backend.Stored().Events(BackendServer::QUEUE_EVENT);
    ASSERT_EQ(events.size(), 7u);
    // Events come back oldest first, so this is the one at offset 0.
    const BackendServer::EventRecord& e = events[0];
    EXPECT_EQ(e.eventName, "open");
    EXPECT_EQ(e.value, "v0");
    EXPECT_EQ(e.timeInMs, 1766650000000);
    // Some names change between wire and store: the event's "id" becomes sessionId, and the
    // batch's "qmSdkVersion" becomes sdkVersion.
    EXPECT_EQ(e.sessionId, "session-a");
    EXPECT_EQ(e.cfgId, "backend-2");
    EXPECT_EQ(e.appVersion, "0.1.0-2");
    EXPECT_EQ(e.level, "3");
    EXPECT_EQ(e.qmUid, QMUID);
    EXPECT_EQ(e.platform, "Android");
    EXPECT_EQ(e.country, "DE");
    EXPECT_EQ(e.device, "Pixel 7");
    EXPECT_EQ(e.osVersion, "Android OS 14");
    EXPECT_EQ(e.sdkVersion, "0.6.0");
    EXPECT_EQ(e.bundleId, "com.studio.tall");

    // Another session, or the cross-promotion queue, is not a duplicate of the same times and names.
    EXPECT_EQ(PostJson(BackendServer::PATH_EVENTS, Batch("session-b", 1766650000000, 5))["stored"], 5);
    EXPECT_EQ(PostJson(BackendServer::PATH_XPROMO,
                       Batch("session-a", 1766650000000, 2, "impression_cross_promo"))["stored"],
              2);
    EXPECT_EQ(backend.Stored().Events(BackendServer::QUEUE_XPROMO).size(), 2u);
    // A device known only from its events is listed, unregistered.
    auto devices = backend.Stored().Devices();
    // Every upload carried the same qmUid, so the two sessions and both queues still add up to one
    // device.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].registrations, 0);
}

TEST_F(BackendEndpoints, ConfigurationIsHandedOutAndServedDirectlyAndThroughTheProxy) {
    json asked = {
        {"bundleId", "com.studio.tall"}, {"qmUid", QMUID}, {"platform", "Android"}, {"buildNumber", 2}};
    std::string link = PostJson(BackendServer::PATH_CONFIG, asked)["message"];
    // BaseUrl already ends in a slash, so the path is appended without one.
    EXPECT_EQ(link, backend.BaseUrl() + "files/tall-order-2.json");

    auto direct = client.Get("/files/tall-order-2.json");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->status, 200);
    EXPECT_EQ(json::parse(direct->body)["cfgId"], "backend-2");

    // The link is itself a URL, so it has to be percent-encoded to travel as one query value. The
    // encoder comes from httplib's internal namespace and may move when the library is updated.
    auto proxied = client.Get(("/game/proxy?link=" + httplib::detail::encode_query_param(link)).c_str());
    ASSERT_TRUE(proxied);
    EXPECT_EQ(proxied->status, 200);
    // The proxy must hand on the file byte for byte.
    EXPECT_EQ(proxied->body, direct->body);
    // A GET has no body, so the log keeps the decoded link in that field.
    EXPECT_EQ(backend.Stored().Requests(BackendServer::PATH_PROXY).at(0).body, link);
}

TEST_F(BackendEndpoints, TheProxyAndTheFilePathServeOnlyListedFiles) {
    // The links ask for other hosts, the manifest, an image and a path that climbs out of the
    // folder; in the encoded ones %2F..%2F turns into /../ once decoded. The image shows that a
    // file served under /files/ is not thereby open to such a link.
    const char* refused[] = {
        "/game/proxy?link=http%3A%2F%2F169.254.169.254%2Flatest%2Fmeta-data",
        "/game/proxy?link=https%3A%2F%2Fexample.invalid%2Fetc%2Fpasswd",
        "/game/proxy?link=http%3A%2F%2F127.0.0.1%2Ffiles%2Fbackend.json",
        "/game/proxy?link=http%3A%2F%2F127.0.0.1%2Ffiles%2Fsky-sorter.png",
        "/game/proxy?link=http%3A%2F%2F127.0.0.1%2Ffiles%2F..%2F..%2FCMakeLists.txt",
        "/game/proxy",
        "/files/backend.json",
        "/files/..%2Fbackend.json",
        "/files/.hidden",
        "/files/nothing.json",
    };
    for (const char* path : refused) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        // Every refusal looks the same, whether the file is missing, hidden or merely not listed.
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST_F(BackendEndpoints, CampaignsLinkTheirImagesAndPingsAndLeaveOutTheAskingGame) {
    // The request comes from com.quenmar.gemgarden, and the single campaign left is for a
    // different bundle.
    json list = PostJson(BackendServer::PATH_PROMO,
                         {{"qmUid", QMUID}, {"platform", "Android"}, {"bundleId", "com.quenmar.gemgarden"}});
    ASSERT_TRUE(list.is_array());
    // Has to stop the test on failure, because list[0] is read next.
    ASSERT_EQ(list.size(), 1u);
    const json& c = list[0];
    EXPECT_EQ(c["campaignId"], "101");
    EXPECT_EQ(c["name"], "Sky Sorter");
    EXPECT_EQ(c["bundleId"], "com.quenmar.skysorter");
    EXPECT_EQ(c["appId"], "1000000101");
    EXPECT_EQ(c["resolution"], "128x128");
    EXPECT_EQ(c["imageLink"], backend.BaseUrl() + "files/sky-sorter.png");

    auto image = client.Get("/files/sky-sorter.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    // rfind with position 0 can match only at the very start, which makes this a prefix check for
    // the PNG signature.
    EXPECT_EQ(image->body.rfind("\x89PNG", 0), 0u);

    for (const char* link : {"impressionLink", "clickedLink"}) {
        std::string url = c[link];
        auto ping = client.Get(url.substr(backend.BaseUrl().size() - 1).c_str());
        ASSERT_TRUE(ping) << link;
        EXPECT_EQ(ping->status, 200) << link;
    }
    // Pings are kept in the order of arrival, impression first because the loop calls that link
    // first.
    auto pings = backend.Stored().Pings();
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0].kind, BackendServer::PING_IMPRESSION);
    EXPECT_EQ(pings[1].kind, BackendServer::PING_CLICK);
    EXPECT_EQ(pings[1].campaignId, "101");
    // The GET sends no body and no user header, so campaign and qmUid can only come from the link
    // that the campaign list handed out.
    EXPECT_EQ(pings[1].qmUid, QMUID);
}

TEST_F(BackendEndpoints, BuildNumberImpressionAndPushRegistration) {
    // The build number is answered as text, not as a JSON number.
    EXPECT_EQ(PostJson(BackendServer::PATH_BUILD,
                       {{"bundleId", "com.studio.tall"}, {"platform", "android"}})["message"],
              "2");

    json impression = {{"adUnitId", "unit-1"},
                       {"adUnitName", "Banner"},
                       {"adUnit", "banner"},
                       {"currency", "USD"},
                       {"revenue", 0.0125},
                       {"adNetwork", "net"},
                       {"placement", "p1"},
                       {"adgroupPriority", -1},
                       {"country", "de"},
                       {"precision", "exact"},
                       {"impressions", 1},
                       {"date", ""},
                       {"timestamp", 1766650000123.0},
                       {"advertisingId", ""},
                       {"advertisingIdType", ""},
                       {"userId", QMUID},
                       {"mediation", "mopub"},
                       {"platform", "android"},
                       {"bundleId", "com.studio.tall"}};
    EXPECT_EQ(PostJson(BackendServer::PATH_IMPRESSION, impression)["message"], "ok");
    // A second attempt of the same record (its answer was lost) is not counted twice.
    EXPECT_EQ(PostJson(BackendServer::PATH_IMPRESSION, impression)["message"], "duplicate");
    auto impressions = backend.Stored().Impressions();
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_DOUBLE_EQ(impressions[0].revenue, 0.0125);
    // The time travels as a floating-point number; 1766650000123 is far below 2^53, so a double
    // holds it to the millisecond.
    EXPECT_DOUBLE_EQ(impressions[0].timestamp, 1766650000123.0);
    // A negative priority is a legal value and must survive storage with its sign.
    EXPECT_EQ(impressions[0].adgroupPriority, -1);
    EXPECT_EQ(impressions[0].precision, "exact");

    json push = {{"token", "fcm-token-1"},
                 {"platform", "FCM"},
                 {"qmUid", QMUID},
                 {"bundleId", "com.studio.tall"},
                 {"country", "DE"}};
    EXPECT_EQ(PostJson(BackendServer::PATH_PUSH, push)["message"], "registered");
    // A new token for the same qmUid and bundle replaces the old one, so one registration is left,
    // holding the latest token.
    push["token"] = "fcm-token-2";
    PostJson(BackendServer::PATH_PUSH, push);
    auto pushes = backend.Stored().PushRegistrations();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].token, "fcm-token-2");
}

TEST_F(BackendEndpoints, RequestsWithoutTheTokenAreRefusedAndKeptWithoutTheirBody) {
    // The batch itself is valid, so the token is the only thing that can get it refused.
    std::string body = Batch("s", 1, 5).dump();
    // The cases are no header, an empty one, one character short, one too many and the wrong case,
    // so only an exact match may pass. The cast gives the list a single element type; a bare
    // nullptr next to string literals would not compile.
    for (const char* token :
         {static_cast<const char*>(nullptr), "", "test-toke", "test-token2", "TEST-TOKEN"}) {
        auto res = Post(BackendServer::PATH_EVENTS, body, token);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << (token ? token : "(none)");
    }
    EXPECT_TRUE(backend.Stored().Events().empty());
    auto requests = backend.Stored().Requests(BackendServer::PATH_EVENTS);
    // Refused requests are logged too, one row for each of the five.
    ASSERT_EQ(requests.size(), 5u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.status, 401);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(BackendEndpoints, MalformedBodiesGet400NamingTheProblemAndStoreNothing) {
    struct Case {
        const char* path;
        std::string body;
        const char* mentions;
    };
    // Every variant starts from a valid one-event batch and spoils a single thing, so the reported
    // problem can only be that one.
    json noUid = Batch("s", 1, 1);
    noUid.erase("qmUid");
    json textTime = Batch("s", 1, 1);
    textTime["subMessages"][0]["timeInMs"] = "1";
    json numberValue = Batch("s", 1, 1);
    numberValue["subMessages"][0]["value"] = 3;
    std::string nulValue = Batch("s", 1, 1).dump();
    // With firstTime 1 the value is "v1", and the four characters replaced are that text with its
    // quotes. If Batch built its values differently, find would return npos and replace would
    // throw.
    nulValue.replace(nulValue.find("\"v1\""), 4, "\"\\u0000\"");
    std::string badUtf8 = Batch("s", 1, 1).dump();
    // Patched into the finished text because dump() throws on invalid UTF-8. The byte 0xFF never
    // occurs in UTF-8, so the parser rejects the whole body.
    badUtf8.replace(badUtf8.find("\"v1\""), 4, "\"\xff\"");
    // One event over the limit. The body must still fit within the size limit, or the answer would
    // be 413 instead of 400.
    json tooMany = Batch("s", 1, static_cast<int>(BackendServer::MAX_BATCH_EVENTS) + 1);
    const Case cases[] = {
        {BackendServer::PATH_EVENTS, "{\"qmUid\": \"x\", \"subMessages\": [", "not JSON"},
        {BackendServer::PATH_EVENTS, "[]", "object"},
        {BackendServer::PATH_EVENTS, noUid.dump(), "qmUid"},
        {BackendServer::PATH_EVENTS, textTime.dump(), "timeInMs"},
        {BackendServer::PATH_EVENTS, numberValue.dump(), "value"},
        {BackendServer::PATH_EVENTS, tooMany.dump(), "at most"},
        {BackendServer::PATH_AUTH, R"({"qmUid": ""})", "qmUid"},
        {BackendServer::PATH_IMPRESSION, R"({"userId": "u", "revenue": "lots"})", "revenue"},
        {BackendServer::PATH_PUSH, R"({"qmUid": "u"})", "token"},
        {BackendServer::PATH_CONFIG, R"({"buildNumber": "2"})", "buildNumber"},
        // Text no database column takes: a batch holding it would fail to store and be resent for ever.
        {BackendServer::PATH_EVENTS, nulValue, "NUL"},
        {BackendServer::PATH_EVENTS, badUtf8, "not JSON"},
    };
    for (const Case& c : cases) {
        auto res = Post(c.path, c.body);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 400) << c.path << " " << c.body.substr(0, 60);
        // The answer has to name the field or the rule, so that whoever sent the body can find the
        // mistake.
        EXPECT_NE(res->body.find(c.mentions), std::string::npos) << res->body;
    }
    EXPECT_TRUE(backend.Stored().Events().empty());
    // Stored events alone are enough to get a device listed, so this also shows that no refused
    // batch left a device behind.
    EXPECT_TRUE(backend.Stored().Devices().empty());
    EXPECT_TRUE(backend.Stored().Impressions().empty());
}

TEST_F(BackendEndpoints, OversizedBodiesGet413) {
    // 66560 spaces are not JSON either, so 413 instead of 400 shows that the size is checked
    // before the body is parsed.
    auto res = Post(BackendServer::PATH_EVENTS, std::string(65 * 1024, ' '));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(backend.Stored().Events().empty());
}
