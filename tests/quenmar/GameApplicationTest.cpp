// The application core in a running runtime: the load pipeline's order and bounded waits, configuration
// handling, the played-levels file, keys, the ads facade and debug mode.
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/GameInfo.h"
#include "quenmar/PlayedLevelsFile.h"
#include "quenmar/ads/AdUnit.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/console/DebugTerminal.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"

using namespace Quenmar;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

namespace {

const char* GAME_INFO = R"({"type": "Quenmar.GameInfo", "buildNumber": "7"})";
// The line break inside the raw string is part of the data, and the cache file is compared with it
// byte for byte. The zero WaitingTime and the missing ad timings are there to exercise the
// defaults.
const char* CONFIG = R"({"cfgId": "cfg-a", "levelsData": ["A", "B", "C"], "debugCode": "1234",
  "adsFrequencyDef": {"WaitingTime": 0, "Interstitial": 45}, "pushNotificationMinLevel": 2})";

// Assembles a small package on disk and boots the application in the runtime. A test writes the
// package, calls Boot, adjusts the application if needed, and then loads. Boot does not start
// loading, which leaves room to add callbacks or shorten time-outs.
class Pipeline : public QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        WriteContent("Scenes/Boot.json", R"({"objects": []})");
        WriteContent("Scenes/A.json", R"({"objects": []})");
    }
    // Passing false or a null config leaves that file out, as if it had never been packaged. The
    // banner id is in the keys file, the interstitial id only among the defaults, and the rewarded
    // id in neither, which covers the three ways a lookup can end.
    void WritePackage(bool gameInfo = true, const char* config = CONFIG) {
        if (gameInfo) WriteContent("GameInfo.json", GAME_INFO);
        if (config) WriteContent("config.bin", config);
        WriteContent("quenmar-keys.json",
                     R"({"quenmar_token": "sekret-token-123", "mopub_banner_ad_unit_ios": "banner-ios",
            "tenjin_api_key": "tenjin-sekret"})");
        WriteContent("quenmar-key-defaults.json",
                     R"({"mopub_interstitial_ad_unit_ios": "fallback-interstitial"})");
    }
    GameApplication* Boot(bool withMediation = true) {
        tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
        if (withMediation) mediation = rt().CreateObject("Ads")->AddComponent<MopubMediation>();
        app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
        return app;
    }
    // Steps until loaded, at most the given number of frames; returns the frames it took.
    int LoadWithin(int frames) {
        app->Load();
        for (int i = 0; i < frames; ++i) {
            if (app->HasLoaded()) return i;
            Step();
        }
        // The last Step may have finished the load after the loop's final check, so it is asked
        // once more. The result -1 means not loaded, which is why callers assert a value of at
        // least 0.
        return app->HasLoaded() ? frames : -1;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& queued : tracking->GetQueue())
            names.push_back(queued.event.eventName);
        return names;
    }
    GameApplication* app = nullptr;
    TrackingManager* tracking = nullptr;
    MopubMediation* mediation = nullptr;
};

} // namespace

