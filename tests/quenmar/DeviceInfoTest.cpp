// Device identity and registration on "player/auth" against a scripted loopback backend.
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::LogCapture;
using TestSupport::Reply;

namespace {

// Supplies the tracker and runs registration, but leaves Init to the tests, because stored
// settings and the platform adapter have to be in place before the device reads them.
class Registration : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
    }
    // True means that the routine came to an end, not that the backend accepted the device.
    // Refused, timed out and unreachable registrations return true as well, so tests check
    // NeedRegisterQMUID for the outcome.
    bool Register() { return RunToEnd(DeviceInfo::Instance().RegisterQMUID(&info)); }
    GameInfo info;
    TrackingManager* tracking = nullptr;
};

} // namespace

TEST_F(Registration, AFirstStartWithoutAdvertisingIdRegistersAndReportsTheFirstOpen) {
    // Stored before Init so that the device picks it up. It comes back in the first open event and
    // in the request body.
    OfflineData::SetString(GameApplicationAndroid::DEVICE_ID_SETTING, "dev-42");
    DeviceInfo& device = DeviceInfo::Instance();
    device.Init();
    ASSERT_EQ(device.QMUID().size(), 36u);
    EXPECT_EQ(OfflineData::GetString(DeviceInfo::QMUID_KEY), device.QMUID());
    EXPECT_TRUE(device.NeedRegisterQMUID());
    device.TrackFirstOpen();
    ASSERT_EQ(tracking->GetQueue().size(), 1u);
    EXPECT_EQ(tracking->GetQueue()[0].event.eventName, "first_open");
    // The event writes "UNKNOWN" in front of the device id, while the request below sends an empty
    // advertisingId.
    EXPECT_EQ(tracking->GetQueue()[0].event.value, "UNKNOWN,dev-42");

    backend.Script("player/auth", {Reply::Ok(R"({"message":"registered"})")});
    ASSERT_TRUE(Register());
    auto requests = backend.Requests("player/auth");
    ASSERT_EQ(requests.size(), 1u);
    // Compared as a whole, so a renamed, reordered, added or missing field fails the test.
    EXPECT_EQ(requests[0].body,
              R"({"advertisingId":"","developerDeviceId":"dev-42","bundleId":"com.quenmar.tallorder",)"
              R"("platform":"Android","country":"US","device":"Simulated Android Phone",)"
              R"("osVersion":"Android OS 13 / API-33","qmUid":")" +
                  device.QMUID() + R"(","facebookId":""})");
    EXPECT_EQ(device.AdvertisingID(), "");
    EXPECT_FALSE(device.NeedRegisterQMUID());
    // The fallback is true, so this passes only if false was really stored; a missing key would
    // fail.
    EXPECT_FALSE(OfflineData::GetBool(DeviceInfo::QMUID_REGISTER_KEY, true));

    // The next start reuses the QMUID and neither reports a first open nor registers again.
    std::string qmuid = device.QMUID();
    // Dropping the instance imitates a restart: the new one knows just what OfflineData kept. The
    // id was copied beforehand because the device reference belongs to the old instance.
    DeviceInfo::ResetInstance();
    DeviceInfo::Instance().Init();
    EXPECT_EQ(DeviceInfo::Instance().QMUID(), qmuid);
    EXPECT_FALSE(DeviceInfo::Instance().NeedTrackFirstOpen());
    ASSERT_TRUE(Register());
    // Still the one request from the first start, although Register ran to its end again.
    EXPECT_EQ(backend.Count("player/auth"), 1u);
}

TEST_F(Registration, AnythingButA200KeepsTheRegistrationDueForTheNextStart) {
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        bool down;
        const char* logLine;
    };
    const Case cases[] = {
        {"500", {Reply::Status(500, "nope")}, false, "500 - Authen Error with message: HTTP 500"},
        {"204", {Reply::Status(204)}, false, "[Authen]Response code: 204"},
        {"slow", {Reply::Hold()}, false, "Authen Error with message: timed out"},
        {"down", {}, true, "Authen Error with message:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a completed registration. Without its QMUID the device
        // counts as new again and registration falls due.
        OfflineData::ClearKey(DeviceInfo::QMUID_KEY);
        DeviceInfo::ResetInstance();
        DeviceInfo::Instance().Init();
        // The address is set in every round, so the dead one used by the last case cannot leak
        // into the others.
        Backend::SetRunAddress(c.down ? TestSupport::DEAD_BACKEND : backend.Base());
        backend.Script("player/auth", c.replies);
        LogCapture logs;
        // Has to end for the held reply too, which relies on the request's own time-out.
        ASSERT_TRUE(Register());
        EXPECT_TRUE(logs.Contains(c.logLine));
        EXPECT_TRUE(DeviceInfo::Instance().NeedRegisterQMUID());
        // A restart tries again, and a 200 ends it.
        Backend::SetRunAddress(backend.Base());
        DeviceInfo::ResetInstance();
        DeviceInfo::Instance().Init();
        // Read by a fresh instance, so the need to register must have survived in storage and not
        // just in memory.
        EXPECT_TRUE(DeviceInfo::Instance().NeedRegisterQMUID());
        backend.Script("player/auth", {Reply::Ok("{}")});
        ASSERT_TRUE(Register());
        EXPECT_FALSE(OfflineData::GetBool(DeviceInfo::QMUID_REGISTER_KEY, true));
    }
}

TEST_F(Registration, TheDesktopHasTheEditorIdAndSendsNothing) {
    // The adapter is replaced before Init, because the id, platform and country are taken from it.
    GameApplication::SetImpl(std::make_unique<GameApplicationEditor>());
    DeviceInfo& device = DeviceInfo::Instance();
    device.Init();
    EXPECT_EQ(device.QMUID(), "EDITOR");
    EXPECT_EQ(device.Platform(), "iOS");
    EXPECT_EQ(device.Country(), "EN");
    ASSERT_TRUE(Register());
    // Registration ended without a request, so the desktop leaves no trace on the backend.
    EXPECT_EQ(backend.Count("player/auth"), 0u);
}

TEST_F(Registration, IdsAndTokensStayOutOfTheLog) {
    DeviceInfo& device = DeviceInfo::Instance();
    device.Init();
    LogCapture logs;
    Logger::Error("something failed");
    // Log lines carry the first eight characters of the QMUID, enough to tell devices apart
    // without the full id that the loop below forbids.
    EXPECT_TRUE(logs.Contains("[" + device.QMUID().substr(0, 8) + "]something failed"));
    backend.Script("player/auth", {Reply::Ok("{}")});
    ASSERT_TRUE(Register());
    for (const std::string& line : logs.lines) {
        EXPECT_EQ(line.find(device.QMUID()), std::string::npos) << line;
        // This also needs a device id that is not empty, since searching for an empty string finds
        // it at position 0.
        EXPECT_EQ(line.find(device.DeveloperDeviceID()), std::string::npos) << line;
    }
    // The first four characters of a value stay and the rest becomes "***". Empty values and the
    // plain "id" field are left alone. An escaped quote does not end the value, and its backslash
    // counts as a character: the four kept are a, \, " and b.
    EXPECT_EQ(Utils::RedactIds(R"({"qmUid":"abcdef","id":"12","userId":"","advertisingId":"a\"bcdef"})"),
              R"({"qmUid":"abcd***","id":"12","userId":"","advertisingId":"a\"b***"})");
}
