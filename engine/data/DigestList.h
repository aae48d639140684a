// A counted list of 128-bit digests (two little-endian 64-bit halves each), the body of our save files.
#pragma once

#include "engine/data/Binary.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace Engine {

// Most records a 16-bit count can announce.
inline constexpr size_t MAX_DIGEST_RECORDS = 0xFFFF;

// Writes the count (16 bits) and then at most MAX_DIGEST_RECORDS digests, so the count always matches.
template <class H> void WriteDigestList(BinaryWriter& writer, const std::set<H>& digests) {
    size_t count = std::min(digests.size(), MAX_DIGEST_RECORDS);
    writer.WriteUInt16(uint16_t(count));
    size_t written = 0;
    for (const H& d : digests) {
        if (written++ == count) break;
        writer.WriteUInt64(d.low);
        writer.WriteUInt64(d.high);
    }
}

// Reads a list written by WriteDigestList; a short file keeps the digests read before it ended.
template <class H> void ReadDigestList(BinaryReader& reader, std::set<H>& out) {
    uint16_t count = reader.ReadUInt16();
    for (uint16_t i = 0; reader.Ok() && i < count; ++i) {
        H d;
        d.low = reader.ReadUInt64();
        d.high = reader.ReadUInt64();
        if (reader.Ok()) out.insert(d);
    }
}

} // namespace Engine
