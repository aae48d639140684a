/*
 * Runs the game's start-up and afterwards answers for levels, saves, ads and push registration.
 * QuenmarBoot installs the platform adapter and then calls Load, which does the synchronous Init
 * and starts the LoadPipeline routine. The pipeline reads the saved levels, waits a bounded time
 * for the ad guard, obtains a configuration whose level list goes into order, and finally sets
 * hasLoaded. Downloaded, offline and built-in configurations all pass through
 * OnGameConfigResponse, which refuses one without a playable level. Once loaded, each regained
 * focus can bring a newer configuration through that same method, without replacing the list being
 * played.
 */
#include "quenmar/GameApplication.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/File.h"
#include "quenmar/GameConfigBase.h"
#include "quenmar/GameInfo.h"
#include "quenmar/PlayedLevelsFile.h"
#include "quenmar/ads/MoPubNetworkOptionCreator.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/QuenmarAdguardWrapper.h"
#include "quenmar/ads/QuenmarTenjin.h"
#include "quenmar/console/DebugTerminal.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/platform/GameApplicationEditor.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/NewVersionChecker.h"
#include "quenmar/sdk/RemoteConfig.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/SaveFiles.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Quenmar {

namespace {

// What "game.bin" holds, in the words the player is told about it (a text id and its English).
Engine::NoticeArgument PlayerWords() {
    return Engine::NoticeArgument::Text("NOTICE_WHAT_LEVELS", "Your level progress");
}
constexpr const char* BANNER_AD_UNIT_DEFAULT_KEY = "mopub_banner_ad_unit";
constexpr const char* INTERSTITIAL_AD_UNIT_KEY = "mopub_interstitial_ad_unit";
constexpr const char* REWARDED_AD_UNIT_KEY = "mopub_rewarded_ad_unit";

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

double Realtime() {
    return Engine::Time::RealtimeSinceStartup();
}

// Shortest round-trip text, with a point whatever the process's locale says (the value is sent to the
// backend).
std::string Seconds(double seconds) {
    char digits[32];
    // The clock counts in single precision: its shortest text ("0.1", not "0.10000000707805157").
    auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), float(seconds));
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    return ec == std::errc() ? std::string(digits, end) : std::string("0");
}

} // namespace

void GameApplication::OnCreate() {
    SingletonPersistent::OnCreate();
}

void GameApplication::Load() {
    // Init sets initialized at once while hasLoaded waits for the pipeline, so a second call
    // during loading starts nothing.
    if (hasLoaded || initialized) return;
    Init();
    StartRoutine(LoadPipeline());
}

