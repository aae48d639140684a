// The runner's one door to the game data: cash, the super multiplier, fog and gravity settings, and the
// active shop items that dress the character. In the game these are the game data singleton's (the items
// the player equipped in the shop, the player's cash); a level played on its own, with no loaded game data
// (autoplay, tests, benchmarks), answers from the runner's start items and a local cash counter.
#pragma once

#include "engine/math/Vector.h"
#include "quenmar/platform/UIFeedbackType.h"

#include <string>
#include <vector>

namespace Heel {

// A shop item as the runner reads it (the catalogue's ShopItemData: name, category and template path).
struct ShopItemData {
    std::string name;
    std::string category;
    std::string assetPath;
    bool isStartItem = false;
};

class HeelGameData {
public:
    // Shop categories the runner dresses from.
    static constexpr const char* SKIN = "skin";
    static constexpr const char* HEEL = "heel";
    static constexpr const char* OUTFIT = "outfit";
    static constexpr const char* SKATE = "skate";
    // Content file with the start item of every category the runner uses.
    static constexpr const char* START_ITEMS_FILE = "Heel/start_items";
    // Where the shoe matching a heel item lives: folder + prefix + the heel path's last '_'-part.
    static constexpr const char* SHOE_FOLDER = "Heel/Models/Shoes/";
    static constexpr const char* SHOE_PREFIX = "Shoe";

    // Cash (PlayerData's total); changes during play are not saved at once.
    static int GetCashAmount();
    static void AddCash(int value);

    // Reward multiplier of the current level.
    static int GetSuperMultiplier();
    static void SetSuperMultiplier(int value);

    static bool EnableFog();
    // The gravity every level starts with.
    static Engine::Vector3 BaseGravity();

    // Whether the shop catalogue is built (dressing waits for it).
    static bool IsShopInit();
    // The active item of a category, else (logged) its start item; null (logged) when it has neither.
    static const ShopItemData* GetShopActiveItem(const std::string& category);
    // The category's first start item, or null.
    static const ShopItemData* FindStartShopItem(const std::string& category);
    // Puts an item on the runner ahead of the shop's choice, also one the catalogue lacks (tests).
    static void SetShopActiveItem(const ShopItemData& item);

    // The template path of the shoe that goes with a heel item.
    static std::string ShoeTemplatePath(const ShopItemData& heelItem);

    static void TriggerHaptic(UIFeedbackType type);

    // Forgets the local counters and choices (a fresh run; tests).
    static void ResetLocalState();

private:
    static void LoadStartItems();
};

} // namespace Heel
