/*
 * Keeps the state that outlives a single level: cash and owned shop items with their save file,
 * the play order of each mode, configured thresholds and the background pool. Init loads assets,
 * shop texts, modes and the save; OnGameConfigLoaded then applies remote values and builds the
 * level order from those modes. SelectLevel, NextLevel and CompletedLevel move through that order.
 * Cash changes set isDirty through an event, and CheckSaveData turns the flag into a write at
 * level start, level completion, pause and quit.
 */
#include "game/GameSystem.h"

#include "engine/core/Runtime.h"
#include "engine/data/File.h"
#include "engine/data/Ini.h"
#include "game/GameUtils.h"
#include "game/ShopSaveFile.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/SaveFiles.h"
#include "quenmar/utilities/Utils.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <bit>

using Quenmar::GameApplication;
using Quenmar::Logger;

namespace GeneralGame {

namespace {

// What "shop.bin" holds, in the words the player is told about it (a text id and its English).
Engine::NoticeArgument PlayerWords() {
    return Engine::NoticeArgument::Text("NOTICE_WHAT_ITEMS", "Your cash and items");
}
constexpr const char* RATE_VIEW = "UI/Views/RateView";
// The engine's default gravity, which every runner level restores.
constexpr Engine::Vector3 DEFAULT_GRAVITY{0, -9.81f, 0};

// A missing file is logged and read as empty text, so Init carries on with the remaining data.
std::string TextOf(Engine::Runtime* rt, const char* path) {
    if (!rt || !rt->GetResources().Exists(path, ".txt")) {
        Logger::Error(std::string("Missing data file ") + path);
        return "";
    }
    std::shared_ptr<const Engine::TextResource> text = rt->GetResources().LoadText(path);
    return text ? text->GetText() : "";
}

} // namespace

void GameSystem::OnCreate() {
    Quenmar::Utilities::SingletonPersistentAutoCreate<GameSystem>::OnCreate();
    // A duplicate must stop here, before it reads stored flags or subscribes to the cash event.
    if (IsDuplicate()) return;
    baseGravity = DEFAULT_GRAVITY;
    hasShowRatingGame = Quenmar::OfflineData::GetBool(HAS_SHOW_RATE, false);
    SubscribeToCash();
}

// Called from both OnCreate and LoadAssets, because the player data may be set before creation or
// loaded later. The cashSubscription check keeps it to one subscriber. The handler only marks the
// data dirty, so a burst of cash changes costs no disk writes.
void GameSystem::SubscribeToCash() {
    if (!playerData || cashSubscription) return;
    cashSubscription = playerData->CashChangedEvent.Add([this] { isDirty = true; });
}

// Each asset is loaded only if it is not already set, and replaced by an empty object if it is
// absent. All three pointers are therefore non-null afterwards, which LoadData relies on for
// playerData.
void GameSystem::LoadAssets() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::Resources* resources = rt ? &rt->GetResources() : nullptr;
    if (!gameParameters && resources && resources->Exists("Data/GameParameters", ".json"))
        gameParameters = resources->Load<GameParameters>("Data/GameParameters");
    if (!gameParameters) gameParameters = std::make_shared<GameParameters>();
    if (!playerData && resources && resources->Exists("Data/PlayerData", ".json"))
        playerData = resources->Load<PlayerData>("Data/PlayerData");
    if (!playerData) playerData = std::make_shared<PlayerData>();
    if (!levelCollection && resources && resources->Exists("LevelCollection", ".json"))
        levelCollection = resources->Load<LevelCollection>("LevelCollection");
    if (!levelCollection) {
        Logger::Error("No level collection; every level name is taken as its own scene");
        levelCollection = std::make_shared<LevelCollection>();
    }
    levelCollection->Init();
    SubscribeToCash();
}

void GameSystem::Init() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    LoadAssets();
    catalogue.Build(TextOf(rt, ShopCatalogue::CATEGORIES_FILE), TextOf(rt, ShopCatalogue::ITEMS_FILE));
    catalogue.LoadActiveItems();
    LoadModes(TextOf(rt, MODE_DATA_FILE));
    LoadData();
    // Needs both the built catalogue and the hashes that LoadData has just read; any earlier,
    // owned items would still count as unowned.
    catalogue.RemoveOwned(savedItemHashes);

    if (GameApplication* app = GameApplication::Instance()) {
        // The callbacks share ownership of the collection, so they stay valid independently of
        // this object.
        std::shared_ptr<LevelCollection> levels = levelCollection;
        app->SetLevelCatalogue(
            {[levels](const std::string& name) { return levels->GetItem(name) != nullptr; },
             [levels] { return levels->GetNames(); }});
    }
    isLoaded = true;
}

