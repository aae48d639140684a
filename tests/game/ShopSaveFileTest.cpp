/*
 * Checks the byte layout that Encode writes and Decode reads back. Exact byte strings fix the
 * field order and the little-endian numbers, and one known MD5 fixes how an item name becomes a
 * digest. Files cut at several lengths then show that Decode reports an error yet still returns
 * the fields it had read before the cut.
 */
#include "game/ShopSaveFile.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>

using GeneralGame::DataHash;
using GeneralGame::ShopSaveFile;

using TestSupport::Bytes;

namespace {

// Digests are ordered by their high half first: 0x2 comes before 0xA0B0C0D0E0F00010, although this
// low half is far above the other's 0x1. Ordering by the low half would swap the two in the
// expected bytes.
const DataHash LOW_ONE{0x0102030405060708ull, 0x2};
const DataHash HIGH_ONE{0x1, 0xA0B0C0D0E0F00010ull};

} // namespace

TEST(ShopSaveFile, LayoutIsVersionCashCountThenDigestsAscending) {
    std::string expected = Bytes({1,    0,          // version 1
                                  0xD2, 0x04, 0, 0, // cash 1234
                                  2,    0,          // two digests
                                  8,    7,    6, 5, 4, 3, 2, 1, 2,    0, 0,    0,    0,    0,    0,    0,
                                  1,    0,    0, 0, 0, 0, 0, 0, 0x10, 0, 0xF0, 0xE0, 0xD0, 0xC0, 0xB0, 0xA0});
    EXPECT_EQ(ShopSaveFile::Encode(1234, {HIGH_ONE, LOW_ONE}), expected);
    ShopSaveFile::Read read = ShopSaveFile::Decode(expected);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.cash, 1234);
    EXPECT_EQ(read.hashes, (std::set<DataHash>{LOW_ONE, HIGH_ONE}));
}

TEST(ShopSaveFile, NegativeCashIsTwosComplement) {
    EXPECT_EQ(ShopSaveFile::Encode(-2, {}), Bytes({1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(ShopSaveFile::Decode(Bytes({1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0})).cash, -2);
}

TEST(ShopSaveFile, ItemDigestIsTheMd5OfTheNameSplitInHalves) {
    DataHash hash = DataHash::Of("abc"); // 900150983cd24fb0 d6963f7d28e17f72
    EXPECT_EQ(hash.low, 0xb04fd23c98500190ull);
    EXPECT_EQ(hash.high, 0x727fe1287d3f96d6ull);
}

TEST(ShopSaveFile, ShortAndOldFilesKeepWhatWasRead) {
    // The header takes 2 + 4 + 2 = 8 bytes and a digest 16, so the cut at 8 + 16 + 3 leaves one
    // whole digest and three bytes of the next.
    std::string full = ShopSaveFile::Encode(500, {LOW_ONE, HIGH_ONE});
    struct Case {
        const char* what;
        std::string bytes;
        // Unset means the cash was not reached, which differs from the stored 0 of the "count 0"
        // row.
        std::optional<int32_t> cash;
        size_t digests;
        bool error;
    } cases[] = {
        {"empty", "", std::nullopt, 0, true},
        {"version 0 stops at once", Bytes({0, 0}) + full.substr(2), std::nullopt, 0, false},
        {"cut inside the cash", full.substr(0, 4), std::nullopt, 0, true},
        {"cash without count", full.substr(0, 6), 500, 0, true},
        {"cut inside a digest", full.substr(0, 8 + 16 + 3), 500, 1, true},
        {"count 0", Bytes({1, 0, 0, 0, 0, 0, 0, 0}), 0, 0, false},
        {"version 9 reads as 1", Bytes({9, 0}) + full.substr(2), 500, 2, false},
    };
    for (const Case& c : cases) {
        ShopSaveFile::Read read = ShopSaveFile::Decode(c.bytes);
        EXPECT_EQ(read.cash, c.cash) << c.what;
        EXPECT_EQ(read.hashes.size(), c.digests) << c.what;
        EXPECT_EQ(!read.error.empty(), c.error) << c.what;
    }
}
