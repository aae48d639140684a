/*
 * Reads, advances and empties the stored gift meter, and awards the gift at the moment it fills.
 */
#include "ui/GiftMeter.h"

#include "engine/core/Log.h"
#include "game/GameData.h"
#include "game/GameSystem.h"
#include "game/ShopCatalogue.h"
#include "quenmar/utilities/OfflineData.h"

#include <algorithm>

int GiftMeter::Stored() {
    // A stored 250 reads as 99 and -5 as 0, so a meter read from storage is never already full.
    return std::clamp(Quenmar::OfflineData::GetInt(SAVE_KEY, 0), 0, FULL - 1);
}

std::optional<GiftMeter::Step> GiftMeter::AdvanceForWin(GeneralGame::GameSystem& gs) {
    int increment = gs.gameParameters ? gs.gameParameters->GiftProgressLevelInc() : 0;
    if (increment <= 0) return std::nullopt;
    bool giftLeft = false;
    for (const auto& item : gs.GetCatalogue().UnownedItems())
        if (item && item->currency == "gift") giftLeft = true;
    if (!giftLeft) return std::nullopt; // a meter that could never pay out is not shown
    Step step;
    step.from = Stored();
    // Progress past the top is dropped: 90 + 25 stops at 100, and the next meter starts from 0,
    // not 15.
    step.to = std::min(FULL, step.from + increment);
    if (step.to < FULL) {
        Quenmar::OfflineData::SetInt(SAVE_KEY, step.to);
        return step;
    }
    step.gift = gs.GetRandomGiftItem();
    if (step.gift && gs.SaveShopItemData(step.gift, true))
        Engine::Log::Info("[Gift] The full gift meter gives '", step.gift->name, "'");
    // Storage goes back to empty while the returned step still ends at FULL, so the caller can
    // show the full meter.
    Quenmar::OfflineData::SetInt(SAVE_KEY, 0);
    return step;
}
