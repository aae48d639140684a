/*
 * Turns two INI-style texts into linked categories and items, then tracks which items are unowned
 * and which one is active in a category the player can change. Build comes first and reads
 * categories before items, because an item is kept only if its category is found. The two stores
 * own the objects; the lists and maps hold plain pointers into them, valid until the next Build.
 * LoadActiveItems then opens the active entries, and SaveShopActiveItem can only change entries
 * opened there.
 */
#include "game/ShopCatalogue.h"

#include "engine/data/Ini.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

#include <algorithm>

namespace GeneralGame {

namespace {

constexpr std::string_view TAG = "[Shop]";

const Engine::IniSyntax DATA_SYNTAX{"#", "{", "}", "="};

// Parses a data file; a malformed file counts as empty, with the reason logged.
Engine::IniDocument ReadData(std::string_view text, const char* file) {
    Engine::Result<Engine::IniDocument> parsed = Engine::ParseIni(text, DATA_SYNTAX);
    if (!parsed) {
        Quenmar::Logger::Error(std::string(file) + ": " + parsed.Error(), TAG);
        return {};
    }
    for (const std::string& warning : parsed.Value().warnings)
        Quenmar::Logger::Error(std::string(file) + ": " + warning, TAG);
    return std::move(parsed).Value();
}

} // namespace

void ShopCatalogue::Build(std::string_view categoriesText, std::string_view itemsText) {
    *this = ShopCatalogue{};
    // Binding to the sections member keeps the whole temporary document alive until the loop ends.
    for (const Engine::IniSection& section : ReadData(categoriesText, CATEGORIES_FILE).sections) {
        auto category = std::make_unique<ShopCategoryData>();
        category->name = section.name;
        // A non-zero integer counts as true; a missing key counts as false.
        category->canChange = section.GetInt("canChange", 0) != 0;
        category->text = section.GetString("text");
        category->iconPath = section.GetString("iconPath");
        shopCategories.push_back(category.get());
        shopCategoryMap[category->name] = category.get();
        // The raw pointers above are taken before this move empties the local; the heap object
        // itself stays where it is, so they remain valid.
        categoryStore.push_back(std::move(category));
    }

    for (const Engine::IniSection& section : ReadData(itemsText, ITEMS_FILE).sections) {
        std::string categoryName = section.GetString("category");
        const ShopCategoryData* category = FindShopCategoryData(categoryName);
        if (!category) {
            // Every screen reads the item's category; an item without one cannot be shown or worn.
            Quenmar::Logger::Error(std::string(ITEMS_FILE) + " line " + std::to_string(section.line) +
                                       ": item \"" + section.name + "\" names the unknown category \"" +
                                       categoryName + "\"; it is left out",
                                   TAG);
            continue;
        }
        auto item = std::make_unique<ShopItemData>();
        item->name = section.name;
        item->category = category;
        item->currency = section.GetString("currency");
        item->cost = section.GetInt("cost", 0);
        item->iconPath = section.GetString("iconPath");
        item->assetPath = section.GetString("prefabPath");
        item->isStartItem = section.GetInt("isStartItem", 0) != 0;
        // The hash comes from the name alone, and RemoveOwned matches on it, so renaming an item
        // in the data cuts it off from hashes made under the old name.
        item->SetHash(DataHash::Of(item->name));
        shopItems.push_back(item.get());
        shopUnownedItems.push_back(item.get());
        // With a repeated name the map keeps the later item, while the lists hold both.
        shopItemMap[item->name] = item.get();
        shopCategoryItems[categoryName].push_back(item.get());
        itemStore.push_back(std::move(item));
    }
    // Set even when a text was malformed and gave no sections: it says that Build ran, not that
    // there are items.
    built = true;
}

void ShopCatalogue::LoadActiveItems() {
    shopCategoryActiveItems.clear();
    for (const ShopCategoryData* category : shopCategories) {
        if (!category->canChange) continue;
        std::string stored = Quenmar::OfflineData::GetString(ACTIVE_KEY_PREFIX + category->name, "");
        const ShopItemData* active = stored.empty() ? nullptr : FindShopItemData(stored);
        // A stored name of another category would dress the character with the wrong kind of item.
        if (active && active->category != category) active = nullptr;
        if (!active) active = FindStartShopItem(category->name);
        // The entry is made even when no item was found; SaveShopActiveItem needs it to accept a
        // later choice.
        shopCategoryActiveItems[category->name] = active;
    }
}

void ShopCatalogue::RemoveOwned(const std::set<DataHash>& owned) {
    // Hashes that match no item are ignored, and the remaining items keep their order.
    std::erase_if(shopUnownedItems,
                  [&](const ShopItemData* item) { return owned.count(item->GetHash()) != 0; });
}

void ShopCatalogue::MarkOwned(const ShopItemData* item) {
    // Matches by address, so the pointer must come from this catalogue; an item already removed
    // changes nothing.
    std::erase(shopUnownedItems, item);
}

const ShopCategoryData* ShopCatalogue::FindShopCategoryData(const std::string& name) const {
    auto it = shopCategoryMap.find(name);
    return it == shopCategoryMap.end() ? nullptr : it->second;
}

const ShopItemData* ShopCatalogue::FindShopItemData(const std::string& name) const {
    auto it = shopItemMap.find(name);
    return it == shopItemMap.end() ? nullptr : it->second;
}

ShopItemData* ShopCatalogue::FindShopItemData(const std::string& name) {
    auto it = shopItemMap.find(name);
    return it == shopItemMap.end() ? nullptr : it->second;
}

const std::vector<ShopItemData*>* ShopCatalogue::GetShopItemList(const std::string& category) const {
    auto it = shopCategoryItems.find(category);
    return it == shopCategoryItems.end() ? nullptr : &it->second;
}

const ShopItemData* ShopCatalogue::FindStartShopItem(const std::string& category) const {
    const std::vector<ShopItemData*>* list = GetShopItemList(category);
    if (!list) return nullptr;
    // The first start item in file order wins.
    for (const ShopItemData* item : *list)
        if (item->isStartItem) return item;
    return nullptr;
}

const ShopItemData* ShopCatalogue::GetShopActiveItem(const std::string& category) const {
    auto it = shopCategoryActiveItems.find(category);
    return it == shopCategoryActiveItems.end() ? nullptr : it->second;
}

void ShopCatalogue::SaveShopActiveItem(const ShopItemData* item) {
    if (!item || !item->category) return;
    auto it = shopCategoryActiveItems.find(item->category->name);
    // No entry means the category is not changeable or LoadActiveItems has not run; nothing is
    // stored then.
    if (it == shopCategoryActiveItems.end()) return;
    it->second = item;
    Quenmar::OfflineData::SetString(ACTIVE_KEY_PREFIX + item->category->name, item->name);
}

} // namespace GeneralGame
