// Little-endian binary records (save and cache files): a writer that appends to a byte string and a
// reader that reports short input as an error instead of reading past the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// Appends fixed-width little-endian values; strings carry a 32-bit length prefix.
class BinaryWriter {
public:
    void WriteUInt8(uint8_t value) { Append(value, 1); }
    void WriteUInt16(uint16_t value) { Append(value, 2); }
    void WriteInt32(int32_t value) { Append(static_cast<uint32_t>(value), 4); }
    void WriteUInt32(uint32_t value) { Append(value, 4); }
    void WriteInt64(int64_t value) { Append(static_cast<uint64_t>(value), 8); }
    void WriteUInt64(uint64_t value) { Append(value, 8); }
    // IEEE-754 single precision, bit for bit (NaN payloads survive).
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }
    // Unsigned 32-bit byte count, then the bytes.
    void WriteString(std::string_view text);

    // Everything written so far.
    const std::string& Bytes() const { return bytes; }
    std::string TakeBytes() { return std::move(bytes); }

private:
    void Append(uint64_t value, int size);
    std::string bytes;
};

// Reads what BinaryWriter wrote. The first read that would pass the end puts the reader in the failed
// state: it and every later read return zero (or an empty string) and Error() says what was short and
// where, so a caller can read a whole record and check Ok() once at the end.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes(bytes) {}

    uint8_t ReadUInt8() { return static_cast<uint8_t>(Take(1, "uint8")); }
    uint16_t ReadUInt16() { return static_cast<uint16_t>(Take(2, "uint16")); }
    int32_t ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(Take(4, "int32"))); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(Take(4, "uint32")); }
    int64_t ReadInt64() { return static_cast<int64_t>(Take(8, "int64")); }
    uint64_t ReadUInt64() { return Take(8, "uint64"); }
    float ReadFloat();
    double ReadDouble();
    // Any non-zero byte reads as true.
    bool ReadBool() { return Take(1, "bool") != 0; }
    // A length-prefixed string; a length larger than what is left fails without allocating it.
    std::string ReadString();

    // True while no read has failed.
    bool Ok() const { return error.empty(); }
    // Empty while Ok(): otherwise "truncated input: int32 needs 4 bytes at offset 6, 2 left".
    const std::string& Error() const { return error; }
    // Bytes consumed so far, and bytes not read yet.
    size_t Offset() const { return offset; }
    size_t Remaining() const { return bytes.size() - offset; }

private:
    uint64_t Take(size_t size, const char* what);
    void Fail(size_t needed, const char* what);

    std::string_view bytes;
    size_t offset = 0;
    std::string error;
};

} // namespace Engine
