// The gift meter behind the result screen's gift progress: how a win moves it, when it gives an item,
// what it does with stored values it cannot show, and when there is nothing to show at all.
#include "support/game/ScreenFixture.h"

#include "game/GameData.h"
#include "game/GameSystem.h"
#include "game/ShopCatalogue.h"
#include "quenmar/utilities/OfflineData.h"
#include "ui/GiftMeter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class GiftMeterTest : public TestSupport::ScreenFixture {
protected:
    // The game's own parameters with another gift step.
    void UseStep(int step) {
        auto params = std::make_shared<GeneralGame::GameParameters>();
        params->data = game->gameParameters->data;
        params->data.giftProgressLevelInc = step;
        game->gameParameters = params;
    }
    int GiftsOwned() const {
        int n = 0;
        for (const GeneralGame::ShopItemData* item : game->GetCatalogue().Items())
            n += item->currency == "gift" && game->HasShopItem(item);
        return n;
    }
};

} // namespace

TEST_F(GiftMeterTest, AWinMovesTheMeterAndAFullOneGivesAGiftAndStartsAgain) {
    struct Case {
        const char* name;
        int step;
        int stored;
        int from, to, storedAfter;
        bool gives;
    } cases[] = {
        // the catalogue has four gift items to give
        {"first win", 20, 0, 0, 20, 20, false},
        {"on the way", 20, 40, 40, 60, 60, false},
        {"a negative stored value reads as empty", 20, -5, 0, 20, 20, false},
        {"exactly full", 20, 80, 80, 100, 0, true},
        {"past full stops at full", 30, 90, 90, 100, 0, true},
        {"a step of a whole meter", 100, 0, 0, 100, 0, true},
        {"a stored value past full reads as almost full", 20, 250, 99, 100, 0, true},
    };
    int given = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseStep(c.step);
        Quenmar::OfflineData::SetInt(GiftMeter::SAVE_KEY, c.stored);
        std::optional<GiftMeter::Step> step = GiftMeter::AdvanceForWin(*game);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->from, c.from);
        EXPECT_EQ(step->to, c.to);
        EXPECT_EQ(Quenmar::OfflineData::GetInt(GiftMeter::SAVE_KEY, -1), c.storedAfter);
        EXPECT_EQ(step->gift != nullptr, c.gives);
        given += c.gives;
        if (step->gift) {
            EXPECT_EQ(step->gift->currency, "gift");
            EXPECT_TRUE(game->HasShopItem(step->gift));
        }
        EXPECT_EQ(GiftsOwned(), given);
    }
}

TEST_F(GiftMeterTest, WithNoStepOrNoGiftLeftTheMeterIsNotShownAndDoesNotMove) {
    Quenmar::OfflineData::SetInt(GiftMeter::SAVE_KEY, 40);
    UseStep(0);
    EXPECT_FALSE(GiftMeter::AdvanceForWin(*game));
    EXPECT_EQ(Quenmar::OfflineData::GetInt(GiftMeter::SAVE_KEY, -1), 40);

    // Every gift owned: nothing left to earn.
    UseStep(20);
    for (const GeneralGame::ShopItemData* item : game->GetCatalogue().Items())
        if (item->currency == "gift") game->SaveShopItemData(item, false);
    EXPECT_FALSE(GiftMeter::AdvanceForWin(*game));
    EXPECT_EQ(Quenmar::OfflineData::GetInt(GiftMeter::SAVE_KEY, -1), 40);
}
