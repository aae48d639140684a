// Which addresses the framework fetches from, how links are encoded, and the time-outs measured on the
// service's own clock.
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"
#include "quenmar/utilities/WebService.h"

using namespace Quenmar;
using TestSupport::Reply;

TEST(WebAddresses, HttpsAnywhereAndPlainHttpOnlyOnThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://backend.example.org/rc/fetch", true},
        {"HTTPS://cdn.example.org/a.png", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.5.6.7/x", true},
        {"http://localhost:9/", true},
        {"http://[::1]:8080/x", true},
        {"http://example.org/config.json", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://127.0.0.1@evil.example.org/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebService::IsAllowedAddress(c.url), c.allowed) << c.url;
    EXPECT_TRUE(WebService::IsReservedInvalidHost("https://backend.quenmar.invalid/"));
    // User info, the port, the trailing dot and upper case must not hide the reserved ending. In
    // the next address "invalid" is the first label, not the last, so it does not count.
    EXPECT_TRUE(WebService::IsReservedInvalidHost("https://user@x.INVALID.:443/p"));
    EXPECT_FALSE(WebService::IsReservedInvalidHost("https://invalid.example.org/"));
    EXPECT_EQ(WebService::PercentEncode("https://a.b/c?d=1&e=2#f g"),
              "https%3A%2F%2Fa.b%2Fc%3Fd%3D1%26e%3D2%23f%20g");
}

class BackendAddress : public TestSupport::QuenmarFixture {};

TEST_F(BackendAddress, TheRunAddressBeatsTheSettingWhichBeatsThePackagedOne) {
    GameInfo info; // the packaged placeholder under ".invalid"
    // An empty run address clears the override, so that the lower-ranking sources can be seen.
    Backend::SetRunAddress("");
    EXPECT_EQ(Backend::BaseURL(&info), "") << "a placeholder is never asked";
    // apiURL holds Base64 text, which BaseURL decodes.
    info.apiURL = Utils::EncodeBase64("https://api.example.org/v1/");
    EXPECT_EQ(Backend::BaseURL(&info), "https://api.example.org/v1/");
    OfflineData::SetString(Backend::ADDRESS_SETTING, "http://127.0.0.1:7000");
    // The setting was stored without a final slash; BaseURL adds it.
    EXPECT_EQ(Backend::BaseURL(&info), "http://127.0.0.1:7000/");
    EXPECT_TRUE(Backend::SetRunAddress("http://127.0.0.1:7001/"));
    EXPECT_EQ(Backend::BaseURL(&info), "http://127.0.0.1:7001/");
    EXPECT_FALSE(Backend::SetRunAddress("http://backend.example.org/"));
    // A refused address leaves the previous one in force.
    EXPECT_EQ(Backend::GetRunAddress(), "http://127.0.0.1:7001/");
    // A stored address that is neither https nor local is passed over.
    Backend::SetRunAddress("");
    OfflineData::SetString(Backend::ADDRESS_SETTING, "http://backend.example.org/");
    EXPECT_EQ(Backend::BaseURL(&info), "https://api.example.org/v1/");
}

class WebTimeouts : public TestSupport::BackendFixture {};

TEST_F(WebTimeouts, ARequestEndsAsATimeOutOnTheServicesClockNotTheWallClock) {
    backend.Script("slow", {Reply::Hold()});
    Engine::WebRequest request;
    request.url = backend.Url("slow");
    request.timeoutSeconds = 5;
    auto operation = WebService::Get()->Send(std::move(request));
    // 4.9 seconds stay just under the limit of 5. The 12 below is merely a ceiling for the wait.
    FramesFor(4.9f);
    EXPECT_FALSE(operation->IsDone());
    ASSERT_TRUE(FramesUntil([&] { return operation->IsDone(); }, 12));
    EXPECT_EQ(operation->Response().status, Engine::WebStatus::NETWORK_ERROR);
    // The status alone does not single out a time-out; callers have to read this flag.
    EXPECT_TRUE(operation->Response().timedOut);
}