TEST_F(Pipeline, StepsRunInOrderAndLoadingEndsWithTheConfiguredList) {
    WritePackage();
    Boot();
    std::vector<std::string> journal;
    // The journal and the application are captured by reference, so both must outlive the load.
    // The suspension makes this step span more than one frame.
    app->AddStartLoadFunction([&]() -> Engine::Routine {
        journal.push_back("start");
        co_await Engine::NextFrame{};
    });
    app->OnSetQMUID.Add([&](const std::string& id) { journal.push_back("qmuid " + id); });
    app->OnGameConfigLoaded.Add([&](const std::string&) { journal.push_back("config"); });
    app->AddLoadFunction([&]() -> Engine::Routine {
        // Records the state at the moment of the call: added load functions still run before
        // HasLoaded turns true, so they can hold up the end of loading.
        journal.push_back(app->HasLoaded() ? "load after" : "load before");
        co_return;
    });
    ASSERT_GE(LoadWithin(120), 0);
    // "EDITOR" is the desktop adapter's QMUID, which this fixture uses unless a test sets another
    // adapter.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "qmuid EDITOR", "config", "load before"}));
    // The desktop adapter reports nothing.
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(*app->GetLevelList(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(app->GetLevelName(), "A");
    EXPECT_EQ(OfflineData::GetString("BUILD_NUMBER"), "7");
    EXPECT_EQ(OfflineData::GetString("CFGID"), "cfg-a");
    EXPECT_EQ(app->GetDebugCode(), "1234");
    EXPECT_TRUE(CrossPromo::HasCheckedLink());
    EXPECT_TRUE(CrossPromo::HasDefaults());
    EXPECT_TRUE(GameApplication::GetImpl()->WasAdvertiserTrackingEnabled());
    // Ad timings: an explicit 0 waiting time becomes 300, omitted keys keep their defaults.
    EXPECT_EQ(mediation->GetAdsFrequency().WaitingTime, 300);
    EXPECT_EQ(mediation->GetAdsFrequency().Interstitial, 45);
    // The configuration does not mention this key, so 5 is the built-in value.
    EXPECT_EQ(mediation->GetAdsFrequency().DelayLoadRV, 5);
    // The packaged default is now the cache.
    EXPECT_EQ(ReadData("config.bin"), CONFIG);
    EXPECT_TRUE(app->HasScene("A"));
    // The Boot scene file does exist in the package, so it is left out on purpose and not for want
    // of a file.
    EXPECT_FALSE(app->HasScene("Boot"));
}

TEST_F(Pipeline, AnAdGuardThatNeverAnswersDelaysLoadingOnlyForItsTimeOut) {
    WritePackage();
    // Set before loading starts, so the guard is silent from its first call and the time-out alone
    // can release the pipeline.
    QuenmarAdguardWrapper::simulatedLibraryAnswers = false;
    Boot();
    app->adGuardTimeoutSeconds = 1;
    LogCapture logs;
    app->Load();
    // At 60 steps a second, 50 steps are 0.83 s, still inside the one second limit. The 30 that
    // follow make 1.33 s, past it.
    Step(50);
    EXPECT_FALSE(app->HasLoaded());
    // The level list is not there either, so the guard is waited for before the list is made.
    EXPECT_FALSE(app->HasLevelList());
    Step(30);
    EXPECT_TRUE(app->HasLoaded());
    EXPECT_TRUE(logs.Contains("The ad guard did not answer in time"));
}

TEST_F(Pipeline, WithoutGameInfoOrPackagedDefaultTheGameLevelsAreUsedAfterTheWait) {
    WritePackage(false, nullptr);
    Boot();
    // Half a second is 30 frames, which leaves ample room within the 120 allowed for loading.
    app->configTimeoutSeconds = 0.5f;
    // The first function tells whether a level is packaged, and the second lists the game's own
    // levels, which stand in when no configuration arrives.
    app->SetLevelCatalogue({[](const std::string& n) { return n == "P1" || n == "P2"; },
                            [] {
                                return std::vector<std::string>{"P1", "P2"};
                            }});
    LogCapture logs;
    ASSERT_GE(LoadWithin(120), 0);
    EXPECT_TRUE(logs.Contains("GameInfo FILE IS MISSING"));
    EXPECT_TRUE(logs.Contains("CONFIG FILE IS MISSING"));
    EXPECT_TRUE(logs.Contains("No configuration arrived in time"));
    EXPECT_EQ(*app->GetLevelList(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(app->GetConfigId(), "offlineDefault");
    EXPECT_FALSE(std::filesystem::exists(DataFile("config.bin"))); // nothing broken became the cache
    // The fallback "none" shows that the key was never stored, as opposed to stored empty.
    EXPECT_EQ(OfflineData::GetString("BUILD_NUMBER", "none"), "none");
}

TEST_F(Pipeline, ConfiguredLevelsThatAreNotPackagedAreSkipped) {
    WritePackage(true, R"({"levelsData": ["A", "Ghost", "B", 5]})");
    Boot();
    // The second function is empty because two of the configured levels survive the filter, so the
    // game's own list is not needed.
    app->SetLevelCatalogue({[](const std::string& n) { return n != "Ghost"; }, {}});
    LogCapture logs;
    ASSERT_GE(LoadWithin(120), 0);
    // The unpackaged name and the number are dropped one by one, while the order of the others is
    // kept.
    EXPECT_EQ(*app->GetLevelList(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(logs.Contains("Level \"Ghost\" of the configuration is not packaged"));
    EXPECT_TRUE(logs.Contains("a \"levelsData\" entry is not a name: 5"));
}

TEST_F(Pipeline, AConfigurationAfterLoadingChangesSettingsButNotTheList) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    int loaded = 0;
    // Added after loading, so the configuration of the start itself is not counted.
    app->OnGameConfigLoaded.Add([&](const std::string&) { ++loaded; });
    EXPECT_TRUE(app->OnGameConfigResponse(R"({"cfgId": "cfg-b", "levelsData": ["Z"], "debugCode": "99"})"));
    // The running list stays fixed even though the new configuration names other levels, so the
    // player's position in it remains valid.
    EXPECT_EQ(*app->GetLevelList(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(app->GetDebugCode(), "99");
    EXPECT_EQ(OfflineData::GetString("CFGID"), "cfg-b");
    EXPECT_EQ(tracking->GetConfigId(), "cfg-b");
    EXPECT_FALSE(app->OnGameConfigResponse(""));
    EXPECT_FALSE(app->OnGameConfigResponse("[1, 2]"));
    EXPECT_FALSE(app->OnGameConfigResponse("{broken"));
    // The three refused answers, empty, an array and broken JSON, raised no event and left the
    // settings of the accepted one in place.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(app->GetDebugCode(), "99");
}

TEST_F(Pipeline, ARejectedCacheGivesWayToThePackagedDefault) {
    WritePackage();
    OfflineData::SetString("BUILD_NUMBER", "7"); // same build: the cache would be used
    // Unreadable on purpose. With the build number matching GameInfo's "7" the cache is tried
    // first, so the rejection path is really taken.
    WriteData("config.bin", "{not json");
    Boot();
    LogCapture logs;
    ASSERT_GE(LoadWithin(120), 0);
    EXPECT_EQ(*app->GetLevelList(), (std::vector<std::string>{"A", "B", "C"}));
    // The bad cache is overwritten by the packaged default, so the next start does not meet it
    // again.
    EXPECT_EQ(ReadData("config.bin"), CONFIG);
    EXPECT_TRUE(logs.Contains("The cached configuration was rejected"));
}

TEST_F(Pipeline, KeysComeFromTheKeysFileOrTheirFallbackAndAreNeverLogged) {
    WritePackage();
    // Created before Boot so that messages from the start are searched for secrets as well.
    LogCapture logs;
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    EXPECT_EQ(app->GetQuenmarToken(), "sekret-token-123");
    // The ad guard was started with the device's QMUID and the token.
    EXPECT_EQ(QuenmarAdguardWrapper::simulatedLibrary.starts, 1);
    EXPECT_EQ(QuenmarAdguardWrapper::simulatedLibrary.qmUid, DeviceInfo::Instance().QMUID());
    EXPECT_EQ(QuenmarAdguardWrapper::simulatedLibrary.quenmarToken, "sekret-token-123");
    EXPECT_EQ(mediation->GetBannerAdUnit(), "banner-ios");
    // Missing from the keys file, so the value comes from the defaults file.
    EXPECT_EQ(mediation->GetInterstitialAdUnit(), "fallback-interstitial");
    EXPECT_EQ(mediation->GetRewardedVideoAdUnit(), "");
    EXPECT_TRUE(QuenmarTenjin::HasApiKey());
    EXPECT_TRUE(logs.Contains("KEY mopub_rewarded_ad_unit_ios IS MISSING!"));
    for (const std::string& line : logs.lines) {
        // Both the token and the Tenjin key contain "sekret", so one search catches either of
        // them.
        EXPECT_EQ(line.find("sekret"), std::string::npos) << line;
    }
}

TEST_F(Pipeline, AMissingOrBrokenKeysFileLeavesEmptyKeys) {
    WritePackage();
    // Cut off in the middle, replacing the good file that WritePackage has just written.
    WriteContent("quenmar-keys.json", "{\"quenmar_token\": ");
    Boot();
    LogCapture logs;
    ASSERT_GE(LoadWithin(120), 0);
    EXPECT_EQ(app->GetQuenmarToken(), "");
    EXPECT_TRUE(logs.Contains("quenmar-keys.json is not a JSON object"));
    EXPECT_FALSE(logs.Contains("sekret"));
}

TEST_F(Pipeline, PlayedLevelsAreSavedAndReadBack) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    app->EndLevel(); // "A" played
    std::string bytes = ReadData("game.bin");
    // The file is already up to date after EndLevel, without a separate save. It holds hashes of
    // level names, not the names.
    EXPECT_EQ(bytes, PlayedLevelsFile::Encode({LevelHash::Of("A")}));
    EXPECT_FALSE(std::filesystem::exists(DataFile("game.bin.damaged")));

    app->LoadSavedLevels();
    // The list must be made after the saved levels are loaded, because the order skips what has
    // been played. With "A" done, "B" comes up as level 2 and not as level 1.
    app->GenerateLevelList(std::vector<std::string>{"A", "B", "C"});
    EXPECT_EQ(app->GetLevelName(), "B");
    EXPECT_EQ(app->GetLevelNumber(), 2);
    EXPECT_TRUE(app->PlayedLevel("A"));
}

TEST_F(Pipeline, ADamagedPlayedLevelsFileIsKeptAsideAndWhatCouldBeReadStays) {
    WritePackage();
    std::string full = PlayedLevelsFile::Encode({LevelHash::Of("A"), LevelHash::Of("B")});
    // Removing five bytes damages the entry for "B" at the end and leaves the one for "A"
    // readable, hence the single played level below.
    std::string cut = full.substr(0, full.size() - 5);
    WriteData("game.bin", cut);
    Boot();
    LogCapture logs;
    ASSERT_GE(LoadWithin(120), 0);
    EXPECT_TRUE(logs.Contains("[Exception Catched]"));
    // The copy holds the damaged bytes exactly as found, so nothing is lost when the next save
    // replaces the file.
    EXPECT_EQ(ReadData("game.bin.damaged"), cut);
    EXPECT_EQ(app->GetLevelOrder().GetPlayedLevels().size(), 1u);
    EXPECT_EQ(ReadData("game.bin"), cut); // untouched until the next save
}

TEST_F(Pipeline, RewardedVideosAndInterstitialsCompleteAtOnceBeforeMediationStarts) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    std::vector<std::string> journal;
    app->ShowRewardedVideo([&](bool ok) { journal.push_back(ok ? "reward" : "none"); },
                           [&] { journal.push_back("closed"); });
    app->ShowInterstitial([&] { journal.push_back("interstitial closed"); });
    // SetupAds was not called, so the callbacks run inside the call itself and the game is not
    // left waiting. The reward comes before the close here, the reverse of a video that really
    // plays.
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "closed", "interstitial closed"}));
    EXPECT_FALSE(app->IsRewardedVideoReady());
}

TEST_F(Pipeline, TheSimulatedMediationLoadsAndPlaysARewardedVideo) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    int loadedCalls = 0;
    int id = app->RegisterRewardedLoadedCallback([&] { ++loadedCalls; });
    app->SetupAds();
    // Initialisation takes some frames, so the check that follows cannot come straight after
    // SetupAds.
    Step(20);
    ASSERT_TRUE(mediation->IsInitialized());
    Step(60 * 6); // DelayLoadRV of 5 seconds
    ASSERT_TRUE(app->IsRewardedVideoReady());
    EXPECT_EQ(loadedCalls, 1);
    std::vector<std::string> journal;
    app->ShowRewardedVideo([&](bool ok) { journal.push_back(ok ? "reward" : "none"); },
                           [&] { journal.push_back("closed"); });
    // With a video playing, the callbacks wait for its end and are not called from within
    // ShowRewardedVideo.
    EXPECT_TRUE(journal.empty());
    Step(60 * 3);
    // The close is reported before the reward, so a game must not take the close as a sign that
    // there is none.
    EXPECT_EQ(journal, (std::vector<std::string>{"closed", "reward"}));
    // The next video loads right after the result; an unregistered callback hears nothing of the one after.
    EXPECT_TRUE(app->IsRewardedVideoReady());
    // The second load finished within the three seconds just stepped, so the five second delay
    // applies to the first load and not to this one.
    EXPECT_EQ(loadedCalls, 2);
    app->UnregisterRewardedLoadedCallback(id);
    // Empty callbacks are allowed. The video still plays and the next one loads, but the count
    // stays at 2 because the listener is gone.
    app->ShowRewardedVideo({}, {});
    Step(60 * 3);
    EXPECT_TRUE(app->IsRewardedVideoReady());
    EXPECT_EQ(loadedCalls, 2);
}

TEST_F(Pipeline, TheAdapterMakesEachAdUnitOnceWithTheKeysFilesIdBeforeItLoads) {
    WritePackage();
    // Replaces the iOS keys with Android ones. The one iOS id left in must not appear among the
    // units made, which shows that the platform picks the key.
    WriteContent("quenmar-keys.json", R"({"mopub_banner_ad_unit_android": "ban-a",
        "mopub_interstitial_ad_unit_android": "int-a", "mopub_rewarded_ad_unit_android": "rv-a",
        "mopub_banner_ad_unit_ios": "ban-i"})");
    // Set before Boot so that the application and the mediation work with the Android adapter from
    // the start.
    GameApplication::SetImpl(std::make_unique<GameApplicationAndroid>());
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    const GameApplicationImpl& adapter = *GameApplication::GetImpl();
    EXPECT_TRUE(adapter.GetCreatedAdUnits().empty()) << "nothing is made before the SDK has started";
    app->SetupAds();
    Step(20);
    ASSERT_TRUE(mediation->IsInitialized());
    SimulatedAdNetwork* network = mediation->GetSimulatedNetwork();
    ASSERT_NE(network, nullptr);
    Step(60 * 40); // every format has loaded (the interstitial after 30 s)
    ASSERT_TRUE(app->IsInterstitialReady());
    app->ShowInterstitial(nullptr);
    Step(60 * 5);
    app->SetupAds(); // a second set-up makes nothing new

    // Listed in the order in which the units are made, since the loop compares position by
    // position.
    const std::vector<std::pair<std::string, AdFormat>> expected = {
        {"ban-a", AdFormat::BANNER}, {"int-a", AdFormat::INTERSTITIAL}, {"rv-a", AdFormat::REWARDED_VIDEO}};
    const auto& created = adapter.GetCreatedAdUnits();
    ASSERT_EQ(created.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(created[i]->GetId(), expected[i].first);
        EXPECT_EQ(created[i]->GetFormat(), expected[i].second);
        EXPECT_EQ(created[i]->GetPlatform(), RuntimePlatform::ANDROID);
        // The SDK holds the very object the adapter made, and every load of the format went through it.
        EXPECT_EQ(network->GetAdUnit(expected[i].second, expected[i].first), created[i].get());
        EXPECT_EQ(size_t(created[i]->GetRequestCount()), network->RequestTimes(expected[i].second).size());
        EXPECT_GE(created[i]->GetRequestCount(), 1);
    }
    // Position 1 is the interstitial, which was shown once above.
    EXPECT_EQ(created[1]->GetShowCount(), 1);
    EXPECT_NE(mediation->GetAdapterConfigurationText().find("interstitial int-a (android, "),
              std::string::npos)
        << mediation->GetAdapterConfigurationText();
}

