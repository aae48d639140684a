/*
 * Checks how LevelOrder turns a list of level names and a set of played hashes into the order
 * still to play. The tests build an order through one helper, then read it by name, by zero-based
 * position and by one-based index, before and after moving on, recording or clearing the save.
 * Position, solo level and played set are separate state, so several tests change one and watch
 * the others. Bad positions and empty lists must give an empty name, false or -1.
 */
#include "quenmar/LevelOrder.h"

#include <gtest/gtest.h>

using Quenmar::LevelHash;
using Quenmar::LevelOrder;

namespace {

const std::vector<std::string> FIVE{"L1", "L2", "L3", "L4", "L5"};

LevelOrder WithPlayed(const std::vector<std::string>& list, std::initializer_list<const char*> played) {
    LevelOrder order;
    std::set<LevelHash> hashes;
    for (const char* name : played)
        hashes.insert(LevelHash::Of(name));
    // The played set goes in before the list is generated, so the generated order can leave those
    // levels out.
    order.SetPlayedLevels(hashes);
    order.GenerateLevelList(list);
    return order;
}

} // namespace

TEST(LevelOrder, PlayedLevelsAreSkippedAndCountedInListOrder) {
    LevelOrder order = WithPlayed(FIVE, {"L2", "L4"});
    // Positions count from 0 in the full list: L2 and L4 sit at 1 and 3, which leaves 0, 2 and 4.
    EXPECT_EQ(order.GetLevelIndices(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(order.GetNumPlayedLevels(), 2);
    // Two played levels put the start number at 2 + 1 = 3, although the next level is L1.
    EXPECT_EQ(order.GetStartLevelNumber(), 3);
    EXPECT_EQ(order.GetLevelName(), "L1");
    EXPECT_EQ(order.GetLevelIndex(), 1);
    EXPECT_TRUE(order.PlayedLevel(1));
    EXPECT_TRUE(order.PlayedLevel("L4"));
    EXPECT_FALSE(order.PlayedLevel("L9"));
    EXPECT_FALSE(order.PlayedLevel(-1));
    EXPECT_FALSE(order.PlayedLevel(99));
}

TEST(LevelOrder, AllPlayedNamesTheLastLevelAndRecordsNothing) {
    LevelOrder order = WithPlayed(FIVE, {"L1", "L2", "L3", "L4", "L5"});
    EXPECT_FALSE(order.HasUnplayedLevel());
    EXPECT_EQ(order.GetLevelName(), "L5");
    EXPECT_EQ(order.GetLevelNumber(), 5);
    EXPECT_EQ(order.GetLevelIndex(), -1);
    EXPECT_FALSE(order.RecordCurrentLevel());
}

TEST(LevelOrder, ASoloLevelNamesItselfAndIsRecordedAsPlayed) {
    LevelOrder order = WithPlayed(FIVE, {});
    order.SetSoloLevelId(3);
    EXPECT_EQ(order.GetLevelName(), "L4");
    EXPECT_EQ(order.GetLevelIndex(), 4);
    EXPECT_TRUE(order.RecordCurrentLevel());
    EXPECT_TRUE(order.PlayedLevel(3));
    EXPECT_FALSE(order.PlayedLevel(0));
}

TEST(LevelOrder, NamesOutsideTheListGiveNothingInsteadOfReadingPastIt) {
    LevelOrder none;
    EXPECT_FALSE(none.HasLevelList());
    EXPECT_EQ(none.GetLevelName(), "");
    EXPECT_FALSE(none.RecordCurrentLevel());

    LevelOrder empty = WithPlayed({}, {});
    EXPECT_TRUE(empty.HasLevelList());
    EXPECT_EQ(empty.GetLevelName(), "");
    empty.ClearSave();
    EXPECT_EQ(empty.GetLevelName(), "");

    LevelOrder solo = WithPlayed(FIVE, {});
    solo.SetSoloLevelId(17);
    EXPECT_EQ(solo.GetLevelName(), "");
    EXPECT_FALSE(solo.RecordCurrentLevel());
    // The bad position lies hidden under the solo level until the solo id is unset.
    solo.SetLevelIndexPos(-3);
    solo.UnsetSoloLevelId();
    EXPECT_EQ(solo.GetLevelName(), "");
    EXPECT_EQ(solo.GetLevelIndex(), -1);
}

TEST(LevelOrder, NextLevelWalksTheUnplayedLevelsAndStopsAtTheEnd) {
    LevelOrder order = WithPlayed({"A", "B", "C"}, {"B"});
    bool wrapped = false;
    EXPECT_TRUE(order.NextLevel(false, wrapped));
    EXPECT_EQ(order.GetLevelName(), "C");
    EXPECT_TRUE(order.IsAtEndLevel());
    EXPECT_FALSE(order.NextLevel(false, wrapped));
    EXPECT_EQ(order.GetLevelName(), "C"); // past the end: the list's last level
    EXPECT_FALSE(order.NextLevel(false, wrapped));
    EXPECT_FALSE(wrapped);
}

TEST(LevelOrder, NextLevelAfterTheSoloLevelMovesOnOnlyWhenItWasTheNextOne) {
    LevelOrder order = WithPlayed({"A", "B", "C"}, {});
    bool wrapped = false;
    order.SetSoloLevelId(2);
    // The order itself still stands at A, so leaving solo level C only drops the solo id. Solo
    // level 0 below is A itself, so there the step goes on to B.
    EXPECT_TRUE(order.NextLevel(false, wrapped));
    EXPECT_FALSE(order.IsSoloLevel());
    EXPECT_EQ(order.GetLevelName(), "A");
    order.SetSoloLevelId(0);
    EXPECT_TRUE(order.NextLevel(false, wrapped));
    EXPECT_EQ(order.GetLevelName(), "B");
}

TEST(LevelOrder, DebugPlayWrapsRoundToTheWholeList) {
    LevelOrder order = WithPlayed({"A", "B", "C"}, {"A", "B"});
    bool wrapped = false;
    // Only C is unplayed, so this step runs off the end; with debug play on, that empties the
    // played set and starts again at A.
    EXPECT_TRUE(order.NextLevel(true, wrapped));
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(order.GetPlayedLevels().empty());
    EXPECT_EQ(order.GetLevelIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(order.GetLevelName(), "A");
}

TEST(LevelOrder, ClearSaveKeepsNamingTheSameLevel) {
    LevelOrder order = WithPlayed(FIVE, {"L1", "L2"});
    bool wrapped;
    ASSERT_TRUE(order.NextLevel(false, wrapped));
    ASSERT_EQ(order.GetLevelName(), "L4");
    // L4 is second of the three unplayed levels but fourth of all five, so the position has to
    // change for the name to stay.
    order.ClearSave();
    EXPECT_EQ(order.GetLevelName(), "L4");
    EXPECT_EQ(order.GetNumPlayedLevels(), 0);

    LevelOrder done = WithPlayed({"A", "B"}, {"A", "B"});
    done.ClearSave();
    EXPECT_EQ(done.GetLevelName(), "B");
}

TEST(LevelOrder, RecordingDoesNotRebuildTheOrderUntilAsked) {
    LevelOrder order = WithPlayed({"A", "B"}, {});
    ASSERT_TRUE(order.RecordCurrentLevel());
    EXPECT_TRUE(order.PlayedLevel(0));
    // A is played by now, yet still listed; UpdateLevelList below is what drops it.
    EXPECT_EQ(order.GetLevelIndices().size(), 2u);
    EXPECT_FALSE(order.RecordLevel("Z"));
    EXPECT_TRUE(order.RecordLevel("B"));
    order.UpdateLevelList();
    EXPECT_FALSE(order.HasUnplayedLevel());
}
