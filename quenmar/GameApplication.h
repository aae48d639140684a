// The application core: start-up and the load pipeline, the level list and the order of unplayed levels
// with the played-levels file "game.bin", the ads facade game code goes through, debug mode, and the
// refresh of the configuration when the connection or the focus comes back. QuenmarBoot starts it.
#pragma once

#include "engine/data/SaveFile.h"

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "quenmar/LevelOrder.h"
#include "quenmar/QuenmarKeys.h"
#include "quenmar/platform/GameApplicationImpl.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenmar {

class DebugTerminal;
class GameInfo;

// What the game knows of its packaged levels: whether a configured name can be loaded, and the order to
// play them in when no configuration arrives at all.
struct LevelCatalogue {
    std::function<bool(const std::string&)> knows;
    std::function<std::vector<std::string>()> defaultOrder;
};

class GameApplication : public Utilities::SingletonPersistent<GameApplication> {
public:
    static constexpr int DATA_VERSION = 1;
    static constexpr const char* SAVED_FILE_NAME = "game.bin";
    static constexpr const char* BUILD_NUMBER_KEY = "BUILD_NUMBER";
    static constexpr const char* CFGID_KEY = "CFGID";
    static const char* GetVersion() { return "0.6.0"; }

    // Authored in the boot scene
    bool ForceTestOfflineData = false;
    // Start-up never waits longer than these (real seconds) for the ad guard and the configuration.
    float adGuardTimeoutSeconds = 5;
    float configTimeoutSeconds = 10;

    int pushNotificationMinLevel = 5;
    Engine::Event<> OnInitialize;
    Engine::Event<const std::string&> OnSetQMUID;
    Engine::Event<> OnRegisterPN;
    Engine::Event<const std::string&> OnGameConfigLoaded;

    // Start-up and state
    // Runs Init and starts the load pipeline, once.
    void Load();
    bool HasLoaded() const { return hasLoaded; }
    // Routines run before anything else in the pipeline, and at its end.
    void AddStartLoadFunction(std::function<Engine::Routine()> func) {
        startLoadFunctions.push_back(std::move(func));
    }
    void AddLoadFunction(std::function<Engine::Routine()> func) { loadFunctions.push_back(std::move(func)); }
    const GameInfo* GetGameInfo() const { return gameInfo.get(); }
    std::shared_ptr<const GameInfo> GetSharedGameInfo() const { return gameInfo; }
    // The backend token (in memory only; never logged).
    const std::string& GetQuenmarToken() const { return quenmarToken; }
    const std::string& GetItunesAppId() const { return itunesAppId; }
    void SetFirebaseEnabled(bool value) { isFirebaseEnabled = value; }
    bool IsFirebaseEnabled() const { return isFirebaseEnabled; }
    // Names the game's packaged levels; configured names it does not know are skipped.
    void SetLevelCatalogue(LevelCatalogue catalogue) { levelCatalogue = std::move(catalogue); }
    // The configuration callback of every load and refresh; false when the text cannot be applied.
    bool OnGameConfigResponse(const std::string& data);
    void OnInternetConnectionResponse(bool isConnected);
    const std::string& GetConfigId() const { return cfgId; }

    // The platform adapter (owned here for the process).
    static void SetImpl(std::unique_ptr<GameApplicationImpl> adapter) { impl = std::move(adapter); }
    static GameApplicationImpl* GetImpl() { return impl.get(); }
    static void GenerateHapticFeedback(UIFeedbackType type) {
        if (impl) impl->GenerateHapticFeedback(type);
    }
    static bool IsInternetConnected() { return impl && impl->IsInternetReachable(); }
    // Two-letter code of the device language ("EN" for every language the game has no text for).
    static std::string GetSystemLanguage();
    static std::string LanguageCodeFor(const std::string& locale);
    bool HasScene(const std::string& name) const;

