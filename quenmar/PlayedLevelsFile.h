// The played-levels file "game.bin": a little-endian u16 version (1), a u16 count N and N records of
// (low u64, high u64) in ascending LevelHash order.
#pragma once

#include "engine/data/DigestList.h"

#include "quenmar/LevelHash.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace Quenmar {

struct PlayedLevelsFile {
    static constexpr uint16_t DATA_VERSION = 1;
    static constexpr const char* SAVED_FILE_NAME = "game.bin";
    // The count field holds at most this many records.
    static constexpr size_t MAX_RECORDS = Engine::MAX_DIGEST_RECORDS;

    // What a read found: every record before the first problem, and the problem (empty when none).
    struct Read {
        uint16_t version = 0;
        std::set<LevelHash> hashes;
        std::string error;
    };

    // The file's bytes for a set (at most MAX_RECORDS records, so the count always matches the records).
    static std::string Encode(const std::set<LevelHash>& hashes);
    // Version 0 or count 0 holds no records; a short file keeps the records read before the cut.
    static Read Decode(std::string_view bytes);
};

} // namespace Quenmar
