/*
 * Checks UTF-8 decoding against hand-written bytes, then encoding by decoding its output again.
 * Damaged input is never rejected: it comes out as REPLACEMENT characters among the valid ones.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

using namespace Engine;

// Each undecodable byte gives its own REPLACEMENT, so a three-byte character cut after two bytes
// yields two.
TEST(Utf8, DecodesValidAndReplacesDamagedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    } cases[] = {
        {"ascii", "Hi!", {'H', 'i', '!'}},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}},
        {"lone continuation byte",
         "a\x80"
         "b",
         {'a', Utf8::REPLACEMENT, 'b'}},
        {"truncated sequence at the end", "a\xE4\xB8", {'a', Utf8::REPLACEMENT, Utf8::REPLACEMENT}},
        {"overlong slash", "\xC0\xAF", {Utf8::REPLACEMENT, Utf8::REPLACEMENT}},
        {"encoded surrogate", "\xED\xA0\x80", {Utf8::REPLACEMENT, Utf8::REPLACEMENT, Utf8::REPLACEMENT}},
        {"beyond U+10FFFF",
         "\xF4\x90\x80\x80",
         {Utf8::REPLACEMENT, Utf8::REPLACEMENT, Utf8::REPLACEMENT, Utf8::REPLACEMENT}},
        {"invalid lead byte", "\xFFx", {Utf8::REPLACEMENT, 'x'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodeRoundTripsEveryPlane) {
    // The values sit on both sides of each length change: 0x7F takes one byte, 0x80 two, 0x800
    // three and 0x10000 four.
    const std::vector<char32_t> text = {'a', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    const std::string encoded = Utf8::Encode(text.data(), text.data() + text.size());
    EXPECT_EQ(Utf8::Decode(encoded), text);
    std::string invalid;
    // Raw surrogate bytes would decode to three replacements, as in the table above; a single one
    // shows that Append substituted the character itself.
    Utf8::Append(invalid, 0xD800);
    EXPECT_EQ(Utf8::Decode(invalid), std::vector<char32_t>{Utf8::REPLACEMENT});
}