void GameApplication::Init() {
    initialized = true;
    lastInternetConnected = false;
    // The tracking manager may have been created before the core (tests build them in any order).
    if (TrackingManager* tracking = TrackingManager::Instance()) tracking->ListenTo(*this);
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::Resources& resources = rt->GetResources();

    gameInfo = resources.Exists("GameInfo", ".json") ? resources.Load<GameInfo>("GameInfo") : nullptr;
    if (!gameInfo) Engine::Log::Error("GameInfo FILE IS MISSING");

    keys.Load(resources);
    // Any platform but Android, and a missing adapter too, takes the "_ios" keys, for example
    // "mopub_banner_ad_unit_ios". The adapter therefore has to be set before Load.
    bool android = impl && impl->GetPlatform() == RuntimePlatform::ANDROID;
    std::string suffix = android ? "_android" : "_ios";
    quenmarToken = keys.Get("quenmar_token");
    QuenmarTenjin::Setup(keys.Get("tenjin_api_key"));
    std::string banner = keys.Get(BANNER_AD_UNIT_DEFAULT_KEY + suffix);
    std::string interstitial = keys.Get(INTERSTITIAL_AD_UNIT_KEY + suffix);
    std::string rewarded = keys.Get(REWARDED_AD_UNIT_KEY + suffix);
    itunesAppId = keys.Get("itunes_app_id");
    if (MopubMediation* mediation = MopubMediation::Instance()) {
        mediation->Setup(banner, interstitial, rewarded);
        std::string networks =
            MoPubNetworkOptionCreator::ToJsonText(MoPubNetworkOptionCreator::Create(keys, android));
        mediation->SetSdkConfiguration({banner, 30, false, itunesAppId, networks});
        // The callback stays with the mediation and may run after this object is gone; the handle
        // then yields null and the event is skipped.
        Engine::Handle<GameApplication> self = this;
        mediation->RegisterRewardedLoadedCallback([self] {
            if (GameApplication* app = self.Get()) app->rewardedLoaded.Invoke();
        });
    }

    // Listeners run after the keys and the mediation are set up, but before the level order is
    // reset below, so level state they put into order does not last.
    OnInitialize.Invoke();
    QuenmarTenjin::Initialize();
    order = LevelOrder{};
    isDebugMode = false;

    // Every packaged scene but the boot scene.
    scenesInBuild.emplace();
    std::error_code ec;
    std::filesystem::path scenes = std::filesystem::path(resources.GetContentRoot()) / "Scenes";
    for (const auto& entry : std::filesystem::directory_iterator(scenes, ec)) {
        std::filesystem::path file = entry.path();
        if (file.extension() == ".json" && file.stem() != "Boot")
            scenesInBuild->push_back(file.stem().string());
    }
}

Engine::Routine GameApplication::LoadPipeline() {
    // Moved into the routine because it suspends between functions: one added to the member
    // meanwhile cannot disturb this loop, and the function objects live as long as the routine
    // needs them.
    auto starting = std::move(startLoadFunctions);
    startLoadFunctions.clear();
    for (auto& func : starting)
        co_await func();

    TrackingManager::SendEvent("open");
    TrackingManager::SendEvent("loading_start");
    // Taken after the start functions, so the reported loading time leaves them out but includes
    // the load functions further down.
    double loadingStart = Realtime();

    LoadSavedLevels();

    DeviceInfo& device = DeviceInfo::Instance();
    device.Init();
    OnQMUIDCallback(device.QMUID());
    if (impl) impl->SetAdvertiserTrackingEnabled(true);
    lastInternetConnected = IsInternetConnected();
    device.TrackFirstOpen();

    // The ad guard answers through the platform; start-up goes on without it after a bounded wait.
    auto adGuardDone = std::make_shared<bool>(false);
    QuenmarAdguardWrapper::Initialize(device.QMUID(), quenmarToken,
                                      [adGuardDone](const std::string&) { *adGuardDone = true; });
    // An absolute time on the realtime clock: with a timeout of 5 seconds and the clock at 2.5,
    // the wait ends at 7.5 at the latest.
    double adGuardDeadline = Realtime() + adGuardTimeoutSeconds;
    // Named, not a temporary: some compilers destroy a capturing temporary awaiter twice.
    Engine::WaitUntil adGuardWait{
        [adGuardDone, adGuardDeadline] { return *adGuardDone || Realtime() >= adGuardDeadline; }};
    co_await adGuardWait;
    if (!*adGuardDone) Logger::Error("The ad guard did not answer in time; loading goes on without it");

    co_await CrossPromo::LoadDefaultData();

    Engine::Handle<GameApplication> self = this;
    // Passes the verdict of OnGameConfigResponse back to the loader; false also stands for an
    // application that no longer exists.
    RemoteConfig::Callback onConfig = [self](const std::string& text) {
        GameApplication* app = self.Get();
        return app && app->OnGameConfigResponse(text);
    };
    // Started beside the pipeline and not awaited, so a slow registration does not hold up
    // loading.
    if (lastInternetConnected) StartRoutine(device.RegisterQMUID(gameInfo.get()));
    if (lastInternetConnected && !ForceTestOfflineData && gameInfo) {
        co_await RemoteConfig::Instance().StartLoadingConfig(gameInfo.get(), onConfig);
    } else {
        // Without game info the build cannot be compared, so the packaged default is the safe choice.
        bool forceLoadDefault =
            !gameInfo || OfflineData::GetString(BUILD_NUMBER_KEY, "") != gameInfo->buildNumber;
        co_await RemoteConfig::Instance().LoadOfflineConfig(onConfig, forceLoadDefault);
    }

    // This deadline starts only after the awaited load above has returned. If the list is already
    // there, the condition holds at the first check.
    double configDeadline = Realtime() + configTimeoutSeconds;
    Engine::WaitUntil configWait{
        [this, configDeadline] { return HasLevelList() || Realtime() >= configDeadline; }};
    co_await configWait;
    if (!HasLevelList()) {
        Logger::Error(
            "No configuration arrived in time; playing the packaged levels in their packaged order");
        // The built-in text takes the same path as a downloaded one, so its levels are filtered
        // and its settings applied by the same code.
        OnGameConfigResponse(OfflineDefaultConfig());
    }

    // These run once the configuration stage is over but before hasLoaded is set, so they can read
    // the level list while focus changes still trigger no refresh.
    auto loading = std::move(loadFunctions);
    loadFunctions.clear();
    for (auto& func : loading)
        co_await func();

    hasLoaded = true;
    // Play starts at the first position, whatever position the load functions may have left.
    order.SetLevelIndexPos(0);
    // Stored only at the end: a start that is cut short keeps the old number, and the next one
    // still counts as a new build.
    if (gameInfo) OfflineData::SetString(BUILD_NUMBER_KEY, gameInfo->buildNumber);
    double elapsed = Realtime() - loadingStart;
    Logger::Info("-------------- Loading time : " + Seconds(elapsed) + " seconds", "[Boot]");
    TrackingManager::SendEvent("loading_end", Seconds(elapsed));
    // The store's build is asked once loading is done; a newer one opens the game's Update screen.
    if (NewVersionChecker* checker = NewVersionChecker::Instance();
        checker && gameInfo && IsInternetConnected() && !ForceTestOfflineData)
        checker->StartCheckingNewVersion(gameInfo.get());
}

