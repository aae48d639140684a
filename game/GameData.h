// The game data records: the player's cash, the tunable game parameters, the level-to-scene table, the
// mode list entries and the game's part of the remote configuration.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/data/Result.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GeneralGame {

// The player's cash total, shared by every screen that shows it.
class PlayerData : public Engine::Asset {
public:
    int32_t totalCash = 0;
    Engine::Event<> CashChangedEvent;

    int32_t TotalCash() const { return totalCash; }
    // Adds (or takes away) cash; the total never goes below 0.
    void AddCash(int32_t cash);
    void SetCash(int32_t cash) {
        totalCash = cash;
        CashChangedEvent.Invoke();
    }
    bool IsEnoughCash(int32_t cash) const { return totalCash >= cash; }

    static void Bind(Engine::ClassBuilder<PlayerData>& b) { b.Field("totalCash", &PlayerData::totalCash); }
};

// Five tunables, in this order.
struct GameParam {
    int32_t levelCash = 0;
    int32_t shopVideoCash = 0;
    int32_t multiplier = 0;
    int32_t superMultiplier = 0;
    int32_t giftProgressLevelInc = 0;

    bool IsAllZero() const {
        return levelCash == 0 && shopVideoCash == 0 && multiplier == 0 && superMultiplier == 0 &&
               giftProgressLevelInc == 0;
    }
    // The super multiplier always beats the plain one.
    void ApplyMultiplierInvariant() {
        if (multiplier >= superMultiplier)
            superMultiplier = multiplier == INT32_MAX ? INT32_MAX : multiplier + 1;
    }

    static void Bind(Engine::ClassBuilder<GameParam>& b) {
        b.Field("levelCash", &GameParam::levelCash)
            .Field("shopVideoCash", &GameParam::shopVideoCash)
            .Field("multiplier", &GameParam::multiplier)
            .Field("superMultiplier", &GameParam::superMultiplier)
            .Field("giftProgressLevelInc", &GameParam::giftProgressLevelInc);
    }
};

class GameParameters : public Engine::Asset {
public:
    static constexpr GameParam DEFAULTS{100, 200, 2, 3, 0};

    GameParam data;

    int32_t LevelCash() const { return data.levelCash; }
    int32_t ShopVideoCash() const { return data.shopVideoCash; }
    int32_t Multiplier() const { return data.multiplier; }
    int32_t SuperMultiplier() const { return data.superMultiplier; }
    int32_t GiftProgressLevelInc() const { return data.giftProgressLevelInc; }
    // The defaults, only when every value is 0.
    void InitDefaultValue() {
        if (data.IsAllZero()) data = DEFAULTS;
    }
    // Takes configured values and keeps the multiplier invariant.
    void SetGameData(const GameParam& values) {
        data = values;
        data.ApplyMultiplierInvariant();
    }

    static void Bind(Engine::ClassBuilder<GameParameters>& b) { b.Field("data", &GameParameters::data); }
};

// One entry of the level collection (not the level-item component of a level).
struct LevelItem {
    std::string name;                                 // as in the application core's level list
    std::string scene;                                // the scene to load
    std::shared_ptr<const Engine::TextResource> data; // handed to the level, may be null

    static void Bind(Engine::ClassBuilder<LevelItem>& b) {
        b.Field("name", &LevelItem::name).Field("scene", &LevelItem::scene).Field("data", &LevelItem::data);
    }
};

// Level name -> scene and text data, packaged as the asset "LevelCollection".
class LevelCollection : public Engine::Asset {
public:
    std::vector<LevelItem> items;

    // Builds the name map; a later entry with the same name replaces an earlier one.
    void Init();
    // The entry, or null for an empty or unknown name.
    const LevelItem* GetItem(const std::string& name);
    // Every distinct name, in packaged order.
    std::vector<std::string> GetNames() const;

    void OnLoaded() override { Init(); }
    static void Bind(Engine::ClassBuilder<LevelCollection>& b) { b.Field("items", &LevelCollection::items); }

private:
    std::map<std::string, size_t> map;
    bool mapBuilt = false;
};

struct ModeData {
    int32_t ID = 0;
    int32_t MaxLevels = 0;
    std::string Name;
    std::string BannerPath;
};

// The game's part of the remote configuration.
struct GameConfig {
    int32_t pushNotificationMinLevel = 5;
    int32_t rateLevel = 5;
    int32_t attMinLevel = 2;
    bool checkiOS145 = true;
    GameParam gameParams;
    std::string discordLink;
    bool showCrossPromote = false;
    int32_t audioAdsTimer = 30;
    // Keys that had the wrong type and kept their defaults.
    std::vector<std::string> problems;

    // Fails only when the text is not a JSON object.
    static Engine::Result<GameConfig> Parse(std::string_view text);
};

// Registers the data assets for content files.
void RegisterDataTypes(Engine::TypeRegistry& registry);

} // namespace GeneralGame
