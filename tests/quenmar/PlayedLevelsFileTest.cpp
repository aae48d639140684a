/*
 * Checks the binary file of played-level hashes in both directions, Encode against bytes written
 * out by hand and Decode against the same bytes and damaged ones. Decode returns the records it
 * could read together with an error text that is empty on success, so a damaged file can yield
 * both. The order of the records rests on LevelHash::CompareTo, which has its own checks.
 */
#include "quenmar/PlayedLevelsFile.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>

using Quenmar::LevelHash;
using Quenmar::PlayedLevelsFile;

using TestSupport::Bytes;

namespace {

// SMALL has the larger low half but the smaller high half, so sorting by the low half would put
// the two in the wrong order.
const LevelHash SMALL{0x0807060504030201ull, 0x1};
const LevelHash LARGE{0x1, 0x1817161514131211ull};

} // namespace

TEST(PlayedLevelsFile, LayoutIsVersionCountThenRecordsInAscendingOrderLittleEndian) {
    std::string expected =
        Bytes({1, 0, 2, 0,                                                          // version 1, count 2
               1, 2, 3, 4, 5, 6, 7, 8, 1,    0,    0,    0,    0,    0,    0,    0, // SMALL: low, high
               1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18});
    // The hashes are passed in descending order, yet SMALL must be written first.
    EXPECT_EQ(PlayedLevelsFile::Encode({LARGE, SMALL}), expected);
    PlayedLevelsFile::Read read = PlayedLevelsFile::Decode(expected);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.hashes, (std::set<LevelHash>{SMALL, LARGE}));
}

TEST(PlayedLevelsFile, HashOfANameSplitsTheDigestAndOrdersByHighFirst) {
    // MD5("") = d41d8cd98f00b204 e9800998ecf8427e
    LevelHash empty = LevelHash::Of("");
    // Each half reads eight digest bytes as little-endian: d4 1d 8c d9 8f 00 b2 04 becomes
    // 0x04b2008fd98c1dd4.
    EXPECT_EQ(empty.low, 0x04b2008fd98c1dd4ull);
    EXPECT_EQ(empty.high, 0x7e42f8ec980980e9ull);
    EXPECT_EQ(SMALL.CompareTo(LARGE), -1);
    EXPECT_EQ(LARGE.CompareTo(SMALL), 1);
    EXPECT_EQ((LevelHash{5, 1}).CompareTo(LevelHash{1, 2}), -1);    // high decides even when low is larger
    EXPECT_EQ((LevelHash{~0ull, 0}).CompareTo(LevelHash{1, 0}), 1); // unsigned comparison
}

TEST(PlayedLevelsFile, DamagedOrEmptyFilesKeepWhatCouldBeRead) {
    std::string full = PlayedLevelsFile::Encode({SMALL, LARGE});
    // The header takes 4 bytes and each record 16, so the full file has 36. A cut at 4 + 16 + 9
    // keeps one whole record and reports an error.
    struct Case {
        const char* what;
        std::string bytes;
        size_t records;
        bool error;
    } cases[] = {
        {"empty file", "", 0, true},
        {"half a version", Bytes({1}), 0, true},
        {"version 0 with records", Bytes({0, 0, 1, 0}) + full.substr(4, 16), 0, false},
        {"count 0", Bytes({1, 0, 0, 0}), 0, false},
        {"no count", Bytes({1, 0}), 0, true},
        {"cut inside the second record", full.substr(0, 4 + 16 + 9), 1, true},
        {"cut after the first record", full.substr(0, 4 + 16), 1, true},
        {"trailing bytes are not read", full + "xyz", 2, false},
        {"version 7 reads as 1", Bytes({7, 0}) + full.substr(2), 2, false},
    };
    for (const Case& c : cases) {
        PlayedLevelsFile::Read read = PlayedLevelsFile::Decode(c.bytes);
        EXPECT_EQ(read.hashes.size(), c.records) << c.what;
        EXPECT_EQ(!read.error.empty(), c.error) << c.what;
    }
}