// The cross-promotion check needs the game info, but the id reaches the listeners with or without
// it.
void GameApplication::OnQMUIDCallback(const std::string& qmuid) {
    if (gameInfo) CrossPromo::CheckCrossPromoLink(*gameInfo);
    OnSetQMUID.Invoke(qmuid);
}

// Checks first and applies afterwards: each refusal returns before a setting is changed, so the
// previous configuration stays in force. Returns true only when the text was applied.
bool GameApplication::OnGameConfigResponse(const std::string& data) {
    if (data.empty()) {
        Engine::Log::Error("CONFIG FILE IS MISSING");
        return false;
    }
    // The whole text only at debug level: written on every start it would grow the log without bound.
    Logger::Debug("[GameConfig]: " + data);
    Engine::Result<GameConfigBase> parsed = GameConfigBase::Parse(data);
    if (!parsed) {
        Logger::Error("The configuration cannot be read: " + parsed.Error());
        return false;
    }
    GameConfigBase& config = parsed.Value();
    // Problems found in single parts are logged but do not refuse the configuration; only
    // unreadable text or the lack of a playable level does.
    for (const std::string& problem : config.problems)
        Logger::Error("Configuration: " + problem);
    // A configuration without a playable level would lock every start it is applied to (and, once
    // cached, every later one): it is refused, so the chain falls back to the next copy.
    std::vector<std::string> playable =
        config.levelsData ? KnownLevels(*config.levelsData) : std::vector<std::string>{};
    if (playable.empty()) {
        Logger::Error("The configuration names no level this game packages; it is not used");
        return false;
    }

    cfgId = config.cfgId;
    TrackingManager::SetConfigId(cfgId);
    OfflineData::SetString(CFGID_KEY, cfgId);
    pushNotificationMinLevel = config.pushNotificationMinLevel;
    // A refresh after loading changes the settings below, never the list being played.
    if (!hasLoaded) order.GenerateLevelList(std::move(playable));
    if (MopubMediation* mediation = MopubMediation::Instance())
        if (config.adsFrequencyDef) mediation->SetAdsFrequency(*config.adsFrequencyDef);
    SetDebugCode(config.debugCode);
    // Invoked last, so listeners find the id, the levels and the debug code already in place.
    OnGameConfigLoaded.Invoke(data);
    return true;
}

