/*
 * Exercises the platform layer through the simulated Android phone and the desktop editor adapter.
 * Some tests call a local adapter directly; others install one with GameApplication::SetImpl, so
 * that the static calls and DeviceInfo go through it. The state of the simulated device is written
 * as OfflineData settings and read back through the adapter. Effects that last, such as the camera
 * shake and the toast, are observed on PhoneScreenEffects while the test steps frames, counted at
 * 60 per second.
 */
#include "support/quenmar/QuenmarFixture.h"

#include "engine/data/Guid.h"
#include "engine/scene/SceneCamera.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/platform/PhoneScreenEffects.h"
#include "quenmar/utilities/OfflineData.h"

using namespace Quenmar;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

class Platform : public QuenmarFixture {};

TEST_F(Platform, TheBootSettingChoosesTheAdapter) {
    EXPECT_EQ(QuenmarBoot::MakeAdapter("android")->GetPlatform(), RuntimePlatform::ANDROID);
    EXPECT_EQ(QuenmarBoot::MakeAdapter("ios")->GetPlatform(), RuntimePlatform::IOS);
    // An empty name and an unknown one both fall back to the editor adapter, which does not count
    // as a mobile platform.
    EXPECT_EQ(QuenmarBoot::MakeAdapter("")->GetPlatform(), RuntimePlatform::EDITOR);
    EXPECT_EQ(QuenmarBoot::MakeAdapter("bogus")->GetPlatform(), RuntimePlatform::EDITOR);
    EXPECT_FALSE(QuenmarBoot::MakeAdapter("")->IsMobilePlatform());

    // Both settings are stored before the component is added, because the boot component takes the
    // adapter and the log switch from them: "android" installs the Android adapter and 0 turns
    // logging off.
    OfflineData::SetString(QuenmarBoot::PLATFORM_SETTING, "android");
    OfflineData::SetInt(QuenmarBoot::LOG_SETTING, 0);
    rt().CreateObject("boot")->AddComponent<QuenmarBoot>();
    EXPECT_EQ(GameApplication::GetImpl()->GetPlatform(), RuntimePlatform::ANDROID);
    EXPECT_FALSE(Logger::EnableLog);
}

TEST_F(Platform, AndroidShareBuildsOneIntentPerCall) {
    GameApplicationAndroid android;
    android.Share("Look!", "/data/shot.png", "", "Tall Order", "image/png", false, "Share with");
    android.ShareMultiple("Play", nullptr, "https://example.org/game", "Hi", "text/plain", true, "Pick one");
    std::vector<std::string> files{"/a.png", "/b.png"};
    // Files and an address are both given here. The two files become the streams and the address
    // is left out, whereas the call above, with null for the files, sends the address as its
    // single stream.
    android.ShareMultiple("Both", &files, "https://example.org/x", "Two", "image/png", false, "");
    const auto& intents = android.GetStartedIntents();
    ASSERT_EQ(intents.size(), 3u);
    EXPECT_EQ(intents[0].action, "android.intent.action.SEND");
    EXPECT_EQ(intents[0].streams, (std::vector<std::string>{"file:///data/shot.png"}));
    // The flag alone decides about the chooser: this call passed the title "Share with" but also
    // false.
    EXPECT_FALSE(intents[0].chooser);
    EXPECT_EQ(intents[1].streams, (std::vector<std::string>{"https://example.org/game"}));
    EXPECT_TRUE(intents[1].chooser);
    EXPECT_EQ(intents[1].chooserText, "Pick one");
    EXPECT_EQ(intents[2].streams, (std::vector<std::string>{"file:///a.png", "file:///b.png"}));
}

TEST_F(Platform, AndroidToastIsMadeOnceAndReused) {
    GameApplicationAndroid android;
    android.ShowToast("first");
    android.ShowToast("second");
    ASSERT_TRUE(android.GetToast().has_value());
    // The second call changes the text of the existing toast and raises its count to 2; a new
    // toast for each call would have started counting again.
    EXPECT_EQ(android.GetToast()->text, "second");
    EXPECT_EQ(android.GetToast()->shown, 2);
}

