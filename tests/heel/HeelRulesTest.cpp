// Rules of the runner mode that need no level: swipe recognition, colour order and colour groups.
#include "heel/ColorDefination.h"
#include "heel/HeelGameData.h"
#include "heel/SwiperDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SwipeCase {
    float dx, dy, seconds;
    const char* expected;  // "" for no swipe
};

std::string Swipe(const SwipeCase& c) {
    Heel::SwiperDetector d(144, 0.3f);  // the runner's thresholds on a 720-pixel screen
    std::string got;
    d.OnSwipeUp.Add([&] { got += "up"; });
    d.OnSwipeDown.Add([&] { got += "down"; });
    d.OnSwipeLeft.Add([&] { got += "left"; });
    d.OnSwipeRight.Add([&] { got += "right"; });
    d.OnTouchDown({300, 600}, 1.0f);
    d.OnTouchUp({300 + c.dx, 600 + c.dy}, 1.0f + c.seconds);
    return got;
}

TEST(HeelSwipe, DirectionByTheLargerAxisWithinDistanceAndTime) {
    const SwipeCase cases[] = {
        {200, 10, 0.1f, "right"}, {-200, 10, 0.1f, "left"}, {10, 200, 0.1f, "up"},  {10, -200, 0.1f, "down"},
        {200, 200, 0.1f, "up"},   // equal axes count as vertical
        {144, 0, 0.1f, ""},       // exactly the threshold is no swipe
        {400, 0, 0.31f, ""},      // too slow, whatever the distance
    };
    for (const SwipeCase& c : cases) EXPECT_EQ(Swipe(c), c.expected) << c.dx << "," << c.dy << " in " << c.seconds;
}

TEST(HeelColours, AGroupClampsToItsLastVariationThenWraps) {
    Heel::ColorChangeGroup g;
    g.variation.resize(3);
    g.TriggerColorChange(5);
    EXPECT_EQ(g.currentID, 0);  // variation 2 applied, 0 is next
    g.TriggerColorChange(-1);
    EXPECT_EQ(g.currentID, 1);
}

TEST(HeelColours, AGroupWithoutVariationsChangesNothing) {
    Heel::ColorChangeGroup g;
    g.TriggerColorChange(-1);
    g.TriggerColorChange(3);
    EXPECT_EQ(g.currentID, -1);
}

TEST(HeelShop, TheShoeOfAHeelItemFollowsItsPath) {
    Heel::ShopItemData numbered{"heel_03", "heel", "Heel/Models/Heels/Heel03", true};
    Heel::ShopItemData underscored{"heel_x", "heel", "Shop/Heels/heel_red", true};
    EXPECT_EQ(Heel::HeelGameData::ShoeTemplatePath(numbered), "Heel/Models/Shoes/Shoe03");
    EXPECT_EQ(Heel::HeelGameData::ShoeTemplatePath(underscored), "Heel/Models/Shoes/Shoered");
}

} // namespace
