// The shop catalogue: categories and items read from "Data/shop_categories" and "Data/shop_items" (the INI
// dialect of the data files), per-category item lists, the unowned items and each changeable category's
// active item (kept in the stored setting "shop_active_" + category).
#pragma once

#include "game/DataHash.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GeneralGame {

struct ShopCategoryData {
    std::string name;
    bool canChange = false; // the player chooses this category's active item
    std::string text;       // display text key
    std::string iconPath;
};

struct ShopItemData {
    std::string name;
    const ShopCategoryData* category = nullptr; // never null in a built catalogue
    std::string currency;                       // "cash", "video" or "gift"
    int32_t cost = 0;
    std::string iconPath;
    std::string assetPath;
    bool isStartItem = false;

    void SetHash(DataHash value) { hash = value; }
    DataHash GetHash() const { return hash; }

private:
    DataHash hash;
};

class ShopCatalogue {
public:
    static constexpr const char* CATEGORIES_FILE = "Data/shop_categories";
    static constexpr const char* ITEMS_FILE = "Data/shop_items";
    static constexpr const char* ACTIVE_KEY_PREFIX = "shop_active_";

    // Builds the catalogue from the two texts; problems are logged and the rest is kept.
    void Build(std::string_view categoriesText, std::string_view itemsText);
    // Picks each changeable category's active item from the stored settings, else its start item.
    void LoadActiveItems();
    // Drops every owned item from the unowned list.
    void RemoveOwned(const std::set<DataHash>& owned);
    // Records a new owned item in the unowned list.
    void MarkOwned(const ShopItemData* item);

    const ShopCategoryData* FindShopCategoryData(const std::string& name) const;
    const ShopItemData* FindShopItemData(const std::string& name) const;
    ShopItemData* FindShopItemData(const std::string& name);
    // The category's items in file order, or null.
    const std::vector<ShopItemData*>* GetShopItemList(const std::string& category) const;
    const ShopItemData* FindStartShopItem(const std::string& category) const;
    // The active item, or null (no such category, not changeable, or none chosen).
    const ShopItemData* GetShopActiveItem(const std::string& category) const;
    // Makes the item active when its category is changeable, and stores the choice.
    void SaveShopActiveItem(const ShopItemData* item);

    const std::vector<const ShopCategoryData*>& Categories() const { return shopCategories; }
    const std::vector<ShopItemData*>& Items() const { return shopItems; }
    const std::vector<const ShopItemData*>& UnownedItems() const { return shopUnownedItems; }
    bool IsBuilt() const { return built; }

private:
    std::vector<std::unique_ptr<ShopCategoryData>> categoryStore;
    std::vector<std::unique_ptr<ShopItemData>> itemStore;
    std::vector<const ShopCategoryData*> shopCategories;
    std::map<std::string, const ShopCategoryData*> shopCategoryMap;
    std::vector<ShopItemData*> shopItems;
    std::map<std::string, ShopItemData*> shopItemMap;
    std::map<std::string, std::vector<ShopItemData*>> shopCategoryItems;
    std::vector<const ShopItemData*> shopUnownedItems;
    std::map<std::string, const ShopItemData*> shopCategoryActiveItems;
    bool built = false;
};

} // namespace GeneralGame
