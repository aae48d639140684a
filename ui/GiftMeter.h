// The player's progress towards the next gift, kept in the stored settings: every won level adds the
// game's GiftProgressLevelInc percent, and a full meter gives a random gift item the player does not own
// yet (saved with the items at once) and starts again from empty.
#pragma once

#include <optional>

namespace GeneralGame {
class GameSystem;
struct ShopItemData;
} // namespace GeneralGame

class GiftMeter {
public:
    static constexpr const char* SAVE_KEY = "gift_progress";
    static constexpr int FULL = 100;

    // One win's move of the meter, in percent; gift is what a full meter gave.
    struct Step {
        int from = 0;
        int to = 0;
        const GeneralGame::ShopItemData* gift = nullptr;
    };

    // The stored progress, 0 to FULL - 1 (anything else stored reads as its nearest value in range).
    static int Stored();
    // Moves the meter for a won level and saves it; nothing (and no move) when the game gives no gift
    // progress or no gift item is left to give.
    static std::optional<Step> AdvanceForWin(GeneralGame::GameSystem& gs);
};
