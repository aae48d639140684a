/*
 * Converts between raw bytes and padded Base64 text, three bytes to four characters at a time.
 * Both directions gather a group in a 24-bit block and treat a short last group separately.
 * Decoding looks characters up in a table derived at compile time from the encoding alphabet, so
 * the two cannot disagree, and it returns a Failure at the first problem instead of partial
 * output.
 */
#include "engine/data/Base64.h"

#include <array>
#include <cstdint>

namespace Engine {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t NOT_BASE64 = -1;

// Inverts ALPHABET: 'A' maps to 0 and '/' to 63, while other bytes stay NOT_BASE64. '=' is among
// those, so padding in the middle of the text is rejected like a stray character.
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
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
        // sign-extend and overwrite the higher bits of the block.
        uint32_t block = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                         static_cast<uint8_t>(bytes[i + 2]);
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += ALPHABET[block >> 6 & 63];
        out += ALPHABET[block & 63];
    }
    size_t rest = bytes.size() - i;
    // One byte fills two characters, the second padded with four zero bits: "M" (0x4D) gives
    // indices 19 and 16, hence "TQ==".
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
    if (text.empty()) return std::string();
    // The text has at least four characters here, so looking at the second to last is in range.
    size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    size_t dataEnd = text.size() - padding;

    // Exact output size: "TQ==" gives 4 / 4 * 3 - 2 = 1 byte.
    std::string out(text.size() / 4 * 3 - padding, '\0');
    size_t written = 0;
    size_t i = 0;
    // Whole groups of four characters first; the last group may be short because of the padding.
    for (; i + 4 <= dataEnd; i += 4) {
        uint32_t block = 0;
        for (size_t k = 0; k < 4; ++k) {
            int8_t value = DECODE[static_cast<uint8_t>(text[i + k])];
            if (value == NOT_BASE64) return BadCharacter(i + k, text[i + k]);
            block = block << 6 | static_cast<uint32_t>(value);
        }
        out[written++] = static_cast<char>(block >> 16);
        out[written++] = static_cast<char>(block >> 8 & 0xFF);
        out[written++] = static_cast<char>(block & 0xFF);
    }
    if (i < dataEnd) {
        uint32_t block = 0;
        size_t count = dataEnd - i;
        for (size_t k = 0; k < count; ++k) {
            int8_t value = DECODE[static_cast<uint8_t>(text[i + k])];
            if (value == NOT_BASE64) return BadCharacter(i + k, text[i + k]);
            block = block << 6 | static_cast<uint32_t>(value);
        }
        // Three characters carry 18 bits (2 bytes and 2 filler bits), two carry 12 (1 byte and 4 filler
        // bits); fewer cannot occur since the padding is at most two characters.
        int fillerBits = count == 3 ? 2 : 4;
        // "TR==" gives block 19 << 6 | 17 = 1233, whose low four bits are 1, so it fails; "TQ=="
        // gives 1232 and passes, and shifting by 4 leaves 77, the byte "M".
        if ((block & ((1u << fillerBits) - 1)) != 0)
            return Failure{"invalid Base64: non-zero bits before the padding at position " +
                           std::to_string(dataEnd - 1)};
        block >>= fillerBits;
        if (count == 3) {
            out[written++] = static_cast<char>(block >> 8);
            out[written++] = static_cast<char>(block & 0xFF);
        } else {
            out[written++] = static_cast<char>(block & 0xFF);
        }
    }
    return out;
}

} // namespace Engine
