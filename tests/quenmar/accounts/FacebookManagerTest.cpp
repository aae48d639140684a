// Facebook start-up and the event mirror.
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/accounts/FacebookManager.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/TrackingManager.h"

#include <gtest/gtest.h>

using namespace Quenmar;

namespace {

// Each test gets a fresh FacebookManager, but SetUp does not run its start routine, so a test
// decides when the SDK comes up.
class FacebookStart : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        facebook = rt().CreateObject("Facebook")->AddComponent<FacebookManager>();
    }
    FacebookManager* facebook = nullptr;
};

TEST_F(FacebookStart, TheStartRoutineWaitsForActivationAndTheMirrorParsesNumbers) {
    // Sent before the start routine has run, so it must be dropped: the size check below counts
    // only the events of the cases.
    facebook->SendFBEvent("early", "1");
    Engine::RoutineHandle start = facebook->StartRoutine(facebook->StartFacebook());
    EXPECT_TRUE(start.IsRunning());
    Step(3);
    EXPECT_FALSE(start.IsRunning());
    EXPECT_EQ(facebook->GetSdk().activations, 1);

    struct Case {
        const char* value;
        std::optional<float> sum;
    };
    // A sum is kept only when the whole text is a finite number: "-2" gives -2, while "3.5x" fails
    // on its tail and "nan" is refused although it names a float value.
    const Case cases[] = {{"3.5", 3.5f},      {"-2", -2.0f},          {"level_3", std::nullopt},
                          {"", std::nullopt}, {"3.5x", std::nullopt}, {"nan", std::nullopt}};
    for (const Case& c : cases)
        facebook->SendFBEvent("ev", c.value);
    const auto& events = facebook->GetSdk().events;
    // Must stop the test on a mismatch, because the loop pairs events[i] with cases[i] by index.
    ASSERT_EQ(events.size(), std::size(cases)) << "nothing is logged before the SDK is initialised";
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(events[i].name, "ev");
        EXPECT_EQ(events[i].valueToSum, cases[i].sum);
    }

    // Once initialised, a second start activates at once.
    Engine::RoutineHandle again = facebook->StartRoutine(facebook->StartFacebook());
    Step();
    EXPECT_FALSE(again.IsRunning());
    EXPECT_EQ(facebook->GetSdk().activations, 2);
}

} // namespace

namespace {

TEST_F(FacebookStart, TrackingEventsReachFacebook) {
    // Tracking reports events on the phones only.
    GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
    // The facebook pointer dangles from here until the new manager is assigned below, after the
    // TrackingManager has been created.
    rt().DestroyImmediate(&facebook->GetSceneObject());
    rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
    facebook = rt().CreateObject("Facebook")->AddComponent<FacebookManager>();
    facebook->StartRoutine(facebook->StartFacebook());
    Step(3);
    // Goes through the static tracking call rather than SendFBEvent, so it checks the forwarding
    // as well as the parsing.
    TrackingManager::SendEvent("level_end", "3.5");
    ASSERT_FALSE(facebook->GetSdk().events.empty());
    EXPECT_EQ(facebook->GetSdk().events.back().name, "level_end");
    EXPECT_EQ(facebook->GetSdk().events.back().valueToSum, 3.5f);
}

} // namespace

TEST(FacebookSdkStandIn, KeepsOnlyTheNewestEventsOfALongSession) {
    Quenmar::FacebookSdk sdk;
    // Logs event_0 to event_(MAX_EVENTS + 4), five over the limit, so event_0 to event_4 fall out
    // and event_5 becomes the oldest.
    for (size_t i = 0; i < Quenmar::FacebookSdk::MAX_EVENTS + 5; ++i)
        sdk.LogAppEvent("event_" + std::to_string(i), std::nullopt);
    ASSERT_EQ(sdk.events.size(), Quenmar::FacebookSdk::MAX_EVENTS);
    EXPECT_EQ(sdk.events.front().name, "event_5");
    EXPECT_EQ(sdk.events.back().name, "event_" + std::to_string(Quenmar::FacebookSdk::MAX_EVENTS + 4));
}
