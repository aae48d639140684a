/*
 * Pins the byte layout that BinaryWriter produces and what BinaryReader makes of it, whole or cut
 * short. The bytes carry no type marks, so reads have to follow the order and types of the writes.
 * A read that does not fit gives zero or an empty string and leaves a message in the reader. That
 * state sticks, so a caller can read a whole record and test Ok() once at the end.
 */
#include "engine/data/Binary.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Engine;

TEST(Binary, WritesLittleEndianWithoutPadding) {
    BinaryWriter writer;
    writer.WriteUInt16(1);
    writer.WriteInt32(-2);
    writer.WriteUInt64(0x0102030405060708ull);
    writer.WriteString("ab");
    // The length is given because the text holds zero bytes, at which a plain literal would end: 2
    // + 4 + 8 bytes of numbers, then 4 of string length and 2 of text make 20.
    const std::string expected("\x01\x00"
                               "\xfe\xff\xff\xff"
                               "\x08\x07\x06\x05\x04\x03\x02\x01"
                               "\x02\x00\x00\x00"
                               "ab",
                               20);
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST(Binary, RoundTripsEveryTypeIncludingExtremes) {
    BinaryWriter writer;
    writer.WriteUInt8(255);
    writer.WriteInt32(std::numeric_limits<int32_t>::min());
    writer.WriteInt64(std::numeric_limits<int64_t>::min());
    writer.WriteUInt64(std::numeric_limits<uint64_t>::max());
    writer.WriteFloat(-1.5f);
    writer.WriteFloat(std::numeric_limits<float>::quiet_NaN());
    writer.WriteDouble(1e300);
    writer.WriteBool(true);
    writer.WriteString(std::string("with\0zero", 9));
    writer.WriteString("");

    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadUInt8(), 255);
    EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reader.ReadInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(reader.ReadUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(reader.ReadFloat(), -1.5f);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(reader.ReadFloat()));
    EXPECT_EQ(reader.ReadDouble(), 1e300);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_EQ(reader.ReadString(), std::string("with\0zero", 9));
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_TRUE(reader.Ok()) << reader.Error();
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(Binary, TruncatedInputFailsOnceAndStaysFailed) {
    BinaryWriter writer;
    writer.WriteUInt16(1);
    writer.WriteInt32(500);
    std::string bytes = writer.Bytes().substr(0, 4); // the int32 is cut after two bytes

    BinaryReader reader(bytes);
    EXPECT_EQ(reader.ReadUInt16(), 1);
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Error(), "truncated input: int32 needs 4 bytes at offset 2, 2 left");
    // Later reads must not pick up the two bytes that are left.
    EXPECT_EQ(reader.ReadUInt16(), 0);
    EXPECT_EQ(reader.Error(), "truncated input: int32 needs 4 bytes at offset 2, 2 left");
}

TEST(Binary, StringLengthBeyondTheDataIsAnError) {
    struct Case {
        std::string bytes;
        std::string error;
    } cases[] = {
        {std::string("\x05\x00\x00\x00"
                     "abc",
                     7),
         "truncated input: string needs 9 bytes at offset 0, 7 left"},
        // A huge length must be refused without trying to allocate it.
        {std::string("\xff\xff\xff\xff"
                     "abc",
                     7),
         "truncated input: string needs 4294967299 bytes at offset 0, 7 left"},
        {std::string("\x05\x00", 2), "truncated input: uint32 needs 4 bytes at offset 0, 2 left"},
    };
    // The sizes count the four-byte length together with the text: 4 + 5 = 9, and 4 + 4294967295 =
    // 4294967299. In 32 bits the second sum would wrap to 3 and seem to fit in the 7 bytes.
    for (const Case& c : cases) {
        BinaryReader reader(c.bytes);
        EXPECT_EQ(reader.ReadString(), "");
        EXPECT_EQ(reader.Error(), c.error);
    }
}
