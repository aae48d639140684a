#include "engine/data/Base64.h"

#include <array>
#include <cstdint>

namespace Engine {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t NOT_BASE64 = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = NOT_BASE64;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(ALPHABET[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> DECODE = MakeDecodeTable();

Failure BadCharacter(size_t position, char c) {
    return Failure{"invalid Base64: unexpected character " + std::to_string(static_cast<uint8_t>(c)) +
                   " at position " + std::to_string(position)};
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t block = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                         static_cast<uint8_t>(bytes[i + 2]);
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += ALPHABET[block >> 6 & 63];
        out += ALPHABET[block & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        uint32_t block = static_cast<uint8_t>(bytes[i]) << 16;
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t block = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += ALPHABET[block >> 6 & 63];
        out += '=';
    }
    return out;
}

Result<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return Failure{"invalid Base64: length " + std::to_string(text.size()) + " is not a multiple of 4"};
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    size_t dataEnd = text.size() - padding;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t block = 0;
    int bits = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        int8_t value = DECODE[static_cast<uint8_t>(text[i])];
        if (value == NOT_BASE64) return BadCharacter(i, text[i]);
        block = block << 6 | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(block >> bits & 0xFF);
        }
    }
    // What is left over must be the zero filler bits of the last group.
    if ((block & ((1u << bits) - 1)) != 0)
        return Failure{"invalid Base64: non-zero bits before the padding at position " +
                       std::to_string(dataEnd - 1)};
    return out;
}

} // namespace Engine