// Without a defaultOrder function the list is empty, and OnGameConfigResponse then refuses this
// text as well.
std::string GameApplication::OfflineDefaultConfig() const {
    Engine::Json config = {{"cfgId", "offlineDefault"}};
    config["levelsData"] =
        levelCatalogue.defaultOrder ? levelCatalogue.defaultOrder() : std::vector<std::string>{};
    return Engine::DumpJson(config);
}

// Keeps order and duplicates: "a", "x", "b" with "x" unknown gives "a", "b". Without a knows
// function nothing can be checked, and the whole list passes.
std::vector<std::string> GameApplication::KnownLevels(const std::vector<std::string>& levels) const {
    if (!levelCatalogue.knows) return levels;
    std::vector<std::string> known;
    for (const std::string& name : levels) {
        if (levelCatalogue.knows(name))
            known.push_back(name);
        else
            Logger::Error("Level \"" + name + "\" of the configuration is not packaged; it is skipped");
    }
    return known;
}

void GameApplication::GenerateLevelList(std::optional<std::vector<std::string>> list) {
    // An absent list is handed on as absent, which differs from a list whose names were all
    // filtered out: that one arrives present but empty.
    if (list) list = KnownLevels(*list);
    order.GenerateLevelList(std::move(list));
}

void GameApplication::OnInternetConnectionResponse(bool isConnected) {
    Logger::Info(std::string("OnInternetConnectionResponse: ") + TrueFalse(isConnected));
    // The old state is kept before it is overwritten, because Tenjin is told only on the change
    // from offline to online, not on every connected response.
    bool wasConnected = lastInternetConnected;
    lastInternetConnected = isConnected;
    if (!isConnected) return;
    if (!wasConnected) QuenmarTenjin::OnReturnFromBackground();
    if (ForceTestOfflineData) return;
    Engine::Handle<GameApplication> self = this;
    StartRoutine(
        RemoteConfig::Instance().StartCheckingNewConfig(gameInfo.get(), [self](const std::string& text) {
            GameApplication* app = self.Get();
            return app && app->OnGameConfigResponse(text);
        }));
}

void GameApplication::OnApplicationFocus(bool focused) {
    Logger::Info(std::string("ApplicationFocus: ") + TrueFalse(focused));
    // Before loading has finished the pipeline fetches the configuration itself; a check here
    // would run alongside it.
    if (focused && hasLoaded) OnInternetConnectionResponse(IsInternetConnected());
}

void GameApplication::OnApplicationPause(bool paused) {
    Logger::Info(std::string("OnApplicationPause: ") + TrueFalse(paused));
}

// Reads the leading letters only, so "pt_BR.UTF-8" gives "pt" and then "PT", and a list such as
// "de:fr" counts as its first language. "C" matches nothing and gives "EN".
std::string GameApplication::LanguageCodeFor(const std::string& locale) {
    std::string language;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language == "zh") return "SC";
    if (language == "fr") return "FR";
    if (language == "de") return "DE";
    if (language == "ja") return "JP";
    if (language == "ko") return "KO";
    if (language == "pt") return "PT";
    if (language == "ru") return "RU";
    if (language == "es") return "ES";
    if (language == "vi") return "VI";
    return "EN";
}

std::string GameApplication::GetSystemLanguage() {
    // The first variable with a value decides alone, even if its language is unsupported: LANGUAGE
    // "it" beside LANG "fr_FR" gives "EN". An empty variable counts as unset.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageCodeFor(value);
    return "EN";
}