TEST_F(Platform, InstalledAppsCountryAndAdvertisingIdComeFromTheSimulatedDevice) {
    GameApplicationAndroid android;
    EXPECT_FALSE(android.IsAppInstalled("com.studio.other"));
    // The setting is a comma-separated list whose entries are matched whole: "com.studio" is not
    // found although "com.studio.other" begins with it, and an empty name matches nothing.
    OfflineData::SetString(GameApplicationAndroid::INSTALLED_SETTING, "com.a,com.studio.other");
    EXPECT_TRUE(android.IsAppInstalled("com.studio.other"));
    EXPECT_FALSE(android.IsAppInstalled("com.studio"));
    EXPECT_FALSE(android.IsAppInstalled(""));
    OfflineData::SetString(GameApplicationAndroid::COUNTRY_SETTING, "de");
    EXPECT_EQ(android.GetCountryCode(), "de");
    EXPECT_EQ(android.GetAdvertisingIdentifier(), "");

    // The settings stored above are still in place, but the editor adapter does not use them: the
    // listed app is not installed and the country stays "EN" instead of "de".
    GameApplicationEditor editor;
    EXPECT_FALSE(editor.IsAppInstalled("com.studio.other"));
    EXPECT_EQ(editor.GetCountryCode(), "EN");
}

TEST_F(Platform, HapticsAreRecordedByTheInstalledAdapter) {
    GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
    GameApplication::GenerateHapticFeedback(UIFeedbackType::Success);
    GameApplication::GenerateHapticFeedback(UIFeedbackType::Error);
    EXPECT_EQ(GameApplication::GetImpl()->GetHaptics(),
              (std::vector<UIFeedbackType>{UIFeedbackType::Success, UIFeedbackType::Error}));
}

TEST_F(Platform, EditorSharingOnlyLogs) {
    LogCapture logs;
    GameApplicationEditor editor;
    editor.ShareMultiple("the body", nullptr, "", "the subject", "text/plain", false, "");
    EXPECT_TRUE(logs.Contains("No sharing set up for this platform."));
    EXPECT_TRUE(logs.Contains("Subject: the subject"));
}

TEST_F(Platform, ReachabilityFollowsTheOfflineSetting) {
    EXPECT_TRUE(GameApplication::IsInternetConnected());
    // The setting is read at the time of the call, so going offline needs neither a new adapter
    // nor a restart.
    OfflineData::SetInt(OFFLINE_SETTING, 1);
    EXPECT_FALSE(GameApplication::IsInternetConnected());
}

TEST_F(Platform, DeviceIdentityDependsOnThePlatform) {
    DeviceInfo::Instance().Init();
    EXPECT_EQ(DeviceInfo::Instance().QMUID(), "EDITOR");
    EXPECT_EQ(DeviceInfo::Instance().AdvertisingID(), "UNKNOWN");
    EXPECT_EQ(DeviceInfo::Instance().LimitedAdTrackingInteger(), 1);

    // The editor identity has to be dropped first; Init then builds a new one from the Android
    // adapter, with a generated GUID in place of the fixed "EDITOR".
    DeviceInfo::ResetInstance();
    GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
    DeviceInfo::Instance().Init();
    std::string first = DeviceInfo::Instance().QMUID();
    EXPECT_TRUE(Engine::IsGuid(first));
    EXPECT_EQ(DeviceInfo::Instance().Platform(), "Android");
    EXPECT_EQ(DeviceInfo::Instance().Country(), "US");
    EXPECT_TRUE(DeviceInfo::Instance().NeedTrackFirstOpen());
    DeviceInfo::ResetInstance();
    DeviceInfo::Instance().Init(); // the next start reads the stored id
    EXPECT_EQ(DeviceInfo::Instance().QMUID(), first);
    EXPECT_FALSE(DeviceInfo::Instance().NeedTrackFirstOpen());
    // Reading a stored id ends the first-open state but not the need to register, since nothing in
    // between has registered the id.
    EXPECT_TRUE(DeviceInfo::Instance().NeedRegisterQMUID());
}

