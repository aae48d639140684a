// Push messaging as the application core starts it: the token registration waits for both the QMUID and
// the token and reaches the reference backend on loopback; only the configured sender's messages arrive.
#include "support/backend/ReferenceBackend.h"
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/GameInfo.h"
#include "quenmar/accounts/FirebaseManager.h"
#include "quenmar/accounts/MessagingManager.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/utilities/WebService.h"

#include <gtest/gtest.h>

using namespace Quenmar;

namespace {

// Raises the application's push events by hand, has a MessagingService issue tokens and deliver
// messages, and steps frames until the effect can be read from the backend's store, the log or the
// message callback. The service is static to MessagingManager, so SetUp installs it and TearDown
// removes it around each test. RunUntil serves effects that must appear, RunFrames those that must
// not. The backend's address and token are set before a test raises its first event, so that a
// registration goes to this test's own backend.
class Messaging : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
        // With this flag off an issued token does not even reach the manager, as the last test
        // checks.
        app->SetFirebaseEnabled(true);
        service = std::make_shared<MessagingService>("sender-1");
        MessagingManager::SetService(service);
        messaging = rt().CreateObject("Messaging")->AddComponent<MessagingManager>();
        // GameInfo takes the address in Base64, SetRunAddress below takes the same address in
        // plain form.
        info.apiURL = backend.BaseUrlBase64();
        // This run's backend, as --backend names it.
        Backend::SetRunAddress(backend.BaseUrl());
        messaging->GetImpl().gameInfo = &info;
        messaging->GetImpl().backendToken = backend.Token();
    }
    void TearDown() override {
        // The service finishes its pending work while the scene still exists; the static pointer
        // is cleared last, after the runtime's teardown.
        service->WaitIdle();
        QuenmarFixture::TearDown();
        MessagingManager::SetService(nullptr);
    }
    // Frames until `done`, waiting on network activity (at most 20 ms each) between them.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300) {
        // The condition is tested before each frame and once more at the end, so it must have no
        // side effects. With the default 300 frames the network waits add up to at most 300 x 20
        // ms = 6 s.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            service->WaitIdle();
            if (Engine::WebClient* client = WebService::Client()) client->WaitForActivity(20);
            Step();
        }
        return done();
    }
    // Frames with the service's answers in between, for checks that nothing was sent: the registration
    // routine only sends after its wait, so no network wait is needed.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            service->WaitIdle();
            Step();
        }
    }
    size_t Registrations() { return backend.Stored().PushRegistrations().size(); }

    TestBackend::ReferenceBackend backend;
    GameInfo info;
    GameApplication* app = nullptr;
    MessagingManager* messaging = nullptr;
    std::shared_ptr<MessagingService> service;
};

TEST_F(Messaging, RegistrationWaitsForBothTheQmuidAndTheToken) {
    app->OnRegisterPN.Invoke();
    service->IssueToken("token-1");
    RunFrames(30);
    EXPECT_EQ(messaging->GetImpl().token, "token-1");
    EXPECT_EQ(Registrations(), 0u) << "no QMUID yet";

    app->OnSetQMUID.Invoke("qm-1");
    ASSERT_TRUE(RunUntil([&] { return Registrations() == 1; }));
    BackendServer::PushRecord sent = backend.Stored().PushRegistrations().front();
    EXPECT_EQ(sent.token, "token-1");
    EXPECT_EQ(sent.qmUid, "qm-1");
    EXPECT_EQ(sent.platform, "FCM");
    EXPECT_EQ(sent.bundleId, info.bundleId);

    // Token and QMUID are both known by now, so nothing but this limit keeps the second event from
    // sending.
    app->OnRegisterPN.Invoke(); // once per run
    RunFrames(30);
    EXPECT_EQ(Registrations(), 1u);
}

TEST_F(Messaging, AQmuidWithoutATokenSendsNothingAndTheBodyKeepsItsKeyOrder) {
    app->OnSetQMUID.Invoke("qm-1");
    app->OnRegisterPN.Invoke();
    RunFrames(30);
    EXPECT_EQ(Registrations(), 0u);
    messaging->GetImpl().token = "t";
    // The four comparisons chain the five keys in order. For an absent key find gives npos, the
    // largest size_t, so a missing key fails the comparison where it stands on the left.
    std::string body = messaging->GetImpl().PushRegisterParams();
    EXPECT_LT(body.find("\"token\""), body.find("\"platform\""));
    EXPECT_LT(body.find("\"platform\""), body.find("\"qmUid\""));
    EXPECT_LT(body.find("\"qmUid\""), body.find("\"bundleId\""));
    EXPECT_LT(body.find("\"bundleId\""), body.find("\"country\""));
}

TEST_F(Messaging, AFailedRegistrationIsLoggedAndNotRetried) {
    backend.Stop();
    TestSupport::LogCapture log;
    app->OnSetQMUID.Invoke("qm-1");
    app->OnRegisterPN.Invoke();
    service->IssueToken("token-1");
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Requesting failed: "); }));
    EXPECT_FALSE(log.Contains("Register Successful"));
    EXPECT_FALSE(log.Contains("token-1")) << "the token is never logged";
}

TEST_F(Messaging, OnlyTheConfiguredSendersMessagesReachTheChannelOnTheMainThread) {
    std::vector<std::string> bodies;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = true;
    messaging->SetMessageNotifyEvent([&](const std::string& body) {
        bodies.push_back(body);
        // And-ing keeps one delivery on a wrong thread visible even when later ones are on the
        // main thread.
        onMain = onMain && std::this_thread::get_id() == mainThread;
    });
    app->OnRegisterPN.Invoke();
    EXPECT_TRUE(service->Deliver({"sender-1", "Hi", "Come back"}));
    EXPECT_FALSE(service->Deliver({"someone-else", "Free", "Click here"}));
    // The result is not checked here: if no message came within 30 frames, the comparison below
    // fails on the empty list.
    RunUntil([&] { return !bodies.empty(); }, 30);
    EXPECT_EQ(bodies, (std::vector<std::string>{"Come back"}));
    EXPECT_TRUE(onMain);
}

TEST_F(Messaging, WithoutTheFirebaseFlagPushStaysOff) {
    // This hook is static, so the replacement must be in place before StartFirebase runs and be
    // set back afterwards, or later tests would see Firebase as unavailable.
    FirebaseManager::checkDependencies = [] { return DependencyStatus::UNAVAILABLE_MISSING; };
    FirebaseManager* firebase = rt().CreateObject("Firebase")->AddComponent<FirebaseManager>();
    TestSupport::LogCapture log;
    firebase->StartRoutine(firebase->StartFirebase());
    Step(2);
    FirebaseManager::checkDependencies = [] { return DependencyStatus::AVAILABLE; };
    // SetUp had switched the flag on, so it is the failed dependency check that switched it off.
    EXPECT_FALSE(app->IsFirebaseEnabled());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    app->OnRegisterPN.Invoke();
    app->OnSetQMUID.Invoke("qm-1");
    service->IssueToken("token-1");
    RunFrames(30);
    EXPECT_EQ(messaging->GetImpl().token, "");
    EXPECT_EQ(Registrations(), 0u);
}

} // namespace