// A parse failure leaves the mode list empty, and GenerateLevelList then refuses to build an
// order.
void GameSystem::LoadModes(std::string_view text) {
    modesContent.clear();
    Engine::Result<Engine::IniDocument> parsed =
        Engine::ParseIni(text, Engine::IniSyntax{"#", "{", "}", "="});
    if (!parsed) {
        Logger::Error(std::string(MODE_DATA_FILE) + ": " + parsed.Error());
        return;
    }
    for (const Engine::IniSection& section : parsed.Value().sections) {
        ModeData mode;
        mode.Name = section.name;
        mode.ID = section.GetInt("id", 0);
        mode.BannerPath = section.GetString("banner");
        // A negative count becomes 0, so the running start in GenerateLevelList never moves
        // backwards.
        mode.MaxLevels = std::max(0, section.GetInt("levels", 0));
        modesContent.push_back(std::move(mode));
    }
}

void GameSystem::OnGameConfigLoaded(const std::string& config) {
    GameApplication* app = GameApplication::Instance();
    // Once the application core has loaded, a late configuration is ignored, so thresholds and
    // level order do not change under a running game.
    if (app && app->HasLoaded()) return;
    Engine::Result<GameConfig> parsed = GameConfig::Parse(config);
    if (!parsed) {
        Logger::Error("The game configuration cannot be read: " + parsed.Error());
        return;
    }
    const GameConfig& values = parsed.Value();
    for (const std::string& problem : values.problems)
        Logger::Error("Game configuration: " + problem);
    RateLevel = values.rateLevel;
    PushNotificationMinLevel = values.pushNotificationMinLevel;
    ATTMinLevel = values.attMinLevel;
    checkiOS145 = values.checkiOS145;
    ShowCrossPromote = values.showCrossPromote;
    // A timer of zero or less leaves the audio ad delay as it was.
    if (values.audioAdsTimer > 0)
        if (Quenmar::PlayOnManager* audioAds = Quenmar::PlayOnManager::Instance())
            audioAds->SetDelayTimer(float(values.audioAdsTimer));
    GenerateLevelList(app ? app->GetLevelList() : nullptr);
    if (!values.discordLink.empty()) discordLink = values.discordLink;
    // The configuration may come before LoadAssets has run; an object made here is kept by it,
    // since it loads only what is still null.
    if (!gameParameters) gameParameters = std::make_shared<GameParameters>();
    // All zero means no values were configured: the current parameters stay, and the built-in
    // defaults step in only if those are all zero too.
    if (values.gameParams.IsAllZero())
        gameParameters->InitDefaultValue();
    else
        gameParameters->SetGameData(values.gameParams);
    Logger::Info("GAME CONFIG LOADED");
}

// Cuts the flat level list into consecutive slices, one per mode, and puts the played ids first in
// each. With modes of 3 and 2 levels and a list of 4, the first mode gets ids 0 to 2 and the
// second only id 3. If 0 and 2 were played, the first order is 0, 2, 1 with a completed count of
// 2.
void GameSystem::GenerateLevelList(const std::vector<std::string>* levelList) {
    if (!levelList || levelList->empty()) {
        Logger::Error("Something Wrong with the Level List. Please check again");
        return;
    }
    if (modesContent.empty()) {
        Logger::Error("Something Wrong. Please check if InitModeData success or not!");
        return;
    }
    savedCompletedLevels.clear();
    levelModes.clear();
    completedLevelList.clear();
    GameApplication* app = GameApplication::Instance();
    int64_t start = 0;
    int64_t listSize = int64_t(levelList->size());
    for (const ModeData& mode : modesContent) {
        std::vector<int> completed, open;
        for (int64_t id = start; id < start + mode.MaxLevels && id < listSize; ++id) {
            if (app && app->PlayedLevel(int(id))) {
                completed.push_back(int(id));
                completedLevelList.push_back((*levelList)[size_t(id)]);
            } else {
                open.push_back(int(id));
            }
        }
        savedCompletedLevels.push_back(int(completed.size()));
        // Played levels go first so that the completed count is also the index of the first
        // unplayed level; SelectNextUnplayedLevel depends on this.
        completed.insert(completed.end(), open.begin(), open.end());
        levelModes.push_back(std::move(completed));
        start += mode.MaxLevels;
    }
}

