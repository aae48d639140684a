// A level's identity in the played-levels file: the MD5 of its name as two unsigned 64-bit halves.
#pragma once

#include "engine/data/Digest.h"

#include <compare>
#include <cstdint>
#include <string_view>

namespace Quenmar {

struct LevelHash {
    uint64_t low = 0;  // digest bytes 0..7, little-endian
    uint64_t high = 0; // digest bytes 8..15, little-endian

    static LevelHash Of(std::string_view levelName) {
        Engine::Md5Halves halves = Engine::Md5AsHalves(levelName);
        return {halves.low, halves.high};
    }
    // -1, 0 or 1, ordered by high then low, both unsigned.
    int CompareTo(const LevelHash& other) const {
        auto order = *this <=> other;
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }

    friend bool operator==(const LevelHash&, const LevelHash&) = default;
    friend std::strong_ordering operator<=>(const LevelHash& a, const LevelHash& b) {
        if (auto byHigh = a.high <=> b.high; byHigh != 0) return byHigh;
        return a.low <=> b.low;
    }
};

} // namespace Quenmar
