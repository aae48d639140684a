/*
 * Answers each call from the loaded game system when there is one, and otherwise from a single
 * process-wide LocalData. The choice is made anew on every call and nothing is carried across, so
 * cash counted locally is not passed on once a game system has loaded. Start items are read from
 * content at the first lookup that needs them. Shop items are returned as pointers into
 * LocalData's containers, so ResetLocalState leaves earlier pointers dangling.
 */
#include "heel/HeelGameData.h"

#include "base/Level.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "game/GameSystem.h"

#include <map>

namespace Heel {

namespace {

struct LocalData {
    bool loaded = false;
    std::vector<ShopItemData> startItems;
    std::map<std::string, ShopItemData> active; // category -> chosen item
    // The catalogue's items as the runner reads them, by name: one stable copy per item.
    std::map<std::string, ShopItemData> catalogueItems;
    int cash = 0;
    int superMultiplier = 0;
};

LocalData& Local() {
    static LocalData data;
    return data;
}

// The game data once it has read its catalogue and save file; none for a level played on its own.
GeneralGame::GameSystem* LoadedGameSystem() {
    GeneralGame::GameSystem* gs = GeneralGame::GameSystem::Existing();
    return gs && gs->IsLoad() ? gs : nullptr;
}

// Copies a catalogue item into the runner's own type. Map entries do not move when others are
// added, so the pointer stays good, and a repeated call refreshes the same entry. The name is the
// key: two items with one name would share a copy.
const ShopItemData* RunnerView(const GeneralGame::ShopItemData* item) {
    if (!item) return nullptr;
    ShopItemData& view = Local().catalogueItems[item->name];
    view.name = item->name;
    view.category = item->category ? item->category->name : "";
    view.assetPath = item->assetPath;
    view.isStartItem = item->isStartItem;
    return &view;
}

} // namespace

void HeelGameData::LoadStartItems() {
    LocalData& d = Local();
    if (d.loaded) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Without a runtime the loaded flag stays unset, so a later call tries again.
    if (!rt) return;
    // Set before reading, so a missing or broken file is logged once and not at every lookup.
    d.loaded = true;
    Engine::Json doc;
    std::string error;
    if (!rt->GetResources().ReadJson(START_ITEMS_FILE, ".json", doc, error)) {
        Engine::Log::Error("[Heel] start items: ", error);
        return;
    }
    // A missing key gives a null value, which the array check below also rejects. The conditional
    // yields a temporary that the const reference keeps alive.
    const Engine::Json& items = doc.contains("items") ? doc["items"] : Engine::Json();
    if (!items.is_array()) {
        Engine::Log::Error("[Heel] start items: ", START_ITEMS_FILE, " has no \"items\" list");
        return;
    }
    for (const auto& it : items) {
        if (!it.is_object() || !it.value("name", Engine::Json()).is_string()) {
            Engine::Log::Error("[Heel] start items: an entry without a name is skipped");
            continue;
        }
        ShopItemData item;
        item.name = it.value("name", "");
        item.category = it.value("category", "");
        item.assetPath = it.value("assetPath", "");
        item.isStartItem = true;
        d.startItems.push_back(item);
    }
}

int HeelGameData::GetCashAmount() {
    if (GeneralGame::GameSystem* gs = LoadedGameSystem()) return gs->GetCashAmount();
    return Local().cash;
}

void HeelGameData::AddCash(int value) {
    if (value == 0) return;
    // Collected cash is saved with the level's result, not at once.
    if (GeneralGame::GameSystem* gs = LoadedGameSystem()) return gs->AddCash(value, false);
    // Negative amounts are allowed, but the local counter stops at zero: 5 plus -8 leaves 0.
    Local().cash = std::max(Local().cash + value, 0);
}

int HeelGameData::GetSuperMultiplier() {
    if (GeneralGame::GameSystem* gs = LoadedGameSystem()) return gs->SuperMultiplier();
    return Local().superMultiplier;
}

void HeelGameData::SetSuperMultiplier(int value) {
    // The result screen pays the reward with the game data's multiplier.
    if (GeneralGame::GameSystem* gs = LoadedGameSystem()) return gs->SetSuperMultiplier(value);
    Local().superMultiplier = value;
}

bool HeelGameData::EnableFog() {
    GeneralGame::GameSystem* gs = LoadedGameSystem();
    // Fog is on when no game system can say otherwise.
    return !gs || gs->EnableFog;
}

Engine::Vector3 HeelGameData::BaseGravity() {
    return Base::Level::GetBaseGravity();
}

bool HeelGameData::IsShopInit() {
    // Constantly true, so the wait in HeelSegment::DressWhenShopReady is passed without
    // suspending.
    return true;
}

const ShopItemData* HeelGameData::FindStartShopItem(const std::string& category) {
    if (GeneralGame::GameSystem* gs = LoadedGameSystem()) return RunnerView(gs->FindStartShopItem(category));
    LoadStartItems();
    // The list is filled once, before the first pointer into it is handed out, so no later growth
    // can move the items.
    for (const ShopItemData& item : Local().startItems)
        if (item.category == category) return &item;
    return nullptr;
}

// Looks in three places in order: the local choice, the game system's active item, then the start
// item. The returned pointer for a local choice sees its contents change when SetShopActiveItem is
// called again for that category.
const ShopItemData* HeelGameData::GetShopActiveItem(const std::string& category) {
    LocalData& d = Local();
    if (auto it = d.active.find(category); it != d.active.end()) return &it->second;
    GeneralGame::GameSystem* gs = LoadedGameSystem();
    if (gs)
        if (const GeneralGame::ShopItemData* item = gs->GetShopActiveItem(category)) return RunnerView(item);
    const ShopItemData* start = FindStartShopItem(category);
    if (!start)
        Engine::Log::Error("[Heel] no active or start item in shop category '", category, "'");
    else if (gs)
        Engine::Log::Error("[Heel] no active item in shop category '", category, "'; wearing '", start->name,
                           "'");
    return start;
}

void HeelGameData::SetShopActiveItem(const ShopItemData& item) {
    // Keyed by the item's own category, so a second item of that category replaces the first.
    Local().active[item.category] = item;
}

// Both "Heels/Heel_03" and "Heels/Heel03" give "Heel/Models/Shoes/Shoe03". With neither an
// underscore nor trailing digits, the part is empty and the path ends in "Shoe".
std::string HeelGameData::ShoeTemplatePath(const ShopItemData& heelItem) {
    const std::string& path = heelItem.assetPath;
    size_t underscore = path.rfind('_');
    std::string part;
    if (underscore != std::string::npos) {
        part = path.substr(underscore + 1);
    } else {
        // Paths without '_' ("Heel/Models/Heels/Heel03") pair by their trailing number.
        size_t end = path.size(), begin = end;
        // Walks back over the digits: "Heel03" stops at the 'l' and keeps "03", leading zero
        // included. The cast is needed because isdigit is undefined for negative char values.
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(path[begin - 1])))
            --begin;
        part = path.substr(begin, end - begin);
    }
    return std::string(SHOE_FOLDER) + SHOE_PREFIX + part;
}

void HeelGameData::TriggerHaptic(UIFeedbackType type) {
    GeneralGame::GameSystem::TriggerHaptic(type);
}

void HeelGameData::ResetLocalState() {
    // Clears the loaded flag too, so the start items are read again. Values held by the game
    // system are untouched.
    Local() = LocalData();
}

} // namespace Heel