// An unknown level, or one without a scene entry, uses its own name as the scene name; an unknown
// level also gets null data.
void GameSystem::GetLevelData(const std::string& levelName, std::string& sceneName,
                              std::shared_ptr<const Engine::TextResource>& data) {
    const LevelItem* item = levelCollection ? levelCollection->GetItem(levelName) : nullptr;
    sceneName = item && !item->scene.empty() ? item->scene : levelName;
    data = item ? item->data : nullptr;
}

const ModeData* GameSystem::GetMode(int id) const {
    return id >= 0 && id < int(modesContent.size()) ? &modesContent[size_t(id)] : nullptr;
}

// The pointer goes into levelModes and does not survive the next GenerateLevelList.
const std::vector<int>* GameSystem::GetLevelOrder(int mode) const {
    return mode >= 0 && mode < int(levelModes.size()) ? &levelModes[size_t(mode)] : nullptr;
}

// An unknown mode is not complete, but a known mode without levels is, since 0 >= 0.
bool GameSystem::IsCompleteMode(int mode) const {
    const std::vector<int>* levels = GetLevelOrder(mode);
    return levels && GetCompletedLevelsInMode(mode) >= int(levels->size());
}

int GameSystem::GetCompletedLevelsInMode(int modeID) const {
    return modeID >= 0 && modeID < int(savedCompletedLevels.size()) ? savedCompletedLevels[size_t(modeID)]
                                                                    : 0;
}

// levelIndex is a position in the play order, not a level id: with the order 0, 2, 1, index 2
// selects id 1. On failure nothing changes, so callers can probe with an index past the end, as
// NextLevel does.
bool GameSystem::SelectLevel(int mode, int levelIndex) {
    const std::vector<int>* levels = GetLevelOrder(mode);
    if (!levels || levelIndex < 0 || levelIndex >= int(levels->size())) return false;
    if (GameApplication* app = GameApplication::Instance())
        app->SetSoloLevelId((*levels)[size_t(levelIndex)]);
    currentMode = mode;
    currentLevelIndex = levelIndex;
    return true;
}

// A mode's ID is also used as its position in levelModes, so the ids in the mode file must match
// the order of its sections. Returns false, with the selection unchanged, when no later mode has
// an unplayed level.
bool GameSystem::NextLevel() {
    if (SelectLevel(currentMode, currentLevelIndex + 1)) return true;
    // The mode's levels are all played: the next mode in the list takes over at its first unplayed level.
    for (size_t m = 0; m < modesContent.size(); ++m)
        if (int id = modesContent[m].ID; id > currentMode && SelectNextUnplayedLevel(id)) return true;
    return false;
}

// In a finished mode the count equals the size of the order, so SelectLevel rejects it and this
// returns false.
bool GameSystem::SelectNextUnplayedLevel(int modeID) {
    return SelectLevel(modeID, GetCompletedLevelsInMode(modeID));
}

void GameSystem::StartLevel() {
    // A level that ended in a loss has no save of its own: what it collected is kept here.
    CheckSaveData();
    if (GameApplication* app = GameApplication::Instance()) app->StartLevel();
}

void GameSystem::CompletedLevel() {
    GameApplication* app = GameApplication::Instance();
    std::string name = app ? app->GetLevelName() : "";
    Logger::Info("===Completed Level: " + name);
    CheckSaveData();
    // A replayed level is only tracked. It must not raise the completed count again, or that count
    // would skip past levels still unplayed.
    if (std::find(completedLevelList.begin(), completedLevelList.end(), name) != completedLevelList.end()) {
        Quenmar::TrackingManager::TrackLevelEnd(app ? app->GetLevelIndex() : -1, name);
        return;
    }
    completedLevelList.push_back(name);
    if (currentMode >= 0 && currentMode < int(savedCompletedLevels.size()))
        ++savedCompletedLevels[size_t(currentMode)];
    if (app) app->EndLevel();
}

// With saveToDisk false the change still sets isDirty through the cash event and is written at the
// next CheckSaveData.
void GameSystem::AddCash(int value, bool saveToDisk) {
    if (value == 0 || !playerData) return;
    playerData->AddCash(value);
    if (saveToDisk) SaveData();
}

