// MD5 and SHA-256 digests through OpenSSL, as raw bytes, lowercase hex, or MD5 split into two 64-bit
// halves (the compact key the game data uses to record which items are owned).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

// An MD5 digest as two unsigned 64-bit numbers: low = digest bytes 0..7 and high = bytes 8..15, each
// read little-endian (byte 0 is the least significant byte of low, byte 8 of high). Ordered by
// (high, low), which is how sets of them are sorted.
struct Md5Halves {
    uint64_t low = 0;
    uint64_t high = 0;

    friend bool operator==(const Md5Halves&, const Md5Halves&) = default;
    friend auto operator<=>(const Md5Halves& a, const Md5Halves& b) {
        if (auto byHigh = a.high <=> b.high; byHigh != 0) return byHigh;
        return a.low <=> b.low;
    }
};

// Raw digests of the given bytes. OpenSSL only fails here when it cannot allocate; that is logged and
// the digest comes back as all zeros.
Md5Digest Md5(std::string_view bytes);
Sha256Digest Sha256(std::string_view bytes);

// Lowercase hex of the digest ("d41d8cd98f00b204e9800998ecf8427e" for the MD5 of nothing).
std::string Md5Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// MD5 of the bytes split as described at Md5Halves.
Md5Halves Md5AsHalves(std::string_view bytes);
Md5Halves SplitMd5(const Md5Digest& digest);

// Lowercase hex of any bytes.
std::string ToHex(const uint8_t* bytes, size_t count);

} // namespace Engine
