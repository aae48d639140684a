/*
 * Implements the cash arithmetic, the name index over the level table and a tolerant reader for
 * the remote configuration. GameConfig::Parse starts from the field defaults and passes each key
 * to a typed reader, which either overwrites the field or records a problem. One bad value
 * therefore never costs the other settings. The level index holds positions in items, so Init must
 * run again whenever items changes.
 */
#include "game/GameData.h"

#include "engine/data/Json.h"

#include <set>

namespace GeneralGame {

void RegisterDataTypes(Engine::TypeRegistry& registry) {
    registry.RegisterAsset<PlayerData>("GeneralGame.PlayerData");
    registry.RegisterAsset<GameParameters>("GeneralGame.GameParameters");
    registry.RegisterAsset<LevelCollection>("GeneralGame.LevelCollection");
}

// The sum is made in 64 bits so it cannot overflow before clamping: 50 plus -80 gives 0, and
// 2147483600 plus 100 gives 2147483647. The event fires even when the total ends up unchanged.
void PlayerData::AddCash(int32_t cash) {
    int64_t total = int64_t(totalCash) + int64_t(cash);
    totalCash = int32_t(std::clamp<int64_t>(total, 0, INT32_MAX));
    CashChangedEvent.Invoke();
}

void LevelCollection::Init() {
    map.clear();
    for (size_t i = 0; i < items.size(); ++i)
        map[items[i].name] = i;
    mapBuilt = true;
}

// The result points into items and is valid only until that vector changes.
const LevelItem* LevelCollection::GetItem(const std::string& name) {
    if (!mapBuilt) Init();
    if (name.empty()) return nullptr;
    auto it = map.find(name);
    return it == map.end() ? nullptr : &items[it->second];
}

// For entries A, B, A this returns A, B, while GetItem("A") yields the third entry.
std::vector<std::string> LevelCollection::GetNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const LevelItem& item : items)
        if (!item.name.empty() && seen.insert(item.name).second) names.push_back(item.name);
    return names;
}

namespace {

// Checks the range before narrowing: 3000000000 is an integer but above 2147483647, so it is
// refused instead of wrapped.
bool IsInt32(const Engine::Json& v) {
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX;
}

// A missing or null key keeps the default silently; a wrong type keeps it too but adds a problem,
// which GameSystem logs.
void ReadInt(const Engine::Json& object, const char* key, int32_t& field,
             std::vector<std::string>& problems) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (IsInt32(*it))
        field = it->get<int32_t>();
    else
        problems.push_back(std::string("\"") + key + "\" is not a 32-bit integer");
}

void ReadBool(const Engine::Json& object, const char* key, bool& field, std::vector<std::string>& problems) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (it->is_boolean())
        field = it->get<bool>();
    else
        problems.push_back(std::string("\"") + key + "\" is not a boolean");
}

} // namespace

Engine::Result<GameConfig> GameConfig::Parse(std::string_view text) {
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(text);
    if (!parsed) return Engine::Failure{parsed.Error()};
    const Engine::Json& root = parsed.Value();
    if (!root.is_object()) return Engine::Failure{"the configuration is not a JSON object"};

    GameConfig config;
    ReadInt(root, "pushNotificationMinLevel", config.pushNotificationMinLevel, config.problems);
    ReadInt(root, "rateLevel", config.rateLevel, config.problems);
    ReadInt(root, "attMinLevel", config.attMinLevel, config.problems);
    ReadBool(root, "checkiOS145", config.checkiOS145, config.problems);
    ReadBool(root, "showCrossPromote", config.showCrossPromote, config.problems);
    ReadInt(root, "audioAdsTimer", config.audioAdsTimer, config.problems);
    if (auto it = root.find("discordLink"); it != root.end() && !it->is_null()) {
        if (it->is_string())
            config.discordLink = it->get<std::string>();
        else
            config.problems.push_back("\"discordLink\" is not a string");
    }
    // These fields start at 0, so a missing object leaves them all zero, which OnGameConfigLoaded
    // takes as "nothing configured". An object with only multiplier 4 leaves levelCash at 0, and
    // SetGameData later raises superMultiplier from 0 to 5.
    if (auto it = root.find("gameParams"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) {
            config.problems.push_back("\"gameParams\" is not an object");
        } else {
            ReadInt(*it, "levelCash", config.gameParams.levelCash, config.problems);
            ReadInt(*it, "shopVideoCash", config.gameParams.shopVideoCash, config.problems);
            ReadInt(*it, "multiplier", config.gameParams.multiplier, config.problems);
            ReadInt(*it, "superMultiplier", config.gameParams.superMultiplier, config.problems);
            ReadInt(*it, "giftProgressLevelInc", config.gameParams.giftProgressLevelInc, config.problems);
        }
    }
    return config;
}

} // namespace GeneralGame
