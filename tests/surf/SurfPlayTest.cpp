// Every surf level of the level list played headless the way a player plays it: a bot presses, keeps the
// finger down and drags towards the level's authored line. The steering bot wins with the authored
// multiplier; one that never steers dies at the first wall; the same seed gives the same run.
#include "surf/SurfBot.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Heel {
void PrintTo(const LevelEntry& e, std::ostream* os);
}

namespace {

const std::string CONTENT = TALL_TEST_CONTENT_DIR;
constexpr uint32_t SEED = 7;

class SurfLevel : public ::testing::TestWithParam<Heel::LevelEntry> {};

TEST_P(SurfLevel, TheSteeringBotWinsWithTheAuthoredMultiplier) {
    const Heel::LevelEntry& e = GetParam();
    if (e.expectedMultiplier == Heel::LevelEntry::ENDLESS) {
        // A course without an end: a minute of it is survived, coins taken on the way.
        Heel::AutoplayResult r = Surf::PlayLevel(CONTENT, e.name, e.scene, SEED, true, 60 * 60);
        EXPECT_TRUE(r.survived) << e.name << " lost after " << r.frames << " frames";
        EXPECT_EQ(r.frames, 60 * 60) << e.name;
        EXPECT_GT(r.gems, 0) << e.name;
        return;
    }
    Heel::AutoplayResult r = Surf::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    EXPECT_TRUE(r.won) << e.name << " lost after " << r.frames << " frames";
    EXPECT_EQ(r.multiplier, e.expectedMultiplier) << e.name;
    EXPECT_GT(r.gems, 0) << e.name << ": no coin taken";
    EXPECT_EQ(r.cash, r.gems) << e.name;
    // 30 to 60 seconds of play, the two seconds of the result wait included.
    EXPECT_GE(r.frames, 30 * 60) << e.name;
    EXPECT_LE(r.frames, 60 * 60) << e.name;
}

TEST_P(SurfLevel, ABotThatNeverSteersDiesAtTheFirstWall) {
    const Heel::LevelEntry& e = GetParam();
    Heel::AutoplayResult r = Surf::PlayLevel(CONTENT, e.name, e.scene, SEED, false);
    EXPECT_FALSE(r.won) << e.name;
    EXPECT_LT(r.frames, 15 * 60) << e.name << ": the loss came late";
}

TEST_P(SurfLevel, TheSameSeedPlaysTheSameRun) {
    const Heel::LevelEntry& e = GetParam();
    Heel::AutoplayResult a = Surf::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    Heel::AutoplayResult b = Surf::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.gems, b.gems);
    EXPECT_EQ(a.multiplier, b.multiplier);
}

INSTANTIATE_TEST_SUITE_P(LevelList, SurfLevel, ::testing::ValuesIn(Surf::ReadLevelList(CONTENT)),
                         [](const auto& info) { return info.param.name; });

} // namespace

namespace {

// The first ten seconds of a level, headless and in a (hidden) window on the same seed, take the same course.
TEST(SurfLevelWindow, TheSameSeedGivesTheSameRunHeadlessAndInAWindow) {
    Heel::AutoplayView window;
    window.window = true;
    Heel::AutoplayResult w = Surf::PlayLevel(CONTENT, "Surf01", "Surf01", SEED, true, 600, window);
    if (w.frames == 0) GTEST_SKIP() << "no OpenGL context on this machine";
    Heel::AutoplayResult h = Surf::PlayLevel(CONTENT, "Surf01", "Surf01", SEED, true, 600);
    EXPECT_EQ(w.frames, h.frames);
    EXPECT_EQ(w.gems, h.gems);
    EXPECT_EQ(w.cash, h.cash);
}

} // namespace