void GameSystem::CheckSaveData() {
    if (!isDirty) return;
    isDirty = false;
    SaveData();
}

void GameSystem::OnApplicationPause(bool paused) {
    if (paused) CheckSaveData();
}

void GameSystem::OnApplicationQuit() {
    CheckSaveData();
}

// Restores cash and owned item hashes. SetCash fires the change event, which marks the data dirty,
// so both paths clear isDirty at the end; otherwise merely loading would trigger a save.
void GameSystem::LoadData() {
    if (!playerData) LoadAssets();
    Engine::SaveFileRead file = Quenmar::SaveFiles::Read(SAVE_FILE, PlayerWords(), saveGuard);
    if (file.state != Engine::SaveFileState::READ) {
        // Missing: a fresh game. Unreadable: played as a fresh game that never saves over the file.
        playerData->SetCash(0);
        isDirty = false;
        return;
    }
    ShopSaveFile::Read read = ShopSaveFile::Decode(file.bytes);
    // Later checks replace the text of earlier ones, so a file with several faults is reported
    // once, under the last match. Hashes that could be decoded are kept even when damage is found.
    std::string damage = read.error;
    if (read.cash && *read.cash < 0) damage = "a negative cash total; the cash is left as it was";
    else if (read.cash) playerData->SetCash(*read.cash);
    if (Engine::IsZeroFilled(file.bytes)) damage = "the file is all zero bytes";
    else if (read.version == 0 && file.bytes.size() > 2) damage = "version 0 with data this game cannot read";
    savedItemHashes.insert(read.hashes.begin(), read.hashes.end());
    Quenmar::SaveFiles::ReportDamage(SAVE_FILE, PlayerWords(), file.bytes, damage, saveGuard);
    // What was just read is what the file holds; nothing needs saving yet.
    isDirty = false;
}

// Writes cash and all owned hashes together, so any save also stores items bought since the last
// one.
bool GameSystem::SaveData() {
    return Quenmar::SaveFiles::Write(SAVE_FILE, ShopSaveFile::Encode(GetCashAmount(), savedItemHashes),
                                     saveGuard);
}

bool GameSystem::HasShopItem(const ShopItemData* item) const {
    return item && savedItemHashes.count(item->GetHash()) != 0;
}

// The catalogue and the hash set must change together, or the random pickers could offer an owned
// item. Returns false for null or an item already owned. With saveToDisk false isDirty is not set,
// so the item is stored by whichever save comes next.
bool GameSystem::SaveShopItemData(const ShopItemData* item, bool saveToDisk) {
    if (!item || HasShopItem(item)) return false;
    catalogue.MarkOwned(item);
    savedItemHashes.insert(item->GetHash());
    if (saveToDisk) SaveData();
    return true;
}

const ShopItemData* GameSystem::GetRandomUnownedItem() {
    const auto& unowned = catalogue.UnownedItems();
    // The empty check must come first: size() - 1 on an empty list would wrap to a huge upper
    // bound. The bounds are inclusive.
    if (unowned.empty()) return nullptr;
    return unowned[std::uniform_int_distribution<size_t>(0, unowned.size() - 1)(random)];
}

// Filters the unowned items afresh on each call, so a gift drops out as soon as it is marked
// owned.
const ShopItemData* GameSystem::GetRandomGiftItem() {
    std::vector<const ShopItemData*> gifts;
    for (const ShopItemData* item : catalogue.UnownedItems())
        if (item->currency == "gift") gifts.push_back(item);
    if (gifts.empty()) return nullptr;
    return gifts[std::uniform_int_distribution<size_t>(0, gifts.size() - 1)(random)];
}

void GameSystem::TriggerHaptic(UIFeedbackType type) {
    GameApplication::GenerateHapticFeedback(type);
}

void GameSystem::CheckShowRating() {
    GameApplication* app = GameApplication::Instance();
    // The flag starts from the stored value read in OnCreate, so a prompt shown in an earlier run
    // ends here.
    if (hasShowRatingGame || !app || app->GetLevelIndex() < RateLevel) return;
    UIManager* ui = UIManager::Instance();
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Without the prompt's screen there is nothing to show, and nothing to remember as shown.
    if (!ui || !rt || !rt->GetResources().Exists(RATE_VIEW, ".json")) return;
    hasShowRatingGame = true; // one attempt per run; only a prompt that was shown is remembered
    ui->PushView(RATE_VIEW, UILayer::OVERLAY, [](UIView* view) {
        if (view) Quenmar::OfflineData::SetBool(HAS_SHOW_RATE, true);
    });
}

