/*
 * Pins MD5 and SHA-256 to known results, and the two-number form of an MD5 to its byte order and
 * its sort order. The expected values are written out, so a change in how the halves are put
 * together or compared shows here.
 */
#include "engine/data/Digest.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Digest, KnownVectors) {
    struct Case {
        std::string input, md5, sha256;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b",
         "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
    };
    // The row with "a\0b" is built with its length of 3, so it shows that hashing runs over a zero
    // byte instead of ending there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Md5Hex(c.input), c.md5);
        EXPECT_EQ(Sha256Hex(c.input), c.sha256);
        Sha256Digest raw = Sha256(c.input);
        EXPECT_EQ(ToHex(raw.data(), raw.size()), Sha256Hex(c.input));
    }
}

TEST(Digest, Md5HalvesAreLittleEndianSplitOfTheDigest) {
    // MD5("abc") = 90 01 50 98 3c d2 4f b0 | d6 96 3f 7d 28 e1 7f 72
    Md5Halves halves = Md5AsHalves("abc");
    EXPECT_EQ(halves.low, 0xb04fd23c98500190ull);
    EXPECT_EQ(halves.high, 0x727fe1287d3f96d6ull);
    EXPECT_EQ(SplitMd5(Md5("abc")), halves);

    // Ordered by high first, then low.
    EXPECT_LT((Md5Halves{5, 1}), (Md5Halves{0, 2}));
    // The high halves are equal, so the low ones decide: 1 comes before 2.
    EXPECT_LT((Md5Halves{1, 2}), (Md5Halves{2, 2}));
}
