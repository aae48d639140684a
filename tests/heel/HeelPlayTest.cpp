// Every runner level of the level list played headless the way a player plays it: a bot presses, then
// drags towards the level's authored line. The steering bot wins with the authored multiplier and gems;
// one that never steers loses; the same seed gives the same run.
#include "heel/BotPlayer.h"
#include "heel/HandTutorialPath.h"
#include "heel/HeelLevel.h"
#include "heel/props/Bridge.h"
#include "heel/props/BridgeTrigger.h"
#include "heel/props/FlyTrigger.h"
#include "heel/props/KneelZone.h"
#include "heel/props/SwingTrigger.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Heel {
// Test output names a level by its name rather than as raw bytes.
void PrintTo(const LevelEntry& e, std::ostream* os) { *os << e.name; }
} // namespace Heel

namespace {

const std::string CONTENT = TALL_TEST_CONTENT_DIR;
constexpr uint32_t SEED = 7;

class RunnerLevel : public ::testing::TestWithParam<Heel::LevelEntry> {};

TEST_P(RunnerLevel, TheSteeringBotWinsWithTheAuthoredMultiplierAndGems) {
    const Heel::LevelEntry& e = GetParam();
    Heel::AutoplayResult r = Heel::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    EXPECT_TRUE(r.won) << e.name << " lost after " << r.frames << " frames";
    EXPECT_EQ(r.multiplier, e.expectedMultiplier) << e.name;
    if (e.expectedGems >= 0) {
        EXPECT_EQ(r.gems, e.expectedGems) << e.name;
    }
    EXPECT_EQ(r.cash, r.gems) << e.name;
}

TEST_P(RunnerLevel, ABotThatNeverSteersLoses) {
    const Heel::LevelEntry& e = GetParam();
    Heel::AutoplayResult r = Heel::PlayLevel(CONTENT, e.name, e.scene, SEED, false);
    EXPECT_FALSE(r.won) << e.name;
}

TEST_P(RunnerLevel, TheSameSeedPlaysTheSameRun) {
    const Heel::LevelEntry& e = GetParam();
    Heel::AutoplayResult a = Heel::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    Heel::AutoplayResult b = Heel::PlayLevel(CONTENT, e.name, e.scene, SEED, true);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.gems, b.gems);
    EXPECT_EQ(a.multiplier, b.multiplier);
}

// A move that needs the player's finger is shown by a hand: steering at the start, swiping down in a crawl
// zone, steering on a bridge, a pole or in flight (the props raise the hand by its index).
TEST_P(RunnerLevel, EveryMoveThatNeedsTheFingerHasItsHand) {
    const Heel::LevelEntry& e = GetParam();
    Heel::RunnerRuntime session(CONTENT, SEED);
    Heel::Level* level = Heel::StartRunnerLevel(*session.runtime, *session.game, e.scene);
    ASSERT_TRUE(level) << e.name;
    const Engine::Runtime& rt = *session.runtime;
    auto hand = [&](int index) {
        return index < int(level->tutorialPath.size()) && level->tutorialPath[size_t(index)].Get();
    };
    EXPECT_TRUE(hand(Heel::Level::TUTORIAL_START)) << e.name << ": the start hand";
    if (rt.FindObjectOfType<Heel::KneelZone>(true)) {
        EXPECT_TRUE(hand(Heel::Level::TUTORIAL_KNEEL)) << e.name << ": the crawl hand";
    }
    if (rt.FindObjectOfType<Heel::FlyTrigger>(true) || rt.FindObjectOfType<Heel::SwingTrigger>(true) ||
        rt.FindObjectOfType<Heel::BridgeTrigger>(true)) {
        EXPECT_TRUE(hand(Heel::Level::TUTORIAL_MOVES)) << e.name << ": the hand of bridges, poles and flights";
    }
}

INSTANTIATE_TEST_SUITE_P(LevelList, RunnerLevel, ::testing::ValuesIn(Heel::ReadLevelList(CONTENT)),
                         [](const auto& info) { return info.param.name; });

} // namespace

namespace {

// The window draws what the player sees; a run without one must be the very same run, or the bot's wins
// above vouch for nothing. Level 1 is the shortest to draw, and her posed heels already change its run.
TEST(RunnerWindow, TheSameSeedPlaysTheSameRunHeadlessAndInAWindow) {
    const char* level = "Heel01";
    Heel::AutoplayView window;
    window.window = true;
    Heel::AutoplayResult shown = Heel::PlayLevel(CONTENT, level, level, SEED, true, 60 * 120, window);
    if (shown.frames == 0) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    Heel::AutoplayResult headless = Heel::PlayLevel(CONTENT, level, level, SEED, true);
    EXPECT_TRUE(headless.won);
    EXPECT_EQ(shown.won, headless.won);
    EXPECT_EQ(shown.frames, headless.frames);
    EXPECT_EQ(shown.gems, headless.gems);
    EXPECT_EQ(shown.multiplier, headless.multiplier);
}

} // namespace
