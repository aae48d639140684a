// The game data singleton: modes and their level orders and completion, the player's cash and owned shop
// items (saved together in "shop.bin"), the game parameters and thresholds from the configuration, the
// level-to-scene table, and small services (haptics, rating prompt, push registration, banners, the
// super-multiplier draw and the background bag). Created on first use and kept for the process.
#pragma once

#include "engine/data/SaveFile.h"

#include "engine/core/Resources.h"
#include "engine/math/Vector.h"
#include "game/DataHash.h"
#include "game/GameData.h"
#include "game/ShopCatalogue.h"
#include "quenmar/platform/UIFeedbackType.h"
#include "quenmar/utilities/Singleton.h"

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace GeneralGame {

enum class AuthorizationTrackingStatus : int32_t {
    NOT_DETERMINED = 0,
    RESTRICTED = 1,
    DENIED = 2,
    AUTHORIZED = 3
};

class GameSystem : public Quenmar::Utilities::SingletonPersistentAutoCreate<GameSystem> {
public:
    using DataHash = GeneralGame::DataHash;

    static constexpr int DATA_VERSION = 1;
    static constexpr const char* SAVE_FILE = "shop.bin";
    static constexpr const char* OLD_PLAYER = "old_player";
    static constexpr const char* HAS_SHOW_RATE = "hasShowRate";
    static constexpr const char* MODE_DATA_FILE = "Data/mode_data";
    static constexpr int PERCENTAGE = 3;
    static constexpr int BACKGROUND_COUNT = 7;
    static constexpr int BAG_SIZE = 10;
    // What GetNextRandomBG gives when every background is excluded.
    static constexpr int NO_BACKGROUND = -1;

    // Shared assets; loaded from "Data/GameParameters", "Data/PlayerData" and "LevelCollection" when not set.
    std::shared_ptr<GameParameters> gameParameters;
    std::shared_ptr<PlayerData> playerData;
    std::shared_ptr<LevelCollection> levelCollection;

    int RateLevel = 5;
    int PushNotificationMinLevel = 15;
    bool ShowCrossPromote = false;
    bool EnableFog = true;
    int cashEarnPerVideo = 200;
    int ATTMinLevel = 2;
    bool checkiOS145 = true;
    std::string discordLink = "https://discord.gg/tallorder";

    // Start-up
    // Reads the catalogue, the modes and the save file; called once by the boot routine.
    void Init();
    bool IsLoad() const { return isLoaded; }
    bool IsShopInit() const { return catalogue.IsBuilt(); }
    // The configuration of the first load: thresholds, parameters and the per-mode level orders.
    void OnGameConfigLoaded(const std::string& config);
    // Scene and text data of a level; an unknown name is its own scene with no data.
    void GetLevelData(const std::string& levelName, std::string& sceneName,
                      std::shared_ptr<const Engine::TextResource>& data);
    Engine::Vector3 BaseGravity() const { return baseGravity; }

    // Modes
    const ModeData* GetMode(int id) const;
    const ModeData* GetCurrentMode() const { return GetMode(currentMode); }
    int ModesCount() const { return int(modesContent.size()); }
    // All of the mode's levels are completed (a mode without levels is complete).
    bool IsCompleteMode(int mode) const;
    bool IsCurrentModeCompleted() const { return IsCompleteMode(currentMode); }
    int GetCompletedLevelsInMode(int modeID) const;
    int GetLevelNumber() const { return currentLevelIndex + 1; }
    int GetCurrentModeIndex() const { return currentMode; }
    int GetCurrentLevelIndex() const { return currentLevelIndex; }
    // The mode's order: completed list indices first, then the open ones; null when none was built.
    const std::vector<int>* GetLevelOrder(int mode) const;
    const std::vector<std::string>& GetCompletedLevelList() const { return completedLevelList; }

    // Level choice
    // Builds the per-mode orders from the application core's list and played levels.
    void GenerateLevelList(const std::vector<std::string>* levelList);
    // Chooses position levelIndex of the mode's order; false (nothing changes) outside the orders.
    bool SelectLevel(int mode, int levelIndex);
    bool NextLevel();
    bool SelectNextUnplayedLevel(int modeID);
    void StartLevel();
    // Records a won level once and saves the cash that changed during it.
    void CompletedLevel();

    // Cash
    int GetCashAmount() const { return playerData ? playerData->TotalCash() : 0; }
    void AddCash(int value, bool saveToDisk);
    void MarkDirty() { isDirty = true; }
    bool IsDirty() const { return isDirty; }
    // Saves when cash changed since the last save.
    void CheckSaveData();
    void LoadData();
    bool SaveData();

    // Shop
    const ShopCategoryData* FindShopCategoryData(const std::string& name) const {
        return catalogue.FindShopCategoryData(name);
    }
    const ShopItemData* FindShopItemData(const std::string& name) const {
        return catalogue.FindShopItemData(name);
    }
    ShopItemData* FindShopItemData(const std::string& name) { return catalogue.FindShopItemData(name); }
    const std::vector<ShopItemData*>* GetShopItemList(const std::string& category) const {
        return catalogue.GetShopItemList(category);
    }
    const ShopItemData* FindStartShopItem(const std::string& category) const {
        return catalogue.FindStartShopItem(category);
    }
    bool HasShopItem(const ShopItemData* item) const;
    // Records ownership (and saves cash and items together when asked); false when null or already owned.
    bool SaveShopItemData(const ShopItemData* item, bool saveToDisk);
    const ShopItemData* GetShopActiveItem(const std::string& category) const {
        return catalogue.GetShopActiveItem(category);
    }
    void SaveShopActiveItem(const ShopItemData* item) { catalogue.SaveShopActiveItem(item); }
    const ShopItemData* GetRandomUnownedItem();
    const ShopItemData* GetRandomGiftItem();
    bool HasUnownedItem() const { return !catalogue.UnownedItems().empty(); }
    const ShopCatalogue& GetCatalogue() const { return catalogue; }
    const std::set<DataHash>& GetOwnedItems() const { return savedItemHashes; }
    static DataHash GetHash(const std::string& name) { return DataHash::Of(name); }

    // Services
    static void TriggerHaptic(UIFeedbackType type);
    void CheckShowRating();
    void RegisterPN();
    void SetupAds();
    void TriggerSetupAdsOnNextLevels() { shouldSetupAds = true; }
    void ShowBanner();
    void HideBanner();
    bool IsShowingBanner() const { return isShowBanner; }
    void DisableATT() { isShowATT = true; }
    bool ShouldShowATT() const { return false; }
    void TriggerATTPopup() {}
    bool NeedRequestAuthorizationTracking() const { return false; }
    AuthorizationTrackingStatus GetAuthorizationTrackingStatus() const {
        return AuthorizationTrackingStatus::NOT_DETERMINED;
    }

    // Draws
    int SuperMultiplier() const { return superMultiplier; }
    void SetSuperMultiplier(int value) { superMultiplier = value; }
    // Three of every ten draws are true; the first pass after start is in order (its first three are true).
    bool HasSuperMultiplier();
    void RandomizeNumbers();
    // Excludes background ids 0 to 6 from the bag; other ids are ignored.
    void SetSensitiveBG(const std::vector<int>& list);
    bool IsSensitiveBG(int bgID) const;
    void InitRandomBG();
    void RandomizeBackground();
    // The next background of the bag, reshuffled when used up; NO_BACKGROUND when all are excluded.
    int GetNextRandomBG();

    // Engine hooks
    void OnCreate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Bind(Engine::ClassBuilder<GameSystem>& b) {
        b.Field("gameParameters", &GameSystem::gameParameters)
            .Field("playerData", &GameSystem::playerData)
            .Field("levelCollection", &GameSystem::levelCollection);
    }

private:
    void LoadAssets();
    void LoadModes(std::string_view text);
    void SubscribeToCash();

    Engine::Vector3 baseGravity;
    bool hasShowRatingGame = false;
    bool hasRegisteredPN = false;
    int superMultiplier = 0;
    std::set<DataHash> savedItemHashes;
    bool isDirty = false;
    Engine::SaveGuard saveGuard; // blocks writing over a "shop.bin" that could not be read
    bool isLoaded = false;
    ShopCatalogue catalogue;
    std::vector<ModeData> modesContent;
    int currentMode = -1;
    int currentLevelIndex = -1;
    bool shouldSetupAds = false;
    bool isShowATT = false;
    bool isShowBanner = false;
    std::vector<std::vector<int>> levelModes;
    std::vector<int> savedCompletedLevels;
    std::vector<std::string> completedLevelList;
    std::array<int, BAG_SIZE> randomNumbers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int rvIndex = 0;
    std::optional<std::vector<int>> randomBackgroundID;
    int bgID = 0;
    int sensitiveCount = 0;
    int sensitiveBGs = 0;
    std::mt19937 random{std::random_device{}()};
    int cashSubscription = 0;
};

} // namespace GeneralGame
