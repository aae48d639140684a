/*
 * Turns numbers and strings into little-endian bytes and back, independent of the host's byte
 * order. Integers and floats pass through Append on writing and Take on reading, where the bounds
 * check sits. A failed read stores an error text, which also serves as the failed flag for later
 * reads.
 */
#include "engine/data/Binary.h"

#include <bit>

namespace Engine {

// Least significant byte first: 0x1234 with size 2 is stored as 34 12.
void BinaryWriter::Append(uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

void BinaryWriter::WriteFloat(float value) {
    WriteUInt32(std::bit_cast<uint32_t>(value));
}

void BinaryWriter::WriteDouble(double value) {
    WriteUInt64(std::bit_cast<uint64_t>(value));
}

void BinaryWriter::WriteString(std::string_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    bytes.append(text);
}

float BinaryReader::ReadFloat() {
    return std::bit_cast<float>(static_cast<uint32_t>(Take(4, "float")));
}

double BinaryReader::ReadDouble() {
    return std::bit_cast<double>(Take(8, "double"));
}

std::string BinaryReader::ReadString() {
    size_t start = offset;
    uint32_t length = ReadUInt32();
    if (!Ok()) return {};
    if (length > Remaining()) {
        // Steps back over the length prefix, so that the error names the string's start and counts
        // prefix and text together.
        offset = start;
        Fail(sizeof(uint32_t) + length, "string");
        return {};
    }
    std::string text(bytes.substr(offset, length));
    offset += length;
    return text;
}

uint64_t BinaryReader::Take(size_t size, const char* what) {
    if (!Ok()) return 0;
    if (size > Remaining()) {
        // Nothing is consumed on failure, so the offset still points at the value that did not
        // fit.
        Fail(size, what);
        return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint64_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    offset += size;
    return value;
}

void BinaryReader::Fail(size_t needed, const char* what) {
    error = "truncated input: " + std::string(what) + " needs " + std::to_string(needed) +
            " bytes at offset " + std::to_string(offset) + ", " + std::to_string(Remaining()) + " left";
}

} // namespace Engine