TEST_F(Platform, TheSimulatedPhoneShakesTheCameraForAHapticAndPutsItBack) {
    GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
    Engine::SceneObject* cameraObject = rt().CreateObject("Camera");
    cameraObject->AddComponent<Engine::SceneCamera>();
    // The rest position is away from the origin, so a shake that overwrote the position, or ended
    // by resetting it to zero, would be noticed.
    cameraObject->GetTransform().SetPosition({0, 2, -5});
    GameApplication::GenerateHapticFeedback(UIFeedbackType::ImpactHeavy);
    PhoneScreenEffects* effects = PhoneScreenEffects::Get();
    ASSERT_TRUE(effects->IsShaking());
    float largest = 0;
    for (int i = 0; i < 6; ++i) {
        Step();
        Engine::Vector3 moved = cameraObject->GetTransform().GetPosition() - Engine::Vector3{0, 2, -5};
        // In each frame the camera is displaced from its rest position by exactly the current
        // offset, which shows that the offsets of successive frames do not add up.
        EXPECT_LT((moved - effects->CurrentOffset()).Magnitude(), 1e-5f);
        largest = std::max(largest, moved.Magnitude());
    }
    EXPECT_GT(largest, 0.01f);
    // The displacement may exceed the nominal strength by up to a fifth.
    EXPECT_LE(largest, PhoneScreenEffects::ShakeStrength(UIFeedbackType::ImpactHeavy) * 1.2f);
    // The duration is turned into frames at 60 per second with two to spare; the six frames
    // already stepped come on top, so the shake is over by now.
    Step(int(PhoneScreenEffects::ShakeSeconds(UIFeedbackType::ImpactHeavy) * 60) + 2);
    EXPECT_FALSE(effects->IsShaking());
    EXPECT_LT((cameraObject->GetTransform().GetPosition() - Engine::Vector3{0, 2, -5}).Magnitude(), 1e-5f);
    // The desktop adapter keeps the request and shows nothing.
    GameApplication::SetImpl(std::make_unique<GameApplicationEditor>());
    GameApplication::GenerateHapticFeedback(UIFeedbackType::Success);
    EXPECT_FALSE(effects->IsShaking());
}

TEST_F(Platform, AToastShowsForTwoSecondsAndRecordsStayBounded) {
    GameApplicationAndroid android;
    android.ShowToast("Saved!");
    PhoneScreenEffects* effects = PhoneScreenEffects::Get();
    EXPECT_EQ(effects->VisibleToast(), "Saved!");
    // 110 frames are about 1.83 s, so the toast is still up; the next 15 make 125 frames, about
    // 2.08 s, just past its two seconds.
    Step(110);
    EXPECT_EQ(effects->VisibleToast(), "Saved!");
    Step(15);
    EXPECT_EQ(effects->VisibleToast(), "");
    // A hundred requests of each kind are more than the adapter keeps, so the lists below must
    // stop at MAX_RECORDED.
    for (int i = 0; i < 100; ++i) {
        android.GenerateHapticFeedback(UIFeedbackType::Selection);
        android.ShareMultiple("b", nullptr, "", "s", "text/plain", false, "");
        android.OpenURL("market://details?id=com.a" + std::to_string(i));
    }
    EXPECT_EQ(android.GetHaptics().size(), GameApplicationImpl::MAX_RECORDED);
    EXPECT_EQ(android.GetStartedIntents().size(), GameApplicationImpl::MAX_RECORDED);
    // The last of the hundred addresses is still there, so a full list gives up older entries and
    // not the newest one.
    EXPECT_EQ(android.GetOpenedURLs().back(), "market://details?id=com.a99");
}