bool GameApplication::HasScene(const std::string& name) const {
    // Until Init has scanned the folder there is nothing to compare with, so every scene is taken
    // to exist.
    if (!scenesInBuild) return true;
    for (const std::string& scene : *scenesInBuild)
        if (scene == name) return true;
    return false;
}

void GameApplication::LoadSavedLevels() {
    // Cleared first, so a file that is absent or cannot be read leaves no played levels from
    // before.
    order.ClearPlayedLevels();
    Engine::SaveFileRead file = SaveFiles::Read(SAVED_FILE_NAME, PlayerWords(), saveGuard);
    if (file.state != Engine::SaveFileState::READ) return;
    PlayedLevelsFile::Read read = PlayedLevelsFile::Decode(file.bytes);
    std::string damage = read.error;
    // The zero check comes first and replaces the decoder's own message, since a zero-filled file
    // would also read as version 0. The size test lets a version 0 file of up to two bytes pass
    // without this complaint.
    if (Engine::IsZeroFilled(file.bytes)) damage = "the file is all zero bytes";
    else if (read.version == 0 && file.bytes.size() > 2) damage = "version 0 with data this game cannot read";
    SaveFiles::ReportDamage(SAVED_FILE_NAME, PlayerWords(), file.bytes, damage, saveGuard);
    order.SetPlayedLevels(std::move(read.hashes));
}

bool GameApplication::SaveData() {
    return SaveFiles::Write(SAVED_FILE_NAME, PlayedLevelsFile::Encode(order.GetPlayedLevels()), saveGuard);
}

void GameApplication::SaveLevel() {
    // The file is written only when order reports that it recorded something.
    if (order.RecordCurrentLevel()) SaveData();
}

void GameApplication::SaveLevel(const std::string& levelName) {
    if (order.RecordLevel(levelName)) SaveData();
}

// Moves to the next level. A wrap of the list is saved at once and returns true, skipping the push
// check; a position already at or past the end returns false.
bool GameApplication::NextLevel() {
    // Both values are read before the move, because order.NextLevel may change them.
    int before = order.GetLevelIndexPos();
    int count = int(order.GetLevelIndices().size());
    bool wrapped = false;
    bool levelLeft = order.NextLevel(isDebugMode, wrapped);
    if (wrapped) {
        SaveData();
        return true;
    }
    if (before >= count) return false;
    // A negative minimum turns this off. Otherwise position and played levels are added up: with a
    // minimum of 5, position 3 and 2 played levels reach it. The flag is shared with RegisterPN,
    // so whichever comes first raises the event and the other stays silent.
    if (pushNotificationMinLevel >= 0 && !hasRegisteredPN &&
        order.GetLevelIndexPos() + order.GetNumPlayedLevels() >= pushNotificationMinLevel) {
        hasRegisteredPN = true;
        OnRegisterPN.Invoke();
    }
    return levelLeft;
}

void GameApplication::StartLevel() {
    TrackingManager::TrackLevelStart();
}

void GameApplication::EndLevel() {
    // Recorded and saved before the end is tracked, so the tracking call comes after the progress
    // is on its way to the file.
    SaveLevel();
    TrackingManager::TrackLevelEnd();
}

void GameApplication::RegisterPN() {
    if (hasRegisteredPN) return;
    hasRegisteredPN = true;
    OnRegisterPN.Invoke();
}

void GameApplication::ClearSave() {
    order.ClearSave();
    // Writes straight away, so the file follows the cleared state and the next start does not
    // depend on a later save.
    SaveData();
}

void GameApplication::SetupAds() {
    if (MopubMediation* mediation = MopubMediation::Instance()) mediation->StartSdk();
    // Runs even when there is no mediation to start.
    PlayOnManager::Initialize();
}

