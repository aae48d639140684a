// The save file "shop.bin": little-endian u16 version (1), i32 cash, u16 count N, then N owned-item digests
// (low u64, high u64) in ascending order. No padding, no checksum.
#pragma once

#include "engine/data/DigestList.h"

#include "game/DataHash.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace GeneralGame {

struct ShopSaveFile {
    static constexpr uint16_t DATA_VERSION = 1;
    static constexpr const char* FILE_NAME = "shop.bin";
    static constexpr size_t MAX_RECORDS = Engine::MAX_DIGEST_RECORDS;

    // What a read found: the fields read before the first problem, and the problem (empty when none).
    struct Read {
        uint16_t version = 0;
        std::optional<int32_t> cash; // absent for version 0 or a file cut before it
        std::set<DataHash> hashes;
        std::string error;
    };

    // The bytes for a cash total and an owned set (at most MAX_RECORDS digests, matching the count).
    static std::string Encode(int32_t cash, const std::set<DataHash>& hashes);
    // Version 0 stops after the version; every other version is read the same way.
    static Read Decode(std::string_view bytes);
};

} // namespace GeneralGame
