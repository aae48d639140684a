// Audio ads after dismissed interstitials: the interval of real time, the 2-second look for an available
// ad, the tracking events, and a manager without a key that does not subscribe again on every start.
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/PlayOnManager.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/TrackingManager.h"

#include <algorithm>

using namespace Quenmar;
using TestSupport::QuenmarFixture;

namespace {

class AudioAds : public QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        // Tracking only reports on the phone's platforms.
        GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
        tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
        tracking->OnSendEvent.Add(
            [this](const std::string& name, const std::string&) { sent.push_back(name); });
        mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
        audio = rt().CreateObject("AudioAds")->AddComponent<PlayOnManager>();
        audio->IsInitializeAtStart = false;
        audio->YOUR_APP_KEY_ANDROID = "audio-key";
    }
    void Run(double seconds) { Step(int(seconds * 60 + 0.5)); }
    // Events as tracking was handed them: its queue empties as it sends.
    size_t Count(const std::string& name) const { return size_t(std::count(sent.begin(), sent.end(), name)); }
    TrackingManager* tracking = nullptr;
    std::vector<std::string> sent;
    MopubMediation* mediation = nullptr;
    PlayOnManager* audio = nullptr;
};

TEST_F(AudioAds, ADismissedInterstitialPlaysOneOncePerInterval) {
    audio->GetSdk().availableAfterSeconds = 0.5f;
    PlayOnManager::Initialize();
    EXPECT_TRUE(audio->GetSdk().IsInitialized());
    Run(10);
    mediation->interstitialDismissedEvent.Invoke(); // before the first 30 s: nothing is tried
    Run(1);
    EXPECT_EQ(audio->GetShownCount(), 0);
    Run(21);
    mediation->interstitialDismissedEvent.Invoke();
    Step(2);
    EXPECT_EQ(audio->GetShownCount(), 1);
    EXPECT_TRUE(audio->GetSdk().IsPlaying());
    EXPECT_FALSE(audio->GetSdk().IsMuted());
    Run(10);
    mediation->interstitialDismissedEvent.Invoke(); // 10 s later: the interval check fails
    Run(3);
    EXPECT_EQ(audio->GetShownCount(), 1);
    EXPECT_EQ(Count("impression_OdeeoAds"), 1u);
    EXPECT_EQ(Count("closed_OdeeoAds"), 1u);
    EXPECT_EQ(Count("rewarded_OdeeoAds"), 1u);
}

TEST_F(AudioAds, AnAdIsLookedForDuringTwoSeconds) {
    struct Case {
        float availableAfter;
        int shown;
    };
    for (const Case& c : {Case{1.5f, 1}, Case{2.5f, 0}}) {
        SCOPED_TRACE(c.availableAfter);
        audio->SetDelayTimer(0);
        audio->GetSdk().availableAfterSeconds = -1;
        PlayOnManager::Initialize();
        int before = audio->GetShownCount();
        audio->ShowAudioAds();
        audio->GetSdk().MakeAvailableIn(c.availableAfter);
        Run(3);
        EXPECT_EQ(audio->GetShownCount() - before, c.shown);
        Run(5);
    }
}

TEST_F(AudioAds, WithoutAKeyEachStartRepeatsButSubscribesOnce) {
    audio->YOUR_APP_KEY_ANDROID = "";
    audio->SetDelayTimer(0);
    for (int i = 0; i < 3; ++i)
        PlayOnManager::Initialize();
    EXPECT_FALSE(audio->GetSdk().IsInitialized());
    EXPECT_EQ(mediation->interstitialDismissedEvent.Count(), 1u);
    EXPECT_EQ(audio->GetSdk().shown.Count(), 1u);
    audio->GetSdk().MakeAvailableIn(0);
    mediation->interstitialDismissedEvent.Invoke();
    Run(3);
    EXPECT_EQ(Count("impression_OdeeoAds"), 0u); // an uninitialised service has no ads
}

} // namespace