    // Level list
    void GenerateLevelList(std::optional<std::vector<std::string>> list);
    bool HasLevelList() const { return order.HasLevelList(); }
    const std::vector<std::string>* GetLevelList() const { return order.GetLevelList(); }
    bool HasUnplayedLevel() const { return order.HasUnplayedLevel(); }
    std::string GetLevelName() const { return order.GetLevelName(); }
    int GetLevelIndex() const { return order.GetLevelIndex(); }
    int GetLevelNumber() const { return order.GetLevelNumber(); }
    bool IsAtEndLevel() const { return order.IsAtEndLevel(); }
    int FindLevelId(const std::string& levelName) const { return order.FindLevelId(levelName); }
    bool PlayedLevel(int id) const { return order.PlayedLevel(id); }
    bool PlayedLevel(const std::string& name) const { return order.PlayedLevel(name); }
    bool PlayedLevel() const { return order.PlayedLevel(); }
    bool IsNextPlayLevel(int id) const { return order.IsNextPlayLevel(id); }
    // Records the current level as played and writes "game.bin".
    void SaveLevel();
    void SaveLevel(const std::string& levelName);
    // Advances to the next unplayed level; true while one is left.
    bool NextLevel();
    void ResetLevel() { order.ResetLevel(); }
    void SetSoloLevelId(int id) { order.SetSoloLevelId(id); }
    void UnsetSoloLevelId() { order.UnsetSoloLevelId(); }
    bool IsSoloLevel() const { return order.IsSoloLevel(); }
    void StartLevel();
    void EndLevel();
    bool HasRegisteredPN() const { return hasRegisteredPN; }
    void RegisterPN();
    // Every level counts as unplayed again (console "clear_save").
    void ClearSave();
    const LevelOrder& GetLevelOrder() const { return order; }
    // Reads "game.bin" into the played set.
    void LoadSavedLevels();
    // Writes the played set to "game.bin".
    bool SaveData();

    // Ads facade
    // Tells the ad SDK to set itself up, then starts the audio ads.
    void SetupAds();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(std::function<void()> callbackClosed = {});
    bool IsInterstitialReady() const;
    // Without initialised mediation the reward is granted at once.
    void ShowRewardedVideo(std::function<void(bool)> rewardedCallback = {},
                           std::function<void()> closedCallback = {});
    bool IsRewardedVideoReady() const;
    int RegisterRewardedLoadedCallback(std::function<void()> callback) {
        return rewardedLoaded.Add(std::move(callback));
    }
    void UnregisterRewardedLoadedCallback(int id) { rewardedLoaded.Remove(id); }
    void TurnOffAds();

    // Debug
    void SetDebugCode(const std::string& code) { debugCode = code; }
    const std::string& GetDebugCode() const { return debugCode; }
    bool IsDebugMode() const { return isDebugMode; }
    void EnableDebugMode();
    DebugTerminal* GetTerminal() const { return terminal.Get(); }

    // Engine hooks
    void OnCreate() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    static void Bind(Engine::ClassBuilder<GameApplication>& b) {
        b.Field("ForceTestOfflineData", &GameApplication::ForceTestOfflineData)
            .Field("adGuardTimeoutSeconds", &GameApplication::adGuardTimeoutSeconds)
            .Field("configTimeoutSeconds", &GameApplication::configTimeoutSeconds);
    }

private:
    void Init();
    Engine::Routine LoadPipeline();
    void OnQMUIDCallback(const std::string& qmuid);
    // The configuration used when none arrived in time: the game's packaged level order.
    std::string OfflineDefaultConfig() const;
    std::vector<std::string> KnownLevels(const std::vector<std::string>& levels) const;

    static inline std::unique_ptr<GameApplicationImpl> impl;

    std::shared_ptr<GameInfo> gameInfo;
    QuenmarKeys keys;
    std::string quenmarToken;
    std::string itunesAppId;
    std::string cfgId;
    std::string debugCode;
    bool isFirebaseEnabled = false;
    bool hasLoaded = false;
    bool initialized = false;
    bool lastInternetConnected = false;
    bool hasRegisteredPN = false;
    bool isDebugMode = false;
    LevelOrder order;
    Engine::SaveGuard saveGuard; // blocks writing over a "game.bin" that could not be read
    LevelCatalogue levelCatalogue;
    std::vector<std::function<Engine::Routine()>> startLoadFunctions;
    std::vector<std::function<Engine::Routine()>> loadFunctions;
    std::optional<std::vector<std::string>> scenesInBuild;
    Engine::Event<> rewardedLoaded;
    Engine::Handle<DebugTerminal> terminal;
};

// The framework's boot component in the first scene: turns logging on (unless the stored setting
// "quenmar_log" is 0, as in release builds), installs the platform adapter chosen by the stored setting
// "quenmar_platform" ("android", "ios", otherwise the desktop editor adapter) and starts the core.
class QuenmarBoot : public Engine::Component {
public:
    static constexpr const char* LOG_SETTING = "quenmar_log";
    static constexpr const char* PLATFORM_SETTING = "quenmar_platform";

    void OnCreate() override;
    void OnStart() override;

    // The adapter a platform name stands for.
    static std::unique_ptr<GameApplicationImpl> MakeAdapter(const std::string& platform);
    // This run's platform ("android", "ios", "editor"; --platform), taking precedence over the setting;
    // false for another name.
    static bool SetRunPlatform(const std::string& platform) {
        if (platform != "android" && platform != "ios" && platform != "editor" && !platform.empty()) return false;
        runPlatform = platform;
        return true;
    }

private:
    static inline std::string runPlatform;
};

} // namespace Quenmar
