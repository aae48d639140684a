/*
 * Builds random GUID text from 16 random bytes and checks text for the same layout. Creation fixes
 * the version and variant bits before formatting, while the check looks only at length, dashes and
 * lowercase hex digits.
 */
#include "engine/data/Guid.h"

#include "engine/core/Log.h"

#include <array>
#include <cstdint>
#include <openssl/rand.h>
#include <random>

namespace Engine {
namespace {

constexpr size_t GUID_LENGTH = 36;

// Dash positions in the text, from groups of 8, 4, 4, 4 and 12 digits.
bool IsDashPosition(size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

void FillRandom(std::array<uint8_t, 16>& bytes) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1) return;
    // The OpenSSL generator only fails when it cannot seed; the kernel source is the next best thing.
    Log::Warning("[Guid] OpenSSL random source failed, using std::random_device");
    std::random_device device;
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(device());
}

} // namespace

std::string NewGuid() {
    std::array<uint8_t, 16> bytes;
    FillRandom(bytes);
    // The low nibble stays random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps six random bits, so 0xFF becomes 0xBF and the first digit is 8, 9, a or b.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(GUID_LENGTH);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Counts bytes, not characters: four bytes make eight digits, so the first dash lands at
        // position 8.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
    return out;
}

bool IsGuid(std::string_view text) {
    if (text.size() != GUID_LENGTH) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsDashPosition(i)) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace Engine