// Can be called repeatedly: below the minimum level nothing is latched and a later call can still
// register, after which the flag blocks repeats.
void GameSystem::RegisterPN() {
    GameApplication* app = GameApplication::Instance();
    if (hasRegisteredPN || !app || app->GetLevelIndex() < PushNotificationMinLevel) return;
    hasRegisteredPN = true;
    app->RegisterPN();
}

// The application's ad setup is requested once, while the banner is tried on every call because
// mediation may not have been ready before.
void GameSystem::SetupAds() {
    if (shouldSetupAds) {
        shouldSetupAds = false;
        if (GameApplication* app = GameApplication::Instance()) app->SetupAds();
    }
    ShowBanner();
}

void GameSystem::ShowBanner() {
    Quenmar::MopubMediation* mediation = Quenmar::MopubMediation::Instance();
    if (isShowBanner || !mediation || !mediation->IsInitialized()) return;
    // Set only after mediation is initialized, so a call made too early does not block a later
    // one.
    isShowBanner = true;
    if (GameApplication* app = GameApplication::Instance()) app->ShowBanner();
}

void GameSystem::HideBanner() {
    if (!isShowBanner) return;
    isShowBanner = false;
    if (GameApplication* app = GameApplication::Instance()) app->HideBanner();
}

// Uses up the entries of randomNumbers one by one and calls Randomize after BAG_SIZE draws, so
// each entry decides one draw per pass.
bool GameSystem::HasSuperMultiplier() {
    if (rvIndex >= BAG_SIZE) {
        Utils::Randomize(randomNumbers);
        rvIndex = 0;
    }
    return randomNumbers[size_t(rvIndex++)] < PERCENTAGE;
}

// Starts a new pass at once, dropping any entries not yet drawn.
void GameSystem::RandomizeNumbers() {
    Utils::Randomize(randomNumbers);
    rvIndex = 0;
}

// An empty list keeps the earlier exclusions. Ids become bits: 1, 3, 3 gives 2 | 8 = 10, a count
// of 2. Ids out of range are skipped before the shift. The pool is rebuilt at the end so that
// excluded backgrounds leave it immediately.
void GameSystem::SetSensitiveBG(const std::vector<int>& list) {
    if (list.empty()) return;
    sensitiveBGs = 0;
    for (int id : list)
        if (id >= 0 && id < BACKGROUND_COUNT) sensitiveBGs |= 1 << id;
    // Each excluded background counts once, however often it is listed.
    sensitiveCount = std::popcount(unsigned(sensitiveBGs));
    InitRandomBG();
}

bool GameSystem::IsSensitiveBG(int id) const {
    return sensitiveBGs != 0 && id >= 0 && id < BACKGROUND_COUNT && (sensitiveBGs & (1 << id)) != 0;
}

void GameSystem::InitRandomBG() {
    // Replaces any earlier pool with an empty list, so a rebuild adds no id twice.
    randomBackgroundID.emplace();
    for (int id = 0; id < BACKGROUND_COUNT; ++id)
        if (!IsSensitiveBG(id)) randomBackgroundID->push_back(id);
    RandomizeBackground();
}

void GameSystem::RandomizeBackground() {
    if (!randomBackgroundID) randomBackgroundID.emplace();
    std::mt19937 rng{std::random_device{}()};
    Utils::Shuffle(rng, *randomBackgroundID);
    // Reading restarts at the front, since the old position means nothing in the new order.
    bgID = 0;
}

// An unset pool has not been built yet and is built here; a pool that is set but empty means every
// background is excluded, giving NO_BACKGROUND. When the pool is used up it is shuffled again, so
// a background repeats only in a new pass, though the last of one pass may open the next.
int GameSystem::GetNextRandomBG() {
    if (!randomBackgroundID) InitRandomBG();
    if (randomBackgroundID->empty()) return NO_BACKGROUND;
    if (bgID >= int(randomBackgroundID->size())) RandomizeBackground();
    return (*randomBackgroundID)[size_t(bgID++)];
}

} // namespace GeneralGame
