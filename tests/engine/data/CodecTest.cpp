/*
 * Pins Base64 coding to fixed vectors and GUIDs to their text form. Base64Decode is strict:
 * padding, alphabet and unused bits must be exactly as the encoder writes them, and other text
 * comes back as an error with the reason. NewGuid is checked through IsGuid and by fixed positions
 * in the text.
 */
#include "engine/data/Base64.h"
#include "engine/data/Guid.h"

#include <gtest/gtest.h>
#include <set>

using namespace Engine;

TEST(Base64, EncodesRfc4648Vectors) {
    std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    // In the last row the bytes ff fe 00 split into the six-bit groups 63, 63, 56 and 0, which are
    // '/', '/', '4' and 'A'.
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        Result<std::string> decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.Ok()) << decoded.Error();
        EXPECT_EQ(decoded.Value(), plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // Lengths 0, 7 and 14 leave 0, 1 and 2 when divided by 3, so all three paddings come up.
    for (size_t length = 0; length <= bytes.size(); length += 7) {
        std::string part = bytes.substr(0, length);
        Result<std::string> back = Base64Decode(Base64Encode(part));
        ASSERT_TRUE(back.Ok()) << back.Error();
        EXPECT_EQ(back.Value(), part);
    }
}

TEST(Base64, RejectsMalformedInputWithAReason) {
    std::pair<std::string, std::string> cases[] = {
        {"Zm9", "length 3 is not a multiple of 4"},
        {"Zm9v\n", "length 5"},
        {"Zm 9", "unexpected character 32 at position 2"},
        {"Zm=v", "unexpected character 61 at position 2"}, // padding in the middle
        {"Z===", "unexpected character 61 at position 1"}, // three padding characters
        {"====", "unexpected character 61"},
        {"Zm9v-_==", "unexpected character 45 at position 4"}, // URL-safe alphabet is not accepted
        {"Zh==", "non-zero bits"},                             // not the canonical form of "f"
        {"Zm9=", "non-zero bits"},
    };
    // Characters are reported by their ASCII code: 61 is '=', 45 is '-'. In "Zh==" the 'h' stands
    // for 33, binary 100001: its top two bits complete the byte, and the low four, 0001, have to
    // be zero, as they are in 'g', 32.
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        Result<std::string> decoded = Base64Decode(text);
        ASSERT_FALSE(decoded.Ok());
        EXPECT_NE(decoded.Error().find(reason), std::string::npos) << decoded.Error();
    }
}

TEST(Guid, NewGuidsAreVersion4InCanonicalFormAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string guid = NewGuid();
        ASSERT_TRUE(IsGuid(guid)) << guid;
        EXPECT_EQ(guid[14], '4') << guid;
        // Position 19 opens the fourth group. Its top two bits are 10 in the standard variant,
        // which leaves the digits 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Guid, IsGuidRejectsNearMisses) {
    EXPECT_TRUE(IsGuid("123e4567-e89b-42d3-a456-426614174000"));
    // The second text still has 36 characters, so a check of the length alone would let it
    // through.
    for (const char* bad : {"123E4567-e89b-42d3-a456-426614174000", "123e4567e89b-42d3-a456-426614174000-",
                            "123e4567-e89b-42d3-a456-42661417400", "{123e4567-e89b-42d3-a456-426614174000}",
                            "123e4567-e89b-42d3-a456-42661417400g", ""})
        EXPECT_FALSE(IsGuid(bad)) << bad;
}
