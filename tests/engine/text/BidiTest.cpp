/*
 * Checks bidirectional text in two steps: resolving a level for each decoded character, which also
 * yields the paragraph direction, and turning levels into visual order. Even levels read left to
 * right and odd ones right to left.
 */
#include "engine/text/Bidi.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Bidi, VisualOrderReversesRightToLeftRuns) {
    struct Case {
        std::vector<uint8_t> levels;
        std::vector<int32_t> order;
    } cases[] = {
        {{}, {}},
        {{0, 0, 0}, {0, 1, 2}},
        {{1, 1, 1}, {2, 1, 0}},
        {{0, 1, 1, 0}, {0, 2, 1, 3}},
        // Digits (level 2) inside Arabic (level 1) keep their own order inside the reversed run.
        {{1, 2, 2, 1}, {3, 1, 2, 0}},
        {{0, 1, 2, 2, 1, 0}, {0, 4, 2, 3, 1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bidi::VisualOrder(c.levels), c.order);
}

TEST(Bidi, ParagraphDirectionComesFromTheFirstStrongCharacter) {
    struct Case {
        const char* text;
        TextDirection base;
        bool rightToLeft;
    } cases[] = {
        {"Hello مرحبا", TextDirection::AUTO, false},    {"مرحبا Hello", TextDirection::AUTO, true},
        {"123 مرحبا", TextDirection::AUTO, true},       {"123", TextDirection::AUTO, false},
        {"مرحبا", TextDirection::LEFT_TO_RIGHT, false}, {"Hello", TextDirection::RIGHT_TO_LEFT, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails.
        bool rightToLeft = !c.rightToLeft;
        const auto levels = Bidi::ResolveLevels(Utf8::Decode(c.text), c.base, rightToLeft);
        EXPECT_EQ(rightToLeft, c.rightToLeft) << c.text;
        EXPECT_EQ(levels.size(), Utf8::Decode(c.text).size());
    }
    // The space between the two words takes the paragraph's level 0, so only the two Arabic
    // letters get level 1.
    bool rightToLeft = false;
    const auto levels = Bidi::ResolveLevels(Utf8::Decode("ab مر"), TextDirection::AUTO, rightToLeft);
    EXPECT_EQ(levels, (std::vector<uint8_t>{0, 0, 0, 1, 1}));
}
