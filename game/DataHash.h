// An owned shop item's key in the save file: the MD5 of its name as two unsigned 64-bit halves.
#pragma once

#include "engine/data/Digest.h"

#include <compare>
#include <cstdint>
#include <string_view>

namespace GeneralGame {

struct DataHash {
    uint64_t low = 0;  // digest bytes 0..7, little-endian
    uint64_t high = 0; // digest bytes 8..15, little-endian

    static DataHash Of(std::string_view name) {
        Engine::Md5Halves halves = Engine::Md5AsHalves(name);
        return {halves.low, halves.high};
    }
    // -1, 0 or 1, ordered by high then low, both unsigned.
    int CompareTo(const DataHash& other) const {
        auto order = *this <=> other;
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }

    friend bool operator==(const DataHash&, const DataHash&) = default;
    friend std::strong_ordering operator<=>(const DataHash& a, const DataHash& b) {
        if (auto byHigh = a.high <=> b.high; byHigh != 0) return byHigh;
        return a.low <=> b.low;
    }
};

} // namespace GeneralGame
