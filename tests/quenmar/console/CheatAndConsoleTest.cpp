// The Morse entry of the debug code and the console's commands, as a tester keys and types them.
#include "support/quenmar/QuenmarFixture.h"

#include "engine/data/Digest.h"
#include "quenmar/console/CheatManager.h"
#include "quenmar/console/DebugTerminal.h"

#include <gtest/gtest.h>

using namespace Quenmar;

namespace {

// Feeds timed dots and dashes to CheatManager and command lines to DebugTerminal, then reads the
// state they leave. Signals collect into a letter, a short pause adds that letter to the current
// word, and debug mode starts when the SHA-256 of the typed code equals the digest set on the
// application. Time passes only through Step, so the number of frames between signals decides
// whether a letter ends or the whole word is dropped. The console half needs no frames: Submit and
// Run answer at once through their return value, the lines and the history.
class CheatCode : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        app = rt().CreateObject("Quenmar")->AddComponent<GameApplication>();
        cheats = rt().CreateObject("Cheats")->AddComponent<CheatManager>();
    }
    // Keys signals: '0' dot, '1' dash, ' ' a pause that ends a letter; each signal a tenth of a second apart.
    void Key(const std::string& keys) {
        for (char k : keys) {
            if (k == ' ') {
                Step(31); // just over half a second of frames
            } else {
                cheats->AddCheatSignal(k);
                Step(6);
            }
        }
    }
    GameApplication* app = nullptr;
    CheatManager* cheats = nullptr;
};

TEST_F(CheatCode, MorseSignalsOfTheCodeStartDebugModeAndNothingElseDoes) {
    struct Case {
        const char* name;
        const char* code;
        const char* keys;
        bool starts;
    };
    // Letters before the code do no harm: 1010 01 1000 spells "cab", which still matches "ab". An
    // unknown signal such as 0011 does more than add nothing: were it skipped, 01 and 1000 would
    // still join to "ab", so it has to break the word.
    const Case cases[] = {
        {"the code", "ab", "01 1000 ", true},
        {"a wrong second letter", "ab", "01 1010 ", false},
        {"six signals in a row", "ab", "010101 1000 ", false},
        {"an unknown signal between", "ab", "01 0011 1000 ", false},
        {"the code after a mistyped letter", "ab", "1010 01 1000 ", true},
        {"digits", "90", "11110 11111 ", true},
        {"an empty code", "", "01 1000 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh runtime, or debug mode started by one case would still be on in
        // the next. The calls stay balanced, because the test framework has already run one SetUp
        // and runs the last TearDown itself.
        TearDown();
        SetUp();
        // The configuration carries the digest of the code, never the code.
        app->SetDebugCode(*c.code ? Engine::Sha256Hex(c.code) : "");
        Key(c.keys);
        EXPECT_EQ(app->IsDebugMode(), c.starts);
    }
}

TEST_F(CheatCode, TheCodeInClearDoesNotMatchAndAPauseOfThreeSecondsDropsTheWord) {
    app->SetDebugCode("ab");
    Key("01 1000 ");
    EXPECT_FALSE(app->IsDebugMode()) << "a configured code in clear text is not a digest";

    Step(200); // the unmatched word drops after three seconds without a signal
    EXPECT_EQ(cheats->GetCurrentWord(), "");
    app->SetDebugCode(Engine::Sha256Hex("ab"));
    // The pause at the end is 31 frames, long enough to turn the signal into a letter and far too
    // short to drop the word.
    Key("01 ");
    EXPECT_EQ(cheats->GetCurrentWord(), "a");
    // 190 frames at 60 per second are about 3.17 s. The "a" is gone after them, so the "b" keyed
    // next stands alone and does not match.
    Step(190); // over three seconds without a signal
    EXPECT_EQ(cheats->GetCurrentWord(), "");
    Key("1000 ");
    EXPECT_FALSE(app->IsDebugMode());
    // No frames pass between these six signals, so they count as one letter. The longest Morse
    // entry has five, and the sixth signal empties the current one.
    cheats->AddCheatSignal('0');
    for (int i = 0; i < 5; ++i)
        cheats->AddCheatSignal('1');
    EXPECT_EQ(cheats->GetCurrentSignal(), "");
}

TEST(CheatMorse, TheMapIsInternationalMorse) {
    const auto& map = CheatManager::MorseCodeMap();
    // 26 letters and 10 digits.
    EXPECT_EQ(map.size(), 36u);
    EXPECT_EQ(map.at("01"), 'a');
    EXPECT_EQ(map.at("1011"), 'y');
    EXPECT_EQ(map.at("1100"), 'z');
    EXPECT_EQ(map.at("11111"), '0');
    EXPECT_EQ(map.at("00000"), '5');
}

class Console : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        terminal = rt().CreateObject("Terminal")->AddComponent<DebugTerminal>();
    }
    DebugTerminal* terminal = nullptr;
};

TEST_F(Console, ADestructiveCommandRunsOnlyAfterYes) {
    int wiped = 0;
    terminal->RegisterCommand("clear_save", "Clear save", [&] { ++wiped; });
    terminal->MarkDestructive("clear_save");
    // True means the line was accepted, not that the command ran: it only waits for its
    // confirmation.
    EXPECT_TRUE(terminal->Submit("clear_save"));
    EXPECT_TRUE(terminal->IsAwaitingConfirmation());
    EXPECT_EQ(wiped, 0);
    terminal->Submit("no");
    EXPECT_EQ(wiped, 0) << "anything but yes cancels";
    EXPECT_FALSE(terminal->IsAwaitingConfirmation());
    EXPECT_FALSE(terminal->Submit("yes")) << "a yes with nothing pending is an unknown command";
    // Run goes through the same confirmation as a typed line, so it is no way around it.
    EXPECT_TRUE(terminal->Run("clear_save"));
    EXPECT_EQ(wiped, 0);
    terminal->Submit("yes");
    EXPECT_EQ(wiped, 1);
}

TEST_F(Console, ArgumentsAreCountedAndNamesComplete) {
    std::vector<std::string> got;
    // The two numbers are the least and the most arguments allowed, here exactly one; the last
    // text is the usage line shown when the count is wrong.
    terminal->AddCommand(
        "give_cash", [&](const DebugTerminal::Arguments& a) { got = a; }, 1, 1, "Adds cash",
        "give_cash <amount>");
    terminal->RegisterCommand("whoami", "Level", [] {});
    EXPECT_FALSE(terminal->Submit("give_cash"));
    EXPECT_NE(terminal->GetLines().back().find("give_cash <amount>"), std::string::npos);
    EXPECT_FALSE(terminal->Submit("give_cash 1 2"));
    EXPECT_TRUE(terminal->Submit("  give_cash   500 "));
    EXPECT_EQ(got, (std::vector<std::string>{"500"}));
    EXPECT_EQ(terminal->Complete("g"), (std::vector<std::string>{"give_cash"}));
    EXPECT_EQ(terminal->Complete("").size(), 2u);
    // Refused lines are kept too: two with a wrong count and one that ran make three.
    EXPECT_EQ(terminal->GetHistory().size(), 3u);
}

} // namespace