void GameApplication::ShowBanner() {
    MopubMediation* mediation = MopubMediation::Instance();
    if (mediation && mediation->IsInitialized()) mediation->ShowBanner();
}

void GameApplication::HideBanner() {
    if (MopubMediation* mediation = MopubMediation::Instance()) mediation->HideBanner();
}

void GameApplication::ShowInterstitial(std::function<void()> callbackClosed) {
    MopubMediation* mediation = MopubMediation::Instance();
    if (mediation && mediation->IsInitialized())
        mediation->ShowInterstitial(std::move(callbackClosed));
    else if (callbackClosed)
        callbackClosed();
}

bool GameApplication::IsInterstitialReady() const {
    MopubMediation* mediation = MopubMediation::Instance();
    return mediation && mediation->IsInterstitialReady();
}

void GameApplication::ShowRewardedVideo(std::function<void(bool)> rewardedCallback,
                                        std::function<void()> closedCallback) {
    MopubMediation* mediation = MopubMediation::Instance();
    if (mediation && mediation->IsInitialized()) {
        mediation->ShowRewardedVideo(std::move(rewardedCallback), std::move(closedCallback));
        return;
    }
    // Without an initialized mediation no video can be shown: the reward is granted at once and
    // then the close is reported, both before this method returns.
    if (rewardedCallback) rewardedCallback(true);
    if (closedCallback) closedCallback();
}

bool GameApplication::IsRewardedVideoReady() const {
    MopubMediation* mediation = MopubMediation::Instance();
    return mediation && mediation->IsRewardedVideoReady();
}

void GameApplication::TurnOffAds() {
    MopubMediation* mediation = MopubMediation::Instance();
    if (mediation && !mediation->IsAdsTurnedOff()) mediation->TurnOffAds();
}

void GameApplication::EnableDebugMode() {
    if (isDebugMode) return;
    // Set before the runtime is asked for, so the mode and the ad switch-off hold even where no
    // terminal can be created. NextLevel passes this flag on to order.
    isDebugMode = true;
    TurnOffAds();
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    Engine::SceneObject* holder = rt->CreateObject("Terminal", &GetTransform());
    DebugTerminal* console = holder->AddComponent<DebugTerminal>();
    terminal = console;
    console->RegisterCommand("clear_save", "Clear save", [this] { ClearSave(); });
    console->MarkDestructive("clear_save");
    console->RegisterCommand("whoami", "Get current level's name", [this] {
        // The terminal is looked up through its handle each time a command runs, so output is
        // dropped once the terminal is gone.
        if (DebugTerminal* t = terminal.Get()) t->Log(GetLevelName());
    });
    console->RegisterCommand("show_mediation", "Show mediation", [this] {
        MopubMediation* mediation = MopubMediation::Instance();
        if (DebugTerminal* t = terminal.Get())
            t->Log(mediation ? mediation->GetAdapterConfigurationText() : "");
    });
}

void QuenmarBoot::OnCreate() {
    // A missing setting reads as 1, so logging is on unless it was stored as 0.
    Logger::EnableLog = OfflineData::GetInt(LOG_SETTING, 1) != 0;
    // A platform set on the component wins over the stored one. The adapter is installed here
    // because Init, reached from OnStart, already asks it for the platform.
    std::string platform = runPlatform.empty() ? OfflineData::GetString(PLATFORM_SETTING, "") : runPlatform;
    GameApplication::SetImpl(MakeAdapter(platform));
}

void QuenmarBoot::OnStart() {
    if (GameApplication* app = GameApplication::Instance()) app->Load();
}

// Names are matched exactly and in lower case; anything else, including the empty default, gets
// the editor adapter.
std::unique_ptr<GameApplicationImpl> QuenmarBoot::MakeAdapter(const std::string& platform) {
    if (platform == "android") return std::make_unique<GameApplicationAndroid>();
    if (platform == "ios") return std::make_unique<GameApplicationIos>();
    return std::make_unique<GameApplicationEditor>();
}

} // namespace Quenmar