TEST_F(Pipeline, DebugModeTurnsAdsOffOpensTheConsoleAndWrapsTheLevels) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    app->EnableDebugMode();
    // The second call must change nothing; doubled commands would break the count of three below.
    app->EnableDebugMode();
    EXPECT_TRUE(mediation->IsAdsTurnedOff());
    DebugTerminal* terminal = app->GetTerminal();
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->GetSceneObject().GetName(), "Terminal");
    EXPECT_EQ(terminal->GetCommands().size(), 3u);
    ASSERT_TRUE(terminal->Run("whoami"));
    EXPECT_EQ(terminal->GetLines().back(), "A");
    app->EndLevel();
    ASSERT_TRUE(app->NextLevel());
    app->EndLevel();
    ASSERT_TRUE(app->NextLevel());
    EXPECT_EQ(app->GetLevelName(), "C");
    // "C" is the last level. Outside debug mode NextLevel would return false here.
    ASSERT_TRUE(app->NextLevel()); // the end wraps round in debug play
    EXPECT_EQ(app->GetLevelName(), "A");
    // Two levels were ended, yet the file holds an empty list, so debug play does not use up the
    // player's levels.
    EXPECT_EQ(ReadData("game.bin"), PlayedLevelsFile::Encode({}));
    EXPECT_FALSE(terminal->Run("nope"));
}

TEST_F(Pipeline, PushRegistrationIsDueOnceEnoughLevelsArePlayed) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    int registered = 0;
    app->OnRegisterPN.Add([&] { ++registered; });
    EXPECT_TRUE(app->NextLevel()); // position 1 of pushNotificationMinLevel 2
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(app->NextLevel());
    EXPECT_FALSE(app->NextLevel());
    // Counted after the list has run out, so this shows both that registration came due and that
    // it was not repeated.
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(app->HasRegisteredPN());
}

TEST_F(Pipeline, RegainingFocusOnlineLoadsTheConfigurationAgain) {
    WritePackage();
    Boot();
    ASSERT_GE(LoadWithin(120), 0);
    int loaded = 0;
    app->OnGameConfigLoaded.Add([&](const std::string&) { ++loaded; });
    // Gaining focus while offline must not reload, so the count stays at 0. The same call after
    // going online raises it to 1.
    OfflineData::SetInt(OFFLINE_SETTING, 1);
    app->OnApplicationFocus(true);
    Step(5);
    EXPECT_EQ(loaded, 0);
    OfflineData::SetInt(OFFLINE_SETTING, 0);
    app->OnApplicationFocus(true);
    Step(5);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(QuenmarTenjin::GetComponent(), nullptr);
    EXPECT_EQ(QuenmarTenjin::GetComponent()->GetConnectCount(),
              2); // at start, and when the connection came back
}

// The language part decides: "zh_TW.UTF-8" gives "SC" whatever its region and encoding, and "de"
// works without a region. Languages without a table, the "C" locale and an empty string give "EN".
TEST_F(Pipeline, LanguagesMapToTheGamesTextTables) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"zh_TW.UTF-8", "SC"}, {"fr_FR", "FR"}, {"de", "DE"},    {"ja_JP", "JP"},
                 {"ko_KR", "KO"},       {"pt_BR", "PT"}, {"ru_RU", "RU"}, {"es_ES", "ES"},
                 {"vi_VN", "VI"},       {"it_IT", "EN"}, {"C", "EN"},     {"", "EN"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameApplication::LanguageCodeFor(c.locale), c.code) << c.locale;
}
